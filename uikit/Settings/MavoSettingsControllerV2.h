#pragma once
// The style-driven settings page: templates and shared sprites come from one style, the row
// steps take ready texts and sprites with the row's callback and group rows into panels.
// Settings-record handling, the page path, the layout pass, the footer switch and disposal are those of
// MavoSettingsController.
#include "uikit/Settings/ISettingStyle.h"
#include "uikit/Settings/MavoSettingsController.h"

namespace mavo::ui {

class MavoSettingsControllerV2 : public MavoSettingsController {
 public:
  static constexpr float kFillerHeight = 40;
  using MavoSettingsController::MavoSettingsController;

  MavoSettingsControllerV2& Init(engine::GameObject* container, engine::Canvas* canvas, const MavoSettingsSpec* setup,
                                 Callback callback) {
    MavoSettingsController::Init(container, canvas, setup, std::move(callback));
    return *this;
  }
  ISettingStyle* SettingStyle();
  void RegisterStyle(ISettingStyle* style) { _iSettingStyle = style; }

  void AddUISettingRootV2(SpritePtr sprite) { _AddUISettingRoot(std::move(sprite)); }
  UISettingsTitle* AddUISettingTitleV2(const std::string& text, SpritePtr back, Action action);
  // Null text hides the panel's title.
  UISettingsGroup* AddUISettingGroupV2(const std::string* text);
  UISettingsItem* AddUISettingItemV2(SpritePtr icon, const std::string& text, UISettingsGroup* group, Action action);
  UISettingsToggle* AddUISettingToggleV2(SpritePtr icon, const std::string& text, UISettingsGroup* group,
                                         std::function<void(bool)> action);
  MavoSettingsControllerV2& AddUISettingsFillerV2();
  MavoSettingsControllerV2& AddUISettingsGroupFillerV2();
  UISettingsVersion* AddUISettingVersionV2(const std::string& version, const std::string& privacy,
                                           const std::string& terms, Action onVersion, Action onPrivacy,
                                           Action onTerms);

 protected:
  UISettingsView* CreateView() override;
  void PrepareRegistries() override {}
  SpritePtr RootBackground() override { return SettingStyle()->RootBackgroundSprite; }
  // Panels made by the steps are not recorded in the page, so every panel of the list is laid out.
  void OnRefresh(UISettingsModel& model) override;

 private:
  void GapBeforeNextRow(UISettingsGroup* group);

  ISettingStyle* _iSettingStyle = nullptr;
  std::unique_ptr<DefaultSettingStyle> _ownStyle;
};

}  // namespace mavo::ui
