#pragma once
// The app's build version: the version name and the build number, read from the packaged text
// "build_info" ("1.2.0-100"). A part that is missing falls back to the engine's application
// version and the build "1".
#include <string>
#include <string_view>

namespace mavo::sdk::framework {

class MavoAppVersion {
 public:
  std::string buildVersion;  // defaults to the engine's application version
  std::string buildNumber = "1";

  MavoAppVersion();

  // Where the build writes the version file; at run time the packaged resource is read.
  static std::string DefaultDir();
  static std::string DefaultFilePath();

  // The packaged resource "build_info", parsed (as an empty text when it is missing).
  static MavoAppVersion Load();
  // From the defaults: an empty text keeps them; otherwise the text is split at '-': the first part
  // is the version, the second (when present) the build number, and a part that is empty keeps its
  // default.
  static MavoAppVersion Parse(std::string_view text);
  // "version-build"
  std::string ToString() const { return buildVersion + "-" + buildNumber; }
};

}  // namespace mavo::sdk::framework
