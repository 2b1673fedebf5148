#pragma once
// The app's version and build number, from the packaged text "build_info" ("1.2.0-100"),
// else the engine's application version and build "1".
#include <string>

namespace mavo::sdk::framework {

class MavoAppVersion {
 public:
  std::string version;
  std::string build;

  static MavoAppVersion Load();
  // "version-build"
  std::string ToString() const { return version + "-" + build; }
};

}  // namespace mavo::sdk::framework
