#pragma once
// Content-wide constants. The content root is a setting of the deployment: the app sets
// it from its options (a served HTTPS address, or the sample content as a file:// URL).
#include <string>
#include <string_view>

namespace game {

class FirebaseConst {
 public:
  // The primary content root, without its final "/".
  static const std::string& CDNRoot();
  static void SetCDNRoot(std::string_view root);
};

}  // namespace game
