#pragma once
// The parts of a settings page that are not rows: the panel that groups rows, the spacer, the
// scrolling list that decides whether the page scrolls, the version footer, a pointer relay and
// the page itself.
#include <functional>
#include <vector>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "uikit/Settings/UISettingsRows.h"

namespace mavo::ui {

// Panel: optional title above a background holding several rows. Its height only grows.
class UISettingsGroup : public engine::Behaviour<UISettingsGroup> {
 public:
  static constexpr float kPhoneTitleOffset = 40;
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();

  void AddChild(UISettingItemBase* row);
  // Null hides the title.
  void SetTxtDesc(const std::string* text);
  int UpdateLayout();
  void OnResortText(bool isRTL);
  void SetSpliterRectOffset(float n);
  void SetTxtDescColor(engine::Color color);
  engine::GameObject* GetTextDescObj() const { return _titleText ? _titleText->GetGameObject() : nullptr; }
  void SetBackgroundImage(std::shared_ptr<engine::Sprite> sprite);
  engine::RectTransform* ItemNode() const { return _itemNode.Get(); }
  bool IsRTLLayout() const { return _isRTLLayout; }
  void SetIsRTLLayout(bool rtl) { _isRTLLayout = rtl; }
  float CalculatedHeight() const { return _calculatedHeight; }

  engine::Ref<engine::RectTransform> _verticalLayoutGroupRectTransform;
  engine::Ref<engine::VerticalLayoutGroup> _verticalLayoutGroup;
  engine::Ref<engine::RectTransform> _titleNode;
  engine::Ref<engine::RectTransform> _itemNode;
  engine::Ref<engine::Image> _itemNodeBackgroundImage;
  engine::Ref<engine::Text> _titleText;

 private:
  engine::Ref<engine::RectTransform> _rectTransform;
  bool _isRTLLayout = false;
  float _calculatedHeight = 0;
};

class UISettingsFiller : public engine::Behaviour<UISettingsFiller> {
 public:
  static void RegisterLayoutType();
  void SetFillerRectHeight(float height);
};

// The page's list. Its rows fit when the content is no taller than the design height less the
// list's top offset and the footer's room.
class UISettingsScrollView : public engine::Behaviour<UISettingsScrollView> {
 public:
  static constexpr float kFooterRoom = 224;
  static constexpr float kPhoneWidth = 1084;
  static constexpr float kPadWidthAtDesign = 1204;

  void Awake() override { Init(); }
  void Init();
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();

  void InitLayout() { SetScrollViewByDevice(); }
  void SetScrollViewByDevice();
  void SetBottomInfo();
  std::vector<UISettingItemBase*> GetItems() const;
  std::vector<UISettingsSpliter*> GetSpliters() const;
  engine::GameObject* GetContentTransform() const { return _content ? _content->GetGameObject() : nullptr; }
  engine::ScrollRect* scrollRect() const { return _scrollRect.Get(); }
  engine::RectTransform* content() const { return _content.Get(); }
  void SetSafeOffset(float top, float bot);

  engine::Ref<engine::RectTransform> _rectTrans;
  engine::Ref<engine::ScrollRect> _scrollRect;
  engine::Ref<engine::RectTransform> _content;
  float _botOffset = 0;
  std::function<void(bool)> OnCheckRange;
};

// Footer: privacy and terms links on both sides of a centre line, and the version text.
class UISettingsVersion : public engine::Behaviour<UISettingsVersion> {
 public:
  void Awake() override { Init(); }
  void Init();
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();

  std::string Version() const { return _txtVersion ? _txtVersion->text : std::string(); }
  void SetVersion(const std::string& version) {
    if (_txtVersion) _txtVersion->text = version;
  }
  bool Active() const { return GetGameObject()->ActiveSelf(); }
  void SetActive(bool active) { GetGameObject()->SetActive(active); }
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);
  void SetPrivacyContent(const std::string& text);
  void SetTermsContent(const std::string& text);
  void SetPrivacyContentColor(engine::Color color);
  void SetTermsContentColor(engine::Color color);
  void SetVersionContentColor(engine::Color color);
  void SetCenterLineColor(engine::Color color);
  engine::GameObject* GetPrivacyContentObj() const { return _txtPrivacy ? _txtPrivacy->GetGameObject() : nullptr; }
  engine::GameObject* GetTermsContentObj() const { return _txtTerms ? _txtTerms->GetGameObject() : nullptr; }
  engine::GameObject* GetCenterLineObj() const { return _txtCenterLine ? _txtCenterLine->GetGameObject() : nullptr; }
  // Both links hug the centre line in any language.
  void UpdateLayout();

  engine::Ref<engine::Button> _btnCheating;
  engine::Ref<engine::Button> _btnPrivacy;
  engine::Ref<engine::Button> _btnTerms;
  engine::Ref<engine::Text> _txtVersion;
  engine::Ref<engine::Text> _txtPrivacy;
  engine::Ref<engine::Text> _txtTerms;
  engine::Ref<engine::Text> _txtCenterLine;
  engine::Ref<engine::Image> _backgroundImg;
  std::function<void()> OnClickPrivacy;
  std::function<void()> OnClickTerms;
  std::function<void()> OnClickVersion;
};

// Relays pointer click, drag and drop on its object.
class UIOperationEvent : public engine::Behaviour<UIOperationEvent>,
                         public engine::IPointerClickHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  static void RegisterLayoutType();
  void OnPointerClick(engine::PointerEventData&) override {
    if (OnClickUI) OnClickUI();
  }
  void OnDrag(engine::PointerEventData&) override {
    if (OnDragUI) OnDragUI();
  }
  // The end of a drag on this object is its drop.
  void OnEndDrag(engine::PointerEventData&) override {
    if (OnDropUI) OnDropUI();
  }
  std::function<void()> OnClickUI;
  std::function<void()> OnDragUI;
  std::function<void()> OnDropUI;
};

// The page: the controller records the rows it creates here; the template may fill them too.
class UISettingsView : public engine::Behaviour<UISettingsView> {
 public:
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();
  void Dispose();

  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::RectTransform> root;
  engine::Ref<engine::Image> background;
  engine::Ref<UISettingsTitle> settingsTitle;
  engine::Ref<UISettingsScrollView> scrollView;
  engine::Ref<UISettingsVersion> versionInside;
  engine::Ref<UISettingsVersion> versionOutside;
  engine::Ref<UISettingsToggle> toggleSounds;
  engine::Ref<UISettingsToggle> toggleMusic;
  engine::Ref<UISettingsToggle> toggleVibration;
  engine::Ref<UISettingsItem> itemShare;
  engine::Ref<UISettingsItem> itemContactUs;
  engine::Ref<UISettingsItem> itemVolunteer;
  engine::Ref<UISettingsItem> itemTheme;
  engine::Ref<engine::RectTransform> topGap;
  engine::Ref<UISettingsSpliter> spliterPreference;
  engine::Ref<UISettingsSpliter> spliterInformation;
  engine::Ref<UISettingsGroup> preferenceGroup;
  engine::Ref<UISettingsGroup> informationGroup;
};

}  // namespace mavo::ui
