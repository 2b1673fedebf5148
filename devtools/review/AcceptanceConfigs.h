#pragma once
// What the level review server sends: the envelope of every answer, and the pictures under
// review with their Android and iOS review states and storage generations.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {
struct DifferenceLibraryPic;
}

namespace devtools::review {

// {"err_code": 0, "msg": "...", "data": "<JSON text>"}
struct CommonAck {
  int err_code = 0;
  std::string msg;
  std::string data;

  // None when the text is no envelope (not JSON, not an object, or a field of the wrong type).
  static std::optional<CommonAck> Parse(std::string_view text, std::string* error = nullptr);
};

enum class ThumbnailSize { size01 = 1, size03 = 3, size05 = 5, size07 = 7 };

struct AcceptanceItemConfig {
  std::string id;
  std::string android_state;
  std::string ios_state;
  int diff = 0;
  std::string a_g;
  std::string i_g;
  std::string thum_a_g;
  std::string thum_i_g;

  AcceptanceItemConfig() = default;
  // A library picture: id, differences and generations; no states.
  explicit AcceptanceItemConfig(const game::DifferenceLibraryPic& pic);

  // Storage paths relative to the content root.
  std::string GetURL() const { return GetAndroidURL(); }
  std::string GetAndroidURL() const;
  std::string GetIOSURL() const;
  std::string GetThumbnailURL(ThumbnailSize size) const;
  std::string GetThumbnailAssetBundleURL() const;
};

// {"datas": [...]}
struct AcceptanceLevelConfig {
  std::vector<AcceptanceItemConfig> datas;

  static std::optional<AcceptanceLevelConfig> Parse(std::string_view text, std::string* error = nullptr);
};

// The review state of a verdict code: 0 "通过", 2 "不通过", anything else "待验收".
std::string GetAcceptanceState(int result);
inline constexpr const char* kStateAwaiting = "待验收";

}  // namespace devtools::review
