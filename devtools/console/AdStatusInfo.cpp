/*
 * Turns an ad status into fixed text through a switch, returning string literals that callers
 * never free.
 */
#include "devtools/console/AdStatusInfo.h"

namespace mavo::varozu::debugger {

const char* AdStatusTypeName(AdStatusType status) {
  switch (status) {
    case AdStatusType::NotReady: return "NotReady";
    case AdStatusType::Loading: return "Loading";
    case AdStatusType::Loaded: return "Loaded";
    case AdStatusType::LoadFailed: return "LoadFailed";
    case AdStatusType::DisplayFailed: return "DisplayFailed";
    case AdStatusType::Closed: return "Closed";
    case AdStatusType::Paid: return "Paid";
    case AdStatusType::Clicked: return "Clicked";
  }
  // Reached only by a value outside the enumerators, such as 8 cast to the type.
  return "Unknown";
}

}  // namespace mavo::varozu::debugger
