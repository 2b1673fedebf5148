/*
 * Splits the packaged version text into a version name and a build number. Parse starts from an
 * object that already holds the defaults and overwrites the parts the text supplies.
 */
#include "framework/core/settings/MavoAppVersion.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/Paths.h"

namespace mavo::sdk::framework {

MavoAppVersion::MavoAppVersion() : buildVersion(engine::DeviceInfo::Instance().AppVersion()) {}

std::string MavoAppVersion::DefaultDir() {
  return (engine::Paths::AssetsPath() / engine::Resources::kFolder).string();
}

std::string MavoAppVersion::DefaultFilePath() { return DefaultDir() + "/build_info.txt"; }

MavoAppVersion MavoAppVersion::Load() {
  auto info = engine::Resources::Load<engine::TextAsset>("build_info");
  return Parse(info ? std::string_view(info->Text()) : std::string_view());
}

MavoAppVersion MavoAppVersion::Parse(std::string_view text) {
  MavoAppVersion version;
  if (text.empty()) return version;
  // "1.2.0-100-rc" gives the name "1.2.0" and the number "100"; text after a second dash is
  // dropped. Without a dash, npos makes the name the whole text and the build stays "1".
  const auto dash = text.find('-');
  const std::string_view name = text.substr(0, dash);
  if (!name.empty()) version.buildVersion = std::string(name);
  if (dash != std::string_view::npos) {
    const std::string_view rest = text.substr(dash + 1);
    const std::string_view number = rest.substr(0, rest.find('-'));
    if (!number.empty()) version.buildNumber = std::string(number);
  }
  return version;
}

}  // namespace mavo::sdk::framework
