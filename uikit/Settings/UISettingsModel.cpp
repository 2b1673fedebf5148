/*
 * Keeps the settings record in step with the preferences. Load fills a record from the stored JSON
 * text, ApplySpec overwrites it from a spec, and Save writes it back through ToJson, held to a
 * time limit unless forced. The safe area padding is not part of the stored text, so after Load it
 * has its default until someone sets it.
 */
#include "uikit/Settings/UISettingsModel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"

namespace mavo::ui {

namespace {
double Now() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine ? engine->Time().unscaledTime : 0;
}
}  // namespace

UISettingsModel UISettingsModel::Load() {
  UISettingsModel model;
  const std::string text = engine::Preferences::Instance().GetString(kPreferenceKey);
  if (text.empty()) return model;
  auto json = engine::ParseJson(text);
  if (!json || !json->is_object()) {
    engine::Log::Warning("UISettingsModel: the stored record is not a JSON object; using the defaults");
    return model;
  }
  // A field of the wrong type keeps its default; unknown keys are ignored.
  auto readBool = [&](const char* key, bool& field) {
    if (auto it = json->find(key); it != json->end() && it->is_boolean()) field = it->get<bool>();
  };
  readBool("soundEnabled", model.soundEnabled);
  readBool("musicEnabled", model.musicEnabled);
  readBool("vibrateEnabled", model.vibrateEnabled);
  readBool("showIcon", model.showIcon);
  readBool("isRTL", model.isRTL);
  if (auto it = json->find("version"); it != json->end() && it->is_string()) model.version = it->get<std::string>();
  return model;
}

void UISettingsModel::ApplySpec(const MavoSettingsSpec* setup) {
  if (!setup) return;
  musicEnabled = setup->musicEnable;
  soundEnabled = setup->soundEnabled;
  vibrateEnabled = setup->vibrateEnabled;
  showIcon = setup->showIcon;
  isRTL = setup->isRTL;
  version = setup->version;
  safeAreaPadding = setup->safeAreaPadding;
  // The listener runs before the save, so changes it makes to the record are part of what gets
  // written.
  Changed();
  Save(false);
}

void UISettingsModel::Save(bool forceSave) {
  const double now = Now();
  // With an interval of 2 and a last write at 10.0, an unforced call at 11.5 is dropped and one at
  // 12.0 writes. A dropped call is not queued; its changes wait for a later Save.
  if (!forceSave && now - _lastSaveTime < SaveInterval) return;
  _lastSaveTime = now;
  SaveData();
}

std::string UISettingsModel::ToJson() const {
  engine::Json json = engine::Json::object();
  json["soundEnabled"] = soundEnabled;
  json["musicEnabled"] = musicEnabled;
  json["vibrateEnabled"] = vibrateEnabled;
  json["showIcon"] = showIcon;
  json["isRTL"] = isRTL;
  json["version"] = version;
  return json.dump();
}

void UISettingsModel::SaveData() const { engine::Preferences::Instance().SetString(kPreferenceKey, ToJson()); }

}  // namespace mavo::ui
