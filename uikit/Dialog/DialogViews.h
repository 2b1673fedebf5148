/*
 * Declares the parts a dialog is assembled from. UIDialog holds pointers to up to one of each
 * section kind, fills them through its Add methods and hands them out through its accessors. Every
 * section reports a container rectangle and a calculated size through AbstractUIComponent, which
 * lets a parent treat them alike. The two template bases carry what the banner and content areas
 * share and what the title and description share, so the concrete classes add little more than
 * their schema and debug colour.
 */
#pragma once
// The declarative dialog's views: the frame with its panel, close button and stack of sections,
// and the five section views.
#include <functional>

#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "uikit/Component/ComponentViews.h"
#include "uikit/Dialog/DialogProps.h"

namespace mavo::ui {

class UIDialogTopBanner;
class UIDialogTitle;
class UIDialogContent;
class UIDialogDesc;
class UIDialogOperation;

// A banner or content area: a sized rectangle with a slot for the caller's own object.
template <class Self, class TProps>
class UIDialogArea : public engine::Behaviour<Self>, public AbstractUIComponent<TProps> {
 public:
  // Children go into childRect rather than rect, so the area's own rectangle and its background
  // stay separate from the slot.
  engine::RectTransform* Container() override { return childRect.Get(); }
  // Reads the cached member, which is 0 until the area has been given a size.
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  // Declared without a body in a class template, so the definition must be instantiated for every
  // Self and TProps pair in use. A third kind of area would need its own instantiation wherever
  // the bodies live.
  void Instantiate(TProps* props) override;
  void SetChild(engine::GameObject* child);
  engine::GameObject* Child() const { return _child; }
  // Has no work of its own; what showing an area does is decided entirely by DebugMode.
  void Show() { DebugMode(); }
  void DebugMode();

  engine::Ref<engine::RectTransform> rect, backgroundRect, childRect;
  engine::Ref<engine::Image> backgroundImg;

 protected:
  // Pure virtual, so the shared code can ask for a colour while each concrete area picks its own.
  virtual engine::Color DebugColor() const = 0;
  float _calculatedWidth = 0, _calculatedHeight = 0;
  // Plain pointer, null until set: it neither keeps the caller's object alive nor notices when
  // that object is destroyed.
  engine::GameObject* _child = nullptr;
};

class UIDialogTopBanner : public UIDialogArea<UIDialogTopBanner, DialogTopBannerProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);

 protected:
  engine::Color DebugColor() const override;
};

class UIDialogContent : public UIDialogArea<UIDialogContent, DialogContentProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);

 protected:
  engine::Color DebugColor() const override;
};

// A title or description: one text area inside the section's rectangle.
template <class Self, class TProps>
class UIDialogText : public engine::Behaviour<Self>, public AbstractUIComponent<TProps> {
 public:
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  // Deliberately takes nothing from the props, because the visible part of a text section arrives
  // through AddTextArea.
  void Instantiate(TProps*) override {}
  void AddTextArea(UITextArea* area);
  UITextArea* TextArea() const { return _textArea; }
  void Show();
  void DebugMode();

  engine::Ref<engine::Image> backgroundImg;

 protected:
  // Gives the shared code the section's rectangle, which the subclasses store under different
  // names: titleRect in the title and rect in the description.
  virtual engine::RectTransform* OwnRect() = 0;
  virtual engine::Color DebugColor() const = 0;
  float _calculatedWidth = 0, _calculatedHeight = 0;
  UITextArea* _textArea = nullptr;
};

class UIDialogTitle : public UIDialogText<UIDialogTitle, DialogTitleProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // Container and OwnRect return the same rectangle here, so the text area sits directly in the
  // section with no inner slot.
  engine::RectTransform* Container() override { return titleRect.Get(); }
  engine::Ref<engine::RectTransform> titleRect;
  engine::Ref<engine::Text> titleTxt;

 protected:
  engine::RectTransform* OwnRect() override { return titleRect.Get(); }
  engine::Color DebugColor() const override;
};

class UIDialogDesc : public UIDialogText<UIDialogDesc, DialogDescProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return rect.Get(); }
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Text> descTxt;

 protected:
  engine::RectTransform* OwnRect() override { return rect.Get(); }
  engine::Color DebugColor() const override;
};

