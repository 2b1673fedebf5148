/*
 * Holds the footer's buttons, labels and callbacks. Awake runs Init, which hooks the buttons, and
 * the owner fills in texts, colours and callbacks. The version string has no field of its own
 * here: the label's text is the copy that Version and SetVersion work on.
 */
#pragma once
// Footer: privacy and terms links on both sides of a centre line, and the version text.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UISettingsVersion : public engine::Behaviour<UISettingsVersion> {
 public:
  void Awake() override { Init(); }
  void Init();
  static void Describe(engine::ComponentSchema& schema);

  // Without a label SetVersion stores nothing, and this returns an empty string.
  std::string Version() const { return _txtVersion ? _txtVersion->text : std::string(); }
  void SetVersion(const std::string& version) {
    if (_txtVersion) _txtVersion->text = version;
  }
  // Reports the object's own switch, the one SetActive changes.
  bool Active() const { return GetGameObject()->ActiveSelf(); }
  void SetActive(bool active) { GetGameObject()->SetActive(active); }
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);
  void SetPrivacyContent(const std::string& text);
  void SetTermsContent(const std::string& text);
  void SetPrivacyContentColor(engine::Color color);
  void SetTermsContentColor(engine::Color color);
  void SetVersionContentColor(engine::Color color);
  void SetCenterLineColor(engine::Color color);
  // Null when the label is missing, as with the two getters below.
  engine::GameObject* GetPrivacyContentObj() const { return _txtPrivacy ? _txtPrivacy->GetGameObject() : nullptr; }
  engine::GameObject* GetTermsContentObj() const { return _txtTerms ? _txtTerms->GetGameObject() : nullptr; }
  engine::GameObject* GetCenterLineObj() const { return _txtCenterLine ? _txtCenterLine->GetGameObject() : nullptr; }
  // Both links hug the centre line in any language.
  void UpdateLayout();

  // A click on this button raises OnClickVersion.
  engine::Ref<engine::Button> _btnCheating;
  engine::Ref<engine::Button> _btnPrivacy;
  engine::Ref<engine::Button> _btnTerms;
  engine::Ref<engine::Text> _txtVersion;
  engine::Ref<engine::Text> _txtPrivacy;
  engine::Ref<engine::Text> _txtTerms;
  engine::Ref<engine::Text> _txtCenterLine;
  engine::Ref<engine::Image> _backgroundImg;
  // Each callback may stay empty; the listeners added in Init test it before calling.
  std::function<void()> OnClickPrivacy;
  std::function<void()> OnClickTerms;
  std::function<void()> OnClickVersion;
};

}  // namespace mavo::ui
