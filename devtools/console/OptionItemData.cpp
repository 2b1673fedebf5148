/*
 * Compares row widgets; the base check of the concrete type must come first, because the button's
 * downcast relies on it.
 */
#include "devtools/console/OptionItemData.h"

#include <typeinfo>

namespace mavo::varozu::debugger {

bool OptionItemData::IsEqual(const OptionItemData& other) const {
  return typeid(*this) == typeid(other) && Name == other.Name;
}

bool OptionButtonData::IsEqual(const OptionItemData& other) const {
  if (!OptionItemData::IsEqual(other)) return false;
  return Label == static_cast<const OptionButtonData&>(other).Label;
}

}  // namespace mavo::varozu::debugger
