#include "game/catalogue/FirebaseConst.h"

#include "engine/core/ResetRegistry.h"

namespace game {

namespace {
std::string& Root() {
  static std::string root;
  return root;
}
}  // namespace

const std::string& FirebaseConst::CDNRoot() { return Root(); }

void FirebaseConst::SetCDNRoot(std::string_view root) {
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  Root() = std::string(root);
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { FirebaseConst::SetCDNRoot({}); });
}  // namespace

}  // namespace game
