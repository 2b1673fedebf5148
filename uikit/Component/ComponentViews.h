/*
 * Turns component records into live elements by pairing an engine behaviour with
 * AbstractUIComponent for one record type. The usual order is Instantiate with the record, then
 * for a button the Add methods, then Show; the calculated sizes mean something only after
 * Instantiate. Container gives the rect that holds a view's content, and Describe names the
 * template references it relies on. Gaps need no template fields and find their rect themselves,
 * while the toggle works through Awake, clicks and a change callback.
 */
#pragma once
// Declarative views: each knows the elements of its template, sizes and fills them from its
// record and reports the size it takes to the parent that stacks it.
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "uikit/Component/AbstractUIComponent.h"
#include "uikit/Component/ComponentProps.h"

namespace engine {
// Named only through references and pointers here, so a declaration is enough and the source
// includes the full types.
class ComponentSchema;
class HorizontalOrVerticalLayoutGroup;
}  // namespace engine

namespace mavo::ui {

// Declared early because UIButton takes pointers to both before they are defined below.
class UIHorizontalGap;
class UIVerticalGap;

// Middle centre, no child control, no child scale, no forced expansion.
void SetUpStackGroup(engine::HorizontalOrVerticalLayoutGroup* group);
// The container's own horizontal or vertical group, if any.
engine::HorizontalOrVerticalLayoutGroup* StackGroupOf(engine::RectTransform* rect);

// One icon, gap and text row inside a button. Instantiate measures the three and shrinks icon and
// text when their sum exceeds the Width of the text record.
class UIButtonPart : public engine::Behaviour<UIButtonPart>, public AbstractUIComponent<ButtonPartProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nodeRect.Get(); }
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(ButtonPartProps* props) override;
  void Show();

  // rectTransform is the whole part, nodeRect the row inside it, and textRect the frame that is
  // given the scaled size of the text.
  engine::Ref<engine::RectTransform> rectTransform, nodeRect, gapRect, textRect;
  engine::Ref<engine::HorizontalLayoutGroup> nodeHorizontalLayoutGroup;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> text;

 private:
  float _calculatedWidth = 0, _calculatedHeight = 0;
};

// A background and outline with up to two parts, stacked in nodeRect by a group that depends on
// the style.
class UIButton : public engine::Behaviour<UIButton>, public AbstractUIComponent<ButtonProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nodeRect.Get(); }
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(ButtonProps* props) override;
  void AddFirstButtonPart(UIButtonPart* part);
  void AddSecondButtonPart(UIButtonPart* part);
  void AddHorizontalGap(UIHorizontalGap* gap);
  void AddVerticalGap(UIVerticalGap* gap);
  void Show();
  void DebugMode();
  UIButtonPart* FirstButtonPart() const { return _firstButtonPart; }
  UIButtonPart* SecondButtonPart() const { return _secondButtonPart; }

  engine::Ref<engine::RectTransform> rectTransform, nodeRect;
  engine::Ref<engine::Image> outlineImage, backgroundImage;
  engine::Ref<engine::Button> button;
  engine::HorizontalOrVerticalLayoutGroup* nodeLayoutGroup = nullptr;  // found or added by code

 private:
  // Kept from Instantiate until Show, which turns them into the sizes of button and outline.
  float _calculatedWidth = 0, _calculatedHeight = 0, _outlineWidth = 0;
  // Plain pointers without ownership, set by the Add methods and null until then; the part must
  // outlive any use through the getters.
  UIButtonPart* _firstButtonPart = nullptr;
  UIButtonPart* _secondButtonPart = nullptr;
};

// Fits a text of `textHeight` in its rectangle: one line, else up to `maxLines` lines at its size, else
// shrunk to fit those lines; its size fitter follows.
void FitTextToLines(engine::Text* text, engine::RectTransform* textRect, float textHeight, float lineHeight, int maxLines);

// A text limited to a number of lines. Its height follows the estimated line count, its width
// stays that of the template.
class UITextArea : public engine::Behaviour<UITextArea>, public AbstractUIComponent<TextAreaProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return rectTransform.Get(); }
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(TextAreaProps* props) override;
  // Has no size left to apply, since Instantiate already resized the area.
  void Show() { DebugMode(); }
  void DebugMode();

  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<engine::Text> text;

 private:
  float _calculatedWidth = 0, _calculatedHeight = 0;
};

// An empty spacer in a row. It reports a width only, so it adds nothing to the height.
class UIHorizontalGap : public engine::Behaviour<UIHorizontalGap>, public AbstractUIComponent<HorizontalGapProps> {
 public:
  engine::RectTransform* Container() override { return rectTransform; }
  float CalculatedWidth() override { return _calculatedWidth; }
  float CalculatedHeight() override { return 0; }
  void Instantiate(HorizontalGapProps* props) override;
  // Null until Instantiate looks it up, and Container returns null until then too.
  engine::RectTransform* rectTransform = nullptr;

 private:
  float _calculatedWidth = 0;
};

// The counterpart for columns, which reports a height only.
class UIVerticalGap : public engine::Behaviour<UIVerticalGap>, public AbstractUIComponent<VerticalGapProps> {
 public:
  engine::RectTransform* Container() override { return rectTransform; }
  float CalculatedWidth() override { return 0; }
  float CalculatedHeight() override { return _calculatedHeight; }
  void Instantiate(VerticalGapProps* props) override;
  engine::RectTransform* rectTransform = nullptr;

 private:
  float _calculatedHeight = 0;
};

// A two-state switch that shows one of two images. It offers no container and reports no size, so
// a parent gets zeros from it.
class UIToggle : public engine::Behaviour<UIToggle>, public AbstractUIComponent<ToggleProps> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  engine::RectTransform* Container() override { return nullptr; }
  float CalculatedWidth() override { return 0; }
  float CalculatedHeight() override { return 0; }
  void Instantiate(ToggleProps*) override {}
  // Called from Awake with true. It is virtual, so a derived toggle can replace the starting
  // state.
  virtual void Init(bool autoHideTrigger);
  // Flips the current state through SetValue, so a click also reaches OnValueChanged; an override
  // that skips SetValue leaves the state as it is.
  virtual void OnClickTrigger() { SetValue(!_value); }
  bool Value() const { return _value; }
  void SetValue(bool value);
  void Awake() override;

  int Id = 0;
  // Called only when the value really changes, with the new value as argument; it may stay empty.
  std::function<void(bool)> OnValueChanged;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Button> btnTrigger;
  engine::Ref<engine::Image> objectOn, objectOff;

 private:
  bool _value = false;
};

class UIImage {};

}  // namespace mavo::ui
