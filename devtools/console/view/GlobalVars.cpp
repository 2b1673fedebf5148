#include "devtools/console/view/GlobalVars.h"

#include "engine/core/ResetRegistry.h"

namespace mavo::varozu::debugger {
namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { GlobalVars::Events::OnUIEvent().Clear(); });
}  // namespace

sdk::framework::MulticastAction<const std::string&, const std::any&>& GlobalVars::Events::OnUIEvent() {
  static sdk::framework::MulticastAction<const std::string&, const std::any&> event;
  return event;
}

}  // namespace mavo::varozu::debugger