class UIDialogOperation : public engine::Behaviour<UIDialogOperation>, public AbstractUIComponent<DialogOperationProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // Buttons and gaps belong in nodeRect, the inner node, and not in rectTransform, the section's
  // outer rectangle.
  engine::RectTransform* Container() override { return nodeRect.Get(); }
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(DialogOperationProps* props) override;
  void AddPrimaryButton(UIButton* button);
  void AddSecondaryButton(UIButton* button);
  void AddVerticalGap(UIVerticalGap* gap);
  void AddHorizontalGap(UIHorizontalGap* gap);
  void Show();
  void DebugMode();
  // Null while no such button has been stored, so callers must check before using either one.
  UIButton* PrimaryButton() const { return _primaryButton; }
  UIButton* SecondaryButton() const { return _secondaryButton; }

  engine::Ref<engine::RectTransform> rectTransform, nodeRect;
  engine::Ref<engine::Image> backgroundImg;
  engine::HorizontalOrVerticalLayoutGroup* nodeLayoutGroup = nullptr;  // found or added by code

 private:
  float _calculatedWidth = 0, _calculatedHeight = 0, _primaryButtonHeight = 0, _secondaryButtonHeight = 0;
  // Stays None until a style is assigned; code that reads it earlier must cope with that value.
  OperationStyle _style = OperationStyle::None;
  UIButton* _primaryButton = nullptr;
  UIButton* _secondaryButton = nullptr;
};

class UIDialog : public engine::Behaviour<UIDialog>, public AbstractUIComponent<DialogProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // Sections are parented to nodeRect, one of four separate rectangles the dialog keeps; mixing it
  // up with rootRect or rectTransform would change what moves with what.
  engine::RectTransform* Container() override { return nodeRect.Get(); }
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(DialogProps* props) override;

  void Show();
  // Public way into the private OnClose, so code outside the class closes the dialog by the same
  // route.
  void Close() { OnClose(); }
  // Holds a single action, not a list: after adding A and then B, only B is left. Passing an empty
  // function clears it.
  void AddCloseAction(std::function<void()> action) { _onClose = std::move(action); }
  void AddCloseImage(std::shared_ptr<engine::Sprite> sprite);
  void AddBackgroundImage(std::shared_ptr<engine::Sprite> sprite);
  void AddTopBanner(UIDialogTopBanner* section);
  void AddTitle(UIDialogTitle* section);
  void AddContent(UIDialogContent* section);
  void AddInfo(UIDialogDesc* section);
  void AddOperations(UIDialogOperation* section);
  void AddVerticalGap(UIVerticalGap* gap);
  void UpdateItems(const DialogProps& props);
  void UpdateLayout(const DialogProps& props);
  void DebugMode();
  void Dispose();

  // Each accessor returns null for a section that has not been added, for example TopBanner() on a
  // dialog without a banner.
  UIDialogTopBanner* TopBanner() const { return _topBanner; }
  UIDialogTitle* Title() const { return _title; }
  UIDialogContent* Content() const { return _content; }
  UIDialogDesc* Desc() const { return _desc; }
  UIDialogOperation* Operations() const { return _operations; }

  engine::Ref<engine::RectTransform> rectTransform, rootRect, closeBtnRect, nodeRect;
  engine::Ref<engine::Image> backgroundImage, closeButtonImage;
  engine::Ref<engine::Button> closeBtn;

 private:
  void OnOpen();
  void OnClose();
  void Move(engine::Component* section);

  engine::Vector3 _startPos{0, 0, 0};
  float _calculatedWidth = 0, _calculatedHeight = 0;
  std::function<void()> _onClose;
  bool _closing = false;
  // Non-owning pointers to the sections, all null at first; a null entry means that the dialog has
  // no such section.
  UIDialogTopBanner* _topBanner = nullptr;
  UIDialogTitle* _title = nullptr;
  UIDialogContent* _content = nullptr;
  UIDialogDesc* _desc = nullptr;
  UIDialogOperation* _operations = nullptr;
};

}  // namespace mavo::ui
