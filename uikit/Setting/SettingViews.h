#pragma once
// The declarative settings page's views: the page frame, its title bar, the scrolling content,
// item groups (titled cards of rows), rows and the version footer. Rows and groups create their
// inner parts at run time; the rest comes from the templates.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "uikit/Component/AbstractUIComponent.h"
#include "uikit/Setting/SettingProps.h"

namespace engine {
class ComponentSchema;
class HorizontalLayoutGroup;
}  // namespace engine

namespace mavo::ui {
class UIVerticalGap;
}

namespace mavo::ui::v4 {

class UISettingTitle;
class UISettingContent;
class UISettingItemGroup;
class UISettingItem;
class UISettingVersion;

engine::Color ToColor(Color32 color);

// Fits a text of a row description or group footer into its container: one line at its
// preferred height, else up to MaxLines with best-fit shrinking; the container takes whole lines.
void FitText(engine::RectTransform* container, engine::Text* text, const TextAreaProps& props);

class UISetting : public engine::Behaviour<UISetting>, public AbstractUIComponent<SettingProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nodeRect.Get(); }
  float CalculatedWidth() override { return 0; }
  float CalculatedHeight() override { return 0; }
  void Instantiate(SettingProps*) override {}
  void Show(const SettingProps& props) { UpdateLayout(props); }
  // From the bottom of the screen to the top of the safe area, in design units.
  void UpdateLayout(const SettingProps& props);
  void AddTitle(UISettingTitle* title);
  void AddContent(UISettingContent* content);
  void Dispose();

  engine::Ref<engine::RectTransform> rectTransform, root, nodeRect;
  engine::Ref<engine::Image> background;
  engine::Ref<UISettingTitle> settingsTitle;
};

class UISettingTitle : public engine::Behaviour<UISettingTitle>, public AbstractUIComponent<SettingTitleProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nullptr; }
  float CalculatedWidth() override { return 0; }
  float CalculatedHeight() override { return 0; }
  void Instantiate(SettingTitleProps* props) override;
  void Show() {}

  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<engine::Button> button;
};

class UISettingContent : public engine::Behaviour<UISettingContent>, public AbstractUIComponent<SettingContentProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nullptr; }
  float CalculatedWidth() override { return 0; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(SettingContentProps*) override {}
  void Awake() override;
  void Show() {}
  void AddItemGroup(UISettingItemGroup* group);
  void AddVerticalGap(UIVerticalGap* gap);
  void AddVersion(UISettingVersion* version);
  // Width by screen class: pads follow the fixed resolution, phones take 1084.
  void InitLayout();
  // Scrolls only when the list is taller than the room under the content's top; reports whether it fits.
  void SetBottomInfo();
  void SetSafeOffset(float top, float bottom);
  engine::RectTransform* GetContentTransform() const { return node.Get(); }

  engine::Ref<engine::RectTransform> rectTrans, node;
  engine::Ref<engine::ScrollRect> scrollRect;
  std::function<void(bool)> OnCheckRange;

 private:
  void Add(engine::Component* child, float height);
  float _calculatedHeight = 0, _botOffset = 0;
};

class UISettingItemGroup : public engine::Behaviour<UISettingItemGroup>,
                           public AbstractUIComponent<SettingItemGroupProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nullptr; }
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(SettingItemGroupProps* props) override;
  void ShowTitle(const SettingItemGroupProps& props);
  void HideTitle();
  void ShowFooter(const TextAreaProps& footer);
  void HideFooter();
  // A line under the last row added; it takes no height of its own.
  void ShowSplitLine(const SettingItemGroupProps& props);
  void AddChild(UISettingItem* item);
  void Show();
  float RowsHeight() const { return _nodeRectHeight; }

  engine::Ref<engine::RectTransform> rectTransform, titleRectTransform, descRectTransform, nodeRect;
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<engine::Text> titleText, descText;
  engine::Ref<engine::VerticalLayoutGroup> verticalNode;

 private:
  float _calculatedHeight = 0, _calculatedWidth = 0, _nodeRectHeight = 0;
};

class UISettingItem : public engine::Behaviour<UISettingItem>, public AbstractUIComponent<SettingItemProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nullptr; }
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(SettingItemProps* props) override;

  // The row's parts, in the order the builder adds them.
  void AddNodeGap(float height);
  void AddHorizontalNode(const SettingItemProps& props);
  void AddIconLeftGap(const SettingItemProps& props);
  void AddIconImage(const SettingItemProps& props);
  void AddTitleLeftGap(const SettingItemProps& props);
  void AddTitleText(const SettingItemProps& props);
  void AddToggleLeftGap(const SettingItemProps& props);
  void AddToggleNode(const SettingItemProps& props);
  void AddToggleRightGap(const SettingItemProps& props);
  void AddDescTopGap(const TextAreaProps& desc);
  void AddDescNode(const SettingItemProps& props);
  void AddDescBottomGap(const TextAreaProps& desc);

  void UpdateCheckedState(bool checked);
  void RtlMode();
  void Show();
  void SetBackGroundRectTransformHeight(float height);
  void SetBackGroundRectTransformWidth(float width);
  bool Checked() const { return _checked; }

  engine::Ref<engine::RectTransform> rectTransform, verticalGroupRectTransform;
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::VerticalLayoutGroup> verticalGroup;
  bool IsRTLLayout = false;

  // Created parts (null until their step ran).
  engine::HorizontalLayoutGroup* horizontalNode = nullptr;
  engine::HorizontalLayoutGroup* descNode = nullptr;
  engine::Image* iconImage = nullptr;
  engine::Text* titleText = nullptr;
  engine::Text* descText = nullptr;
  engine::RectTransform* toggle = nullptr;
  engine::Image* onImage = nullptr;
  engine::Image* offImage = nullptr;

 private:
  void OnClick();
  engine::RectTransform* Gap(const char* name, engine::GameObject* parent, float width, float height);
  float _calculatedHeight = 0, _calculatedWidth = 0;
  bool _checked = false;
  bool _fixedMark = false;  // the same picture on and off: a pointer (an arrow), not a switch
  std::function<void(bool)> _itemHandler;
};

class UISettingVersion : public engine::Behaviour<UISettingVersion>, public AbstractUIComponent<SettingVersionProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nullptr; }
  float CalculatedWidth() override { return 0; }
  float CalculatedHeight() override { return 0; }
  void Instantiate(SettingVersionProps*) override {}
  void Awake() override;
  void Show() {}
  void UpdateByDevice() {}

  std::string Version() const;
  void SetVersion(const std::string& version);
  bool Active() const;
  void SetActive(bool active);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);
  void SetPrivacyContent(const std::string& content);
  void SetTermsContent(const std::string& content);
  void SetPrivacyContentColor(engine::Color color);
  void SetTermsContentColor(engine::Color color);
  void SetVersionContentColor(engine::Color color);
  void SetCenterLineColor(engine::Color color);
  engine::GameObject* GetPrivacyContentObj() const;
  engine::GameObject* GetTermsContentObj() const;
  engine::GameObject* GetCenterLineObj() const;
  // The privacy and terms texts flank the centre line.
  void UpdateLayout();

  std::function<void()> OnClickPrivacy, OnClickTerms, OnClickVersion;
  engine::Ref<engine::Button> cheatingBtn, privacyBtn, termsBtn;
  engine::Ref<engine::Text> versionText, privacyText, termsText, centerLineText;
  engine::Ref<engine::Image> backgroundImg;
};

}  // namespace mavo::ui::v4
