#include "uikit/Settings/UISettingsPage.h"

namespace mavo::ui {

void UISettingsVersion::Init() {
  if (_btnCheating) _btnCheating->onClick.AddListener([this] {
    if (OnClickVersion) OnClickVersion();
  });
  if (_btnPrivacy) _btnPrivacy->onClick.AddListener([this] {
    if (OnClickPrivacy) OnClickPrivacy();
  });
  if (_btnTerms) _btnTerms->onClick.AddListener([this] {
    if (OnClickTerms) OnClickTerms();
  });
}

void UISettingsVersion::SetBackground(std::shared_ptr<engine::Sprite> sprite) {
  if (_backgroundImg) _backgroundImg->sprite = std::move(sprite);
}
void UISettingsVersion::SetPrivacyContent(const std::string& text) {
  if (_txtPrivacy) _txtPrivacy->text = text;
}
void UISettingsVersion::SetTermsContent(const std::string& text) {
  if (_txtTerms) _txtTerms->text = text;
}
void UISettingsVersion::SetPrivacyContentColor(engine::Color color) {
  if (_txtPrivacy) _txtPrivacy->color = color;
}
void UISettingsVersion::SetTermsContentColor(engine::Color color) {
  if (_txtTerms) _txtTerms->color = color;
}
void UISettingsVersion::SetVersionContentColor(engine::Color color) {
  if (_txtVersion) _txtVersion->color = color;
}
void UISettingsVersion::SetCenterLineColor(engine::Color color) {
  if (_txtCenterLine) _txtCenterLine->color = color;
}

void UISettingsVersion::UpdateLayout() {
  if (_txtPrivacy) _txtPrivacy->alignment = engine::TextAnchor::MiddleRight;
  if (_txtTerms) _txtTerms->alignment = engine::TextAnchor::MiddleLeft;
}

void UISettingsVersion::OnCloned(const engine::CloneMap& map) {
  _btnCheating = map.Remap(_btnCheating);
  _btnPrivacy = map.Remap(_btnPrivacy);
  _btnTerms = map.Remap(_btnTerms);
  _txtVersion = map.Remap(_txtVersion);
  _txtPrivacy = map.Remap(_txtPrivacy);
  _txtTerms = map.Remap(_txtTerms);
  _txtCenterLine = map.Remap(_txtCenterLine);
  _backgroundImg = map.Remap(_backgroundImg);
}

void UISettingsVersion::RegisterLayoutType() {
  engine::LayoutRegistry::Register<UISettingsVersion>("UISettingsVersion", {
      engine::LayoutField("_btnCheating", &UISettingsVersion::_btnCheating),
      engine::LayoutField("_btnPrivacy", &UISettingsVersion::_btnPrivacy),
      engine::LayoutField("_btnTerms", &UISettingsVersion::_btnTerms),
      engine::LayoutField("_txtVersion", &UISettingsVersion::_txtVersion),
      engine::LayoutField("_txtPrivacy", &UISettingsVersion::_txtPrivacy),
      engine::LayoutField("_txtTerms", &UISettingsVersion::_txtTerms),
      engine::LayoutField("_txtCenterLine", &UISettingsVersion::_txtCenterLine),
      engine::LayoutField("_backgroundImg", &UISettingsVersion::_backgroundImg),
  });
}

}  // namespace mavo::ui
