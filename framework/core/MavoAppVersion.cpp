/*
 * Splits a packaged text into version and build, or keeps both fallback values when that text is
 * absent or malformed.
 */
#include "framework/core/MavoAppVersion.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/device/DeviceInfo.h"

namespace mavo::sdk::framework {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

MavoAppVersion MavoAppVersion::Load() {
  MavoAppVersion result{engine::DeviceInfo::Instance().AppVersion(), "1"};
  auto info = engine::Resources::Load<engine::TextAsset>("build_info");
  if (!info) return result;
  const std::string text = Trimmed(info->Text());
  // The last dash splits, so "1.2.0-beta-100" gives "1.2.0-beta" and "100".
  const auto dash = text.rfind('-');
  // "-100" and "1.2.0-" each lack one half, so neither is used.
  if (dash == std::string::npos || dash == 0 || dash + 1 == text.size()) return result;
  result.version = text.substr(0, dash);
  result.build = text.substr(dash + 1);
  return result;
}

}  // namespace mavo::sdk::framework
