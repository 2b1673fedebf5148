#pragma once
// Typed access to the engine's key-value preferences: whole numbers, decimal numbers,
// texts, booleans (stored as 1 or 0) and records (stored as their JSON text). The typed
// setters leave saving to the owner; the record setter and the record getter's
// write-back of the default save at once. An empty key reads its default and stores nothing.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/foundation/GameLog.h"
#include "game/foundation/SerializeTools.h"

namespace engine {
class Preferences;
}

namespace game {

// The preference keys of the foundation and the level catalogue; each key's content is
// defined by the code that owns it.
struct PrefKeys {
  static constexpr const char* PlayerFollowUpLevelModel = "PlayerFollowUpLevelModel";
  static constexpr const char* PlayerUsePictureModel = "PlayerUsePictureModel";
  static constexpr const char* PlayerNotUsedPicturePoolModel = "PlayerNotUsedPicturePoolModel";
  static constexpr const char* PlayerNotUsedPictureStackModel = "PlayerNotUsedPictureStackModel";
  static constexpr const char* MusicMute = "MusicMute";
  static constexpr const char* SoundMute = "SoundMute";
  static constexpr const char* MusicVolume = "MusicVolume";
  static constexpr const char* SoundVolume = "SoundVolume";
  static constexpr const char* ChestConfig_CurChestID = "ChestConfig_CurChestID";
  static constexpr const char* ChestConfig_CurRoundMaxChestID = "ChestConfig_CurRoundMaxChestID";
  static constexpr const char* Difference15LibraryRemoteConfig_debug = "Difference15LibraryRemoteConfig_debug";
  static constexpr const char* Difference15LibraryRemoteConfig_release = "Difference15LibraryRemoteConfig_release";
  static constexpr const char* DifferenceIgnoreRemoteConfig = "DifferenceIgnoreRemoteConfig";
  static constexpr const char* PrefMainLevel = "PrefMainLevel";
  static constexpr const char* PrefSpecialLevel = "PrefSpecialLevel";
  static constexpr const char* special_config_update_time = "special_config_update_time";
  static constexpr const char* special_config_update_timestamp = "special_config_update_timestamp";
  // The environment ("debug" or "release") followed by "_MainReplaceConfig".
  static std::string MainReplaceConfig(std::string_view environment) {
    return std::string(environment) + "_MainReplaceConfig";
  }
};

class LocalStorageKit {
 public:
  static void SetData(std::string_view key, int value);
  static void SetData(std::string_view key, float value);
  static void SetData(std::string_view key, std::string_view value);
  static void SetData(std::string_view key, const char* value) { SetData(key, std::string_view(value ? value : "")); }
  static void SetData(std::string_view key, const std::string& value) { SetData(key, std::string_view(value)); }
  static void SetData(std::string_view key, bool value);

  static int GetData(std::string_view key, int defaultVal);
  static float GetData(std::string_view key, float defaultVal);
  static std::string GetData(std::string_view key, std::string_view defaultVal);
  static std::string GetData(std::string_view key, const char* defaultVal) {
    return GetData(key, std::string_view(defaultVal ? defaultVal : ""));
  }
  static std::string GetData(std::string_view key, const std::string& defaultVal) {
    return GetData(key, std::string_view(defaultVal));
  }
  static bool GetData(std::string_view key, bool defaultVal);

  // Stores the record's JSON and saves; a record that cannot be written is logged and not stored.
  template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view>)
  static void SetData(std::string_view key, const T& value) {
    if (key.empty()) return;
    std::string text;
    try {
      text = SerializeTools::ObjToString(value);
    } catch (const std::exception& e) {
      GameLog::LogError(e);
      return;
    }
    if (text.empty()) {
      GameLog::LogError("LocalStorageKit: the record for " + std::string(key) + " could not be written as JSON");
      return;
    }
    StoreText(key, text, true);
  }

  // The stored record; the stored text null reads as no record (nullopt). A key that is
  // missing or does not parse gets the default's JSON stored, saved, and the default back.
  template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view>)
  static std::optional<T> GetData(std::string_view key, const T& defaultVal) {
    if (key.empty()) return defaultVal;
    if (std::optional<std::string> stored = StoredText(key)) {
      if (SerializeTools::IsNullLiteral(*stored)) return std::nullopt;
      T value{};
      if (engine::FromJsonInto(*stored, value)) return value;
    }
    StoreText(key, SerializeTools::ObjToString(defaultVal), true);
    return defaultVal;
  }

  static void Save();

 private:
  static engine::Preferences& Prefs();
  // The text stored under the key, or nullopt when the key holds no text.
  static std::optional<std::string> StoredText(std::string_view key);
  static void StoreText(std::string_view key, std::string_view text, bool save);
};

}  // namespace game
