/*
 * Puts typed reads and writes over the shared engine preferences. Getters look for the key first
 * and fall back to the caller's default, while setters change the value and leave Save to the
 * caller. The record templates in the header go through StoredText and StoreText instead.
 */
#include "game/foundation/LocalStorageKit.h"

#include "engine/storage/Preferences.h"

namespace game {

engine::Preferences& LocalStorageKit::Prefs() { return engine::Preferences::Instance(); }

void LocalStorageKit::SetData(std::string_view key, int value) {
  if (!key.empty()) Prefs().SetInt(key, value);
}

void LocalStorageKit::SetData(std::string_view key, float value) {
  if (!key.empty()) Prefs().SetFloat(key, value);
}

void LocalStorageKit::SetData(std::string_view key, std::string_view value) {
  if (!key.empty()) Prefs().SetString(key, value);
}

void LocalStorageKit::SetData(std::string_view key, bool value) {
  if (!key.empty()) Prefs().SetInt(key, value ? 1 : 0);
}

int LocalStorageKit::GetData(std::string_view key, int defaultVal) {
  if (key.empty() || !Prefs().HasKey(key)) return defaultVal;
  return Prefs().GetInt(key, defaultVal);
}

float LocalStorageKit::GetData(std::string_view key, float defaultVal) {
  if (key.empty() || !Prefs().HasKey(key)) return defaultVal;
  return Prefs().GetFloat(key, defaultVal);
}

std::string LocalStorageKit::GetData(std::string_view key, std::string_view defaultVal) {
  if (key.empty() || !Prefs().HasKey(key)) return std::string(defaultVal);
  return Prefs().GetString(key, defaultVal);
}

bool LocalStorageKit::GetData(std::string_view key, bool defaultVal) {
  if (key.empty() || !Prefs().HasKey(key)) return defaultVal;
  // Only a stored 1 reads as true; 0 or another number such as 2 reads as false.
  return Prefs().GetInt(key, defaultVal ? 1 : 0) == 1;
}

void LocalStorageKit::Save() { Prefs().Save(); }

std::optional<std::string> LocalStorageKit::StoredText(std::string_view key) {
  // A key that is missing or holds a number counts as no text, and the record getter then stores
  // its default there.
  if (Prefs().TypeOf(key) != engine::PrefType::String) return std::nullopt;
  return Prefs().GetString(key);
}

void LocalStorageKit::StoreText(std::string_view key, std::string_view text, bool save) {
  Prefs().SetString(key, text);
  if (save) Prefs().Save();
}

}  // namespace game
