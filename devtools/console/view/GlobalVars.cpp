#include "devtools/console/view/GlobalVars.h"

#include "engine/core/ResetRegistry.h"

namespace mavo::varozu::debugger {
namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { GlobalVars::Events::OnUIEvent().Clear(); });
}  // namespace

sdk::framework::MulticastAction<const std::string&, const std::any&>& GlobalVars::Events::OnUIEvent() {
  // Never destroyed: the console's controllers unsubscribe from it as the process's statics go.
  static auto* event = new sdk::framework::MulticastAction<const std::string&, const std::any&>();
  return *event;
}

}  // namespace mavo::varozu::debugger
