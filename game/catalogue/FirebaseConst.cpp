#include "game/catalogue/FirebaseConst.h"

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

}  // namespace game
