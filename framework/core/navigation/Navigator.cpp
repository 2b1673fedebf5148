/*
 * Keeps a single Navigator, created on first use; Reset destroys it, so references taken from
 * Instance earlier must not be used afterwards, and the next Instance call starts from the invalid
 * routing.
 */
#include "framework/core/navigation/Navigator.h"

#include <memory>

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::framework::utils::navigation {
namespace {

std::unique_ptr<Navigator>& Holder() {
  static std::unique_ptr<Navigator> navigator;
  return navigator;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Navigator::Reset(); });

}  // namespace

Navigator& Navigator::Instance() {
  if (!Holder()) Holder() = std::make_unique<Navigator>();
  return *Holder();
}

void Navigator::Reset() { Holder().reset(); }

}  // namespace mavo::sdk::framework::utils::navigation
