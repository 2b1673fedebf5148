/*
 * Declares the settings screen's view: a shared page controller, pointers to the rows, and one
 * handler for each user action. Input reaches the view as text through OnSettingEvents, while
 * language and player-name changes have private handlers of their own. The row pointers and the
 * controller start empty, so code that reaches them from outside has to allow for null.
 */
#pragma once
// The settings screen: a page of the dialog kit built once from the game's registries (filled from
// their data assets first, so the rows appear a few frames after the screen object is made); every
// row reports one text event to OnSettingEvents.
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace mavo::ui {
// Forward declarations are enough for this header: the types appear just as pointers, references
// and the argument of a shared_ptr, which accepts an incomplete type here.
class MavoSettingsController;
class UISettingsItem;
class UISettingsToggle;
class UISettingsSpliter;
class UISettingsVersion;
}  // namespace mavo::ui

namespace game {

class EventChangeLanguage;
class PlayerNameChangeEvent;
class UISettingEditorItem;

class SettingView : public engine::Behaviour<SettingView, ViewBase> {
 public:
  // These names are compared as text, so a row's event and the handler must use the same constant;
  // a misspelt literal would compile and simply not match.
  static constexpr const char* EventEditorName = "editor_name";
  static constexpr const char* EventSoundOn = "sound_on";
  static constexpr const char* EventSoundOff = "sound_off";
  static constexpr const char* EventMusicOn = "music_on";
  static constexpr const char* EventMusicOff = "music_off";
  static constexpr const char* EventVibrateOn = "vibrate_on";
  static constexpr const char* EventVibrateOff = "vibrate_off";
  static constexpr const char* EventClickProgress = "clk_restore_progress";
  static constexpr const char* EventClickContactUs = "clk_contact_us";
  static constexpr const char* EventClickVolunteer = "clk_volunteer";
  // The translation volunteers' web form.
  static constexpr const char* kVolunteerUrl = "https://forms.spotdiff.invalid/translate";

  // Declaring the copy constructor below suppresses the implicit default constructor, so it has to
  // be asked for by name.
  SettingView() = default;
  SettingView(const SettingView& other);
  ~SettingView() override;


  void OnSettingEvents(const std::string& e);
  void SetSoundEnable(bool isOn);
  void SetMusicEnable(bool isOn);
  void SetVibrationEnable(bool isOn);
  void OnRestoreProgressClick();
  void OnContactUsClick();
  void OnTranslateClick();
  void OnPrivacyPolicyClick();
  void OnTeamsOfServicesClick();
  // A developer-mode tap: counted only in developer builds.
  void OnCheatBtnClick();
  void OnBackClick();

  void Update() override;

  // Gives access without ownership: the view keeps its shared_ptr, and the result is null while no
  // controller has been set.
  mavo::ui::MavoSettingsController* settings() const { return _settings.get(); }
  UISettingEditorItem* _settingEditorItem = nullptr;
  mavo::ui::UISettingsToggle* _soundToggle = nullptr;
  mavo::ui::UISettingsToggle* _musicToggle = nullptr;
  mavo::ui::UISettingsToggle* _vibrationToggle = nullptr;
  mavo::ui::UISettingsItem* _restoreProgressItem = nullptr;
  mavo::ui::UISettingsItem* _contactUsItem = nullptr;
  mavo::ui::UISettingsItem* _translateItem = nullptr;
  mavo::ui::UISettingsSpliter* _preferenceSpliter = nullptr;
  mavo::ui::UISettingsSpliter* _informationSpliter = nullptr;
  mavo::ui::UISettingsVersion* _settingVersionInside = nullptr;
  mavo::ui::UISettingsVersion* _settingVersionOutside = nullptr;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;

 private:
  // Static, with a Ref in place of this: the work can outlast the screen, so the Ref has to be
  // tested after each wait before a member is touched.
  static engine::Task<void> BuildPageAsync(engine::Ref<SettingView> self);
  void BuildRows();
  void ShowPlayerName();
  void OnChangeLanguage(const EventChangeLanguage&);
  void OnPlayerNameChange(const PlayerNameChangeEvent&);

  std::shared_ptr<mavo::ui::MavoSettingsController> _settings;
  bool _listening = false;
  bool _enableCheatCounter = false;
  int _cheatClickCount = 0;
  int _cheatClickTotal = 10;
  float _cheatTimeCounter = 0;
  float _cheatTimeDelta = 0.5f;
};

}  // namespace game
