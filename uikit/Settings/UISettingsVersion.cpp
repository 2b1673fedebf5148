/*
 * Connects the footer's three buttons to callbacks and styles its parts. Init hooks the buttons,
 * the setters change one part each, and UpdateLayout aligns the two links. A part that the
 * template does not supply is skipped.
 */
#include "uikit/Settings/UISettingsPage.h"

#include "engine/ui/layout/ComponentSchema.h"

namespace mavo::ui {

void UISettingsVersion::Init() {
  // The callback is read when the click comes, so it can be assigned or replaced after Init; an
  // empty one makes the click do nothing.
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
  // Right alignment ends this text next to the centre line, and left alignment starts the terms
  // text there, so texts of different length keep the same gap.
  if (_txtPrivacy) _txtPrivacy->alignment = engine::TextAnchor::MiddleRight;
  if (_txtTerms) _txtTerms->alignment = engine::TextAnchor::MiddleLeft;
}

void UISettingsVersion::Describe(engine::ComponentSchema& schema) {
  schema.Field("_btnCheating", &UISettingsVersion::_btnCheating)
      .Field("_btnPrivacy", &UISettingsVersion::_btnPrivacy)
      .Field("_btnTerms", &UISettingsVersion::_btnTerms)
      .Field("_txtVersion", &UISettingsVersion::_txtVersion)
      .Field("_txtPrivacy", &UISettingsVersion::_txtPrivacy)
      .Field("_txtTerms", &UISettingsVersion::_txtTerms)
      .Field("_txtCenterLine", &UISettingsVersion::_txtCenterLine)
      .Field("_backgroundImg", &UISettingsVersion::_backgroundImg);
}
SPOTDIFF_COMPONENT(UISettingsVersion, "UISettingsVersion");

}  // namespace mavo::ui
