#pragma once
// What a host passes when it opens a settings page, and the page's action texts.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace mavo::ui {

struct MavoSettingsSpec {
  std::optional<std::string> rootPath;  // none: the kit's page template
  bool autoDestroy = true;
  bool soundEnabled = false;
  bool musicEnable = false;
  bool vibrateEnabled = false;
  bool isRTL = false;
  bool showIcon = true;
  std::string version = "1.0.0";
  // Insets against the safe area in pixels: width left, height bottom, x right, y top.
  engine::Rect safeAreaPadding{0, 0, 0, 0};

  static MavoSettingsSpec Default() { return {}; }
};

struct UISettingsEvents {
  static constexpr std::string_view EventReady = "ready";
  static constexpr std::string_view EventSoundOn = "sound_on";
  static constexpr std::string_view EventSoundOff = "sound_off";
  static constexpr std::string_view EventMusicOn = "music_on";
  static constexpr std::string_view EventMusicOff = "music_off";
  static constexpr std::string_view EventVibrateOn = "vibrate_on";
  static constexpr std::string_view EventVibrateOff = "vibrate_off";
  static constexpr std::string_view EventClickPrivacy = "clk_privacy";
  static constexpr std::string_view EventClickTerms = "clk_terms";
  static constexpr std::string_view EventClickVersion = "clk_version";
  static constexpr std::string_view EventClickBack = "clk_back";
  static constexpr std::string_view EventClickContactUs = "clk_contactus";
  static constexpr std::string_view EventClickShare = "clk_share";
  static constexpr std::string_view EventClickTheme = "clk_theme";
  static constexpr std::string_view EventClickVolunteer = "clk_volunteer";
};

}  // namespace mavo::ui
