// The engine's component types as layout files name them, with the settings a file may give.
// Events (onClick, onValueChanged ...) are wired by code, never by files.
#include "engine/media/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {
namespace {


// One table of names serves both the childAlignment of the layout groups and the alignment of
// Text, so a file spells an anchor the same way in both places. A name changed here changes what
// is accepted for every one of those types.
std::vector<std::pair<std::string, TextAnchor>> AnchorNames() {
  return {{"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
          {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
          {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
          {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
          {"LowerRight", TextAnchor::LowerRight}};
}

// Written against the base class Graphic and put in front of the own settings of Image, RawImage
// and Text. A setting added here is therefore accepted by all three, and its name must not collide
// with one that any of them lists itself.
std::vector<LayoutProperty<Graphic>> GraphicProperties() {
  return {LayoutField("color", &Graphic::color), LayoutField("raycastTarget", &Graphic::raycastTarget),
          LayoutField("material", &Graphic::material)};
}

// The settings shared by Button, Toggle, Slider and InputField, written against their base
// Selectable. The two nested records are objects of their own in a file: pressedColor belongs
// inside "colors" and pressedSprite inside "spriteState", not beside "transition".
std::vector<LayoutProperty<Selectable>> SelectableProperties() {
  return {
      LayoutSetter<Selectable, bool>("interactable", [](Selectable& s, bool on) { s.SetInteractable(on); }),
      LayoutEnumField("transition", &Selectable::transition,
                      {{"None", Selectable::Transition::None},
                       {"ColorTint", Selectable::Transition::ColorTint},
                       {"SpriteSwap", Selectable::Transition::SpriteSwap}}),
      LayoutNested("colors", &Selectable::colors,
                   {LayoutField("normalColor", &ColorBlock::normalColor),
                    LayoutField("highlightedColor", &ColorBlock::highlightedColor),
                    LayoutField("pressedColor", &ColorBlock::pressedColor),
                    LayoutField("selectedColor", &ColorBlock::selectedColor),
                    LayoutField("disabledColor", &ColorBlock::disabledColor),
                    LayoutField("colorMultiplier", &ColorBlock::colorMultiplier),
                    LayoutField("fadeDuration", &ColorBlock::fadeDuration)}),
      LayoutNested("spriteState", &Selectable::spriteState,
                   {LayoutField("highlightedSprite", &SpriteState::highlightedSprite),
                    LayoutField("pressedSprite", &SpriteState::pressedSprite),
                    LayoutField("selectedSprite", &SpriteState::selectedSprite),
                    LayoutField("disabledSprite", &SpriteState::disabledSprite)}),
      LayoutField("targetGraphic", &Selectable::targetGraphic),
  };
}

// Common to the horizontal, vertical and grid groups. Padding is an object with four separately
// named sides, as in {"left": 8, "top": 4}, and not an array, so the order of the sides in a file
// carries no meaning.
std::vector<LayoutProperty<LayoutGroup>> LayoutGroupProperties() {
  return {LayoutNested("padding", &LayoutGroup::padding,
                       {LayoutField("left", &RectOffset::left), LayoutField("right", &RectOffset::right),
                        LayoutField("top", &RectOffset::top), LayoutField("bottom", &RectOffset::bottom)}),
          LayoutEnumField("childAlignment", &LayoutGroup::childAlignment, AnchorNames())};
}

// Only for the horizontal and vertical groups, which add it after LayoutGroupProperties. The grid
// group does not take this list and declares a "spacing" of its own, so a change to spacing here
// leaves the grid as it was.
std::vector<LayoutProperty<HorizontalOrVerticalLayoutGroup>> LinearGroupProperties() {
  using G = HorizontalOrVerticalLayoutGroup;
  return {LayoutField("spacing", &G::spacing),
          LayoutField("childForceExpandWidth", &G::childForceExpandWidth),
          LayoutField("childForceExpandHeight", &G::childForceExpandHeight),
          LayoutField("childControlWidth", &G::childControlWidth),
          LayoutField("childControlHeight", &G::childControlHeight),
          LayoutField("childScaleWidth", &G::childScaleWidth),
          LayoutField("childScaleHeight", &G::childScaleHeight),
          LayoutField("reverseArrangement", &G::reverseArrangement)};
}

// "states": [{"name": "Idle", "length": 1, "loop": true}, ...]
LayoutProperty<Animator> AnimatorStates() {
  // Works in two steps. The reader checks the whole array and collects plain State values without
  // touching an animator; the prepared action then passes them to AddState. An error in any entry
  // throws before the action exists, so a bad list never leaves an animator with half of its
  // states.
  return LayoutProperty<Animator>("states", [](const LayoutValue& value, LayoutParseContext&) {
    value.ExpectArray();
    // Tested before the loop, so an oversized list is refused without reading its entries. Exactly
    // 256 states pass and 257 throw. An empty array is accepted and adds nothing.
    if (value.Size() > 256) throw LayoutValueError("more than 256 states");
    std::vector<Animator::State> states;
    for (std::size_t i = 0; i < value.Size(); ++i) {
      LayoutValue item = value.At(i);
      item.ExpectObject();
      // Starts from the defaults of Animator::State, so an entry that leaves out "length" or
      // "loop" keeps them. Only "name" has to be given, which is checked once the members have
      // been read.
      Animator::State state;
      // Goes over the members the file really has instead of asking for the three known ones. That
      // is what lets a misspelled key be noticed, and it makes the order of the keys irrelevant.
      for (const auto& [key, member] : item.Members()) {
        if (key == "name") {
          state.name = member.AsString();
        } else if (key == "length") {
          state.length = member.AsFloat();
        } else if (key == "loop") {
          state.loop = member.AsBool();
        } else {
          // A wrong key stops the load instead of being dropped quietly. The index counts from
          // zero: "lenght" in the second entry reports "state 1: no member 'lenght' (name, length,
          // loop)". A new member needs a branch above and a place in this text.
          throw LayoutValueError("state " + std::to_string(i) + ": no member '" + key + "' (name, length, loop)");
        }
      }
      // Has to follow the member loop, since "name" may come last in the entry. A missing name and
      // an empty string end up the same here. The message uses the index because there is no name
      // to show; the next check can already quote the name.
      if (state.name.empty()) throw LayoutValueError("state " + std::to_string(i) + " has no name");
      // Zero is allowed and only values below it are refused: a length of -1 throws, while 0 is
      // passed on to AddState.
      if (state.length < 0) throw LayoutValueError("state '" + state.name + "' has a negative length");
      states.push_back(std::move(state));
    }
    LayoutPrepared<Animator> prepared;
    // The action owns the list and only reads it, so running it on several animators gives each
    // the same states, added in the order of the file. It needs nothing from the layout context,
    // which is why it can be a "now" action, unlike the templates of ListView.
    prepared.now = [states = std::move(states)](Animator& animator, LayoutContext&) {
      for (const auto& state : states) animator.AddState(state.name, state.length, state.loop);
    };
    return prepared;
  });
}

// "itemTemplates": {"Row": {"ref": "Viewport/Content/Row"}, ...}
LayoutProperty<ListView> ListViewTemplates() {
  // Each template refers to another object of the layout, so the work is split. The reader turns
  // every reference into a producer while the file is parsed, and the "later" action asks the
  // producers for the actual objects through the layout context. Malformed references thus fail at
  // parsing, before any list is touched.
  return LayoutProperty<ListView>("itemTemplates", [](const LayoutValue& value, LayoutParseContext& parse) {
    value.ExpectObject();
    // Holds producers and not objects, because no GameObject is available to the reader. The pairs
    // keep the order in which Members() gave them, and templates are added to the list in that
    // same order.
    std::vector<std::pair<std::string, LayoutProducer<GameObject*>>> templates;
    for (const auto& [name, reference] : value.Members()) {
      // The error from reading a reference does not say which template it belongs to, so the name
      // is put in front: a failure in "Row" is reported as "Row: " followed by the original
      // reason. Only LayoutValueError is caught; other exceptions pass through unchanged.
      try {
        templates.emplace_back(name, LayoutConvert<GameObject*>::Read(reference, parse));
      } catch (const LayoutValueError& e) {
        throw LayoutValueError(name + ": " + e.what());
      }
    }
    LayoutPrepared<ListView> prepared;
    // Must stay a "later" action. Calling the producers in "now" would ask for objects that other
    // parts of the layout supply, with no promise that they can be found yet.
    prepared.later = [templates = std::move(templates)](ListView& list, LayoutContext& context) {
      for (const auto& [name, produce] : templates)
        if (GameObject* object = produce(context)) list.AddItemTemplate(name, object);
    };
    return prepared;
  });
}

}  // namespace

// Ties each type name to its C++ type and to the settings a file may give. Nothing here runs by
// itself, so the function has to be called before a layout that uses these names is read. Settings
// come in three forms: LayoutField writes a member, LayoutSetter calls a method where the
// component must take part in the change, and LayoutEnumField accepts only the listed names.
// LayoutPropertyList joins lists written for base classes with the type's own.
void RegisterEngineLayoutTypes() {
  // The only registration with a third argument. It says how to get the component for an object,
  // here through RectTransform::Of. Rotation is the single number localEulerZ, so a file has no
  // way to give a turn about another axis.
  LayoutRegistry::Register<RectTransform>(
      "RectTransform",
      {LayoutField("anchorMin", &RectTransform::anchorMin), LayoutField("anchorMax", &RectTransform::anchorMax),
       LayoutField("pivot", &RectTransform::pivot), LayoutField("sizeDelta", &RectTransform::sizeDelta),
       LayoutField("anchoredPosition", &RectTransform::anchoredPosition),
       LayoutField("localScale", &RectTransform::localScale), LayoutField("localEulerZ", &RectTransform::localEulerZ)},
      [](GameObject& object) { return RectTransform::Of(&object); });

  // Both settings are separate members and are written independently: giving sortingOrder does not
  // switch overrideSorting on, so a file that needs both has to name both.
  LayoutRegistry::Register<Canvas>(
      "Canvas", {LayoutField("sortingOrder", &Canvas::sortingOrder), LayoutField("overrideSorting", &Canvas::overrideSorting)});
  LayoutRegistry::Register<CanvasScaler>("CanvasScaler",
                                         {LayoutField("referenceResolution", &CanvasScaler::referenceResolution),
                                          LayoutField("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)});
  // "interactable" is a plain member here, while the setting of the same name on a Button or
  // Slider goes through SetInteractable. The two belong to different components and can stand on
  // the same object without clashing.
  LayoutRegistry::Register<CanvasGroup>(
      "CanvasGroup",
      {LayoutField("alpha", &CanvasGroup::alpha), LayoutField("interactable", &CanvasGroup::interactable),
       LayoutField("blocksRaycasts", &CanvasGroup::blocksRaycasts),
       LayoutField("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)});

  // The shared Graphic settings come first, then those of Image. Of its own settings only
  // fillAmount goes through a method, SetFillAmount; the type, method, origin and direction of the
  // fill are plain writes listed before it.
  LayoutRegistry::Register<Image>(
      "Image", LayoutPropertyList<Image>(
                   GraphicProperties(),
                   std::vector<LayoutProperty<Image>>{
                       LayoutField("sprite", &Image::sprite),
                       // "type" names the component type itself.
                       LayoutEnumField("imageType", &Image::type,
                                       {{"Simple", Image::Type::Simple},
                                        {"Sliced", Image::Type::Sliced},
                                        {"Tiled", Image::Type::Tiled},
                                        {"Filled", Image::Type::Filled}}),
                       LayoutField("preserveAspect", &Image::preserveAspect),
                       LayoutField("fillCenter", &Image::fillCenter),
                       LayoutEnumField("fillMethod", &Image::fillMethod,
                                       {{"Horizontal", Image::FillMethod::Horizontal},
                                        {"Vertical", Image::FillMethod::Vertical},
                                        {"Radial90", Image::FillMethod::Radial90},
                                        {"Radial180", Image::FillMethod::Radial180},
                                        {"Radial360", Image::FillMethod::Radial360}}),
                       LayoutField("fillOrigin", &Image::fillOrigin),
                       LayoutField("fillClockwise", &Image::fillClockwise),
                       LayoutSetter<Image, float>("fillAmount", [](Image& image, float v) { image.SetFillAmount(v); }),
                       LayoutField("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier),
                       LayoutField("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold)}));

  // Takes a texture and a uvRect where Image takes a sprite, and has none of the type or fill
  // settings. From Graphic it still accepts color, raycastTarget and material.
  LayoutRegistry::Register<RawImage>(
      "RawImage", LayoutPropertyList<RawImage>(GraphicProperties(), std::vector<LayoutProperty<RawImage>>{
                                                                        LayoutField("texture", &RawImage::texture),
                                                                        LayoutField("uvRect", &RawImage::uvRect)}));

  // The label "Overflow" appears in both overflow tables but stands for values of two different
  // enums, so the tables cannot be merged. "Wrap" is valid only for horizontalOverflow and
  // "Truncate" only for verticalOverflow.
  LayoutRegistry::Register<Text>(
      "Text",
      LayoutPropertyList<Text>(
          GraphicProperties(),
          std::vector<LayoutProperty<Text>>{
              LayoutField("text", &Text::text), LayoutField("font", &Text::font),
              LayoutField("fontSize", &Text::fontSize),
              LayoutEnumField("fontStyle", &Text::fontStyle,
                              {{"Normal", FontStyle::Normal},
                               {"Bold", FontStyle::Bold},
                               {"Italic", FontStyle::Italic},
                               {"BoldAndItalic", FontStyle::BoldAndItalic}}),
              LayoutEnumField("alignment", &Text::alignment, AnchorNames()),
              LayoutEnumField("horizontalOverflow", &Text::horizontalOverflow,
                              {{"Wrap", Text::HorizontalWrapMode::Wrap},
                               {"Overflow", Text::HorizontalWrapMode::Overflow}}),
              LayoutEnumField("verticalOverflow", &Text::verticalOverflow,
                              {{"Truncate", Text::VerticalWrapMode::Truncate},
                               {"Overflow", Text::VerticalWrapMode::Overflow}}),
              LayoutField("resizeTextForBestFit", &Text::resizeTextForBestFit),
              LayoutField("resizeTextMinSize", &Text::resizeTextMinSize),
              LayoutField("resizeTextMaxSize", &Text::resizeTextMaxSize),
              LayoutField("lineSpacing", &Text::lineSpacing), LayoutField("supportRichText", &Text::supportRichText),
              LayoutField("visualOrder", &Text::visualOrder)}));

  // Has no settings beyond the Selectable ones. LayoutPropertyList is still needed, because that
  // list is written for Selectable and has to be turned into one for Button.
  LayoutRegistry::Register<Button>("Button", LayoutPropertyList<Button>(SelectableProperties()));

  // isOn uses the WithoutNotify setter, so that a state given by a file is not announced as if the
  // user had clicked. The group is handed to SetGroup and not stored directly, which lets the
  // toggle handle joining it.
  LayoutRegistry::Register<Toggle>(
      "Toggle", LayoutPropertyList<Toggle>(
                    SelectableProperties(),
                    std::vector<LayoutProperty<Toggle>>{
                        LayoutField("graphic", &Toggle::graphic),
                        LayoutSetter<Toggle, bool>("isOn", [](Toggle& t, bool on) { t.SetIsOnWithoutNotify(on); }),
                        LayoutSetter<Toggle, ToggleGroup*>("group", [](Toggle& t, ToggleGroup* g) { t.SetGroup(g); })}));
  // Has no list of toggles, because membership is given from the other side: each Toggle names its
  // group through "group".
  LayoutRegistry::Register<ToggleGroup>("ToggleGroup", {LayoutField("allowSwitchOff", &ToggleGroup::allowSwitchOff)});

  // The order matters. The value is listed after minValue, maxValue and wholeNumbers, so it is set
  // against the range the file asks for and not the default one. With a range of 0 to 10 and a
  // value of 7, setting 7 first would meet whatever range the class starts with. A new setting
  // that limits the value belongs above it.
  LayoutRegistry::Register<Slider>(
      "Slider",
      LayoutPropertyList<Slider>(
          SelectableProperties(),
          std::vector<LayoutProperty<Slider>>{
              LayoutField("fillRect", &Slider::fillRect), LayoutField("handleRect", &Slider::handleRect),
              LayoutEnumField("direction", &Slider::direction,
                              {{"LeftToRight", Slider::Direction::LeftToRight},
                               {"RightToLeft", Slider::Direction::RightToLeft},
                               {"BottomToTop", Slider::Direction::BottomToTop},
                               {"TopToBottom", Slider::Direction::TopToBottom}}),
              LayoutSetter<Slider, float>("minValue", [](Slider& s, float v) { s.SetMinValue(v); }),
              LayoutSetter<Slider, float>("maxValue", [](Slider& s, float v) { s.SetMaxValue(v); }),
              LayoutSetter<Slider, bool>("wholeNumbers", [](Slider& s, bool v) { s.SetWholeNumbers(v); }),
              LayoutSetter<Slider, float>("value", [](Slider& s, float v) { s.SetValueWithoutNotify(v); })}));

  // Anything that restricts the text, such as characterLimit or contentType, has to stay above
  // "text" in this list. The text itself goes through the WithoutNotify setter, so filling the
  // field from a file is not reported as typing.
  LayoutRegistry::Register<InputField>(
      "InputField",
      LayoutPropertyList<InputField>(
          SelectableProperties(),
          std::vector<LayoutProperty<InputField>>{
              LayoutField("textComponent", &InputField::textComponent),
              LayoutField("placeholder", &InputField::placeholder),
              LayoutEnumField("contentType", &InputField::contentType,
                              {{"Standard", InputField::ContentType::Standard},
                               {"Autocorrected", InputField::ContentType::Autocorrected},
                               {"IntegerNumber", InputField::ContentType::IntegerNumber},
                               {"DecimalNumber", InputField::ContentType::DecimalNumber},
                               {"Alphanumeric", InputField::ContentType::Alphanumeric},
                               {"Name", InputField::ContentType::Name},
                               {"EmailAddress", InputField::ContentType::EmailAddress},
                               {"Password", InputField::ContentType::Password},
                               {"Pin", InputField::ContentType::Pin}}),
              LayoutEnumField("lineType", &InputField::lineType,
                              {{"SingleLine", InputField::LineType::SingleLine},
                               {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
                               {"MultiLineNewline", InputField::LineType::MultiLineNewline}}),
              LayoutField("characterLimit", &InputField::characterLimit),
              LayoutField("readOnly", &InputField::readOnly),
              // Last, so the limit and the content type apply to it.
              LayoutSetter<InputField, std::string>("text",
                                                    [](InputField& f, std::string t) { f.SetTextWithoutNotify(t); })}));

  // Gives the two parts, content and viewport, and the way scrolling behaves. No setting holds a
  // scroll position, so a file cannot choose where the view starts through this list.
  LayoutRegistry::Register<ScrollRect>(
      "ScrollRect",
      {LayoutField("content", &ScrollRect::content), LayoutField("viewport", &ScrollRect::viewport),
       LayoutField("horizontal", &ScrollRect::horizontal), LayoutField("vertical", &ScrollRect::vertical),
       LayoutEnumField("movementType", &ScrollRect::movementType,
                       {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                        {"Elastic", ScrollRect::MovementType::Elastic},
                        {"Clamped", ScrollRect::MovementType::Clamped}}),
       LayoutField("elasticity", &ScrollRect::elasticity), LayoutField("inertia", &ScrollRect::inertia),
       LayoutField("decelerationRate", &ScrollRect::decelerationRate),
       LayoutField("scrollSensitivity", &ScrollRect::scrollSensitivity)});

  // A file gives the direction, the measures and the templates, but no items; nothing in this list
  // sets a count or any data. The templates come last and are added by a "later" action, so the
  // plain members do not depend on them.
  LayoutRegistry::Register<ListView>(
      "ListView", {LayoutEnumField("orientation", &ListView::orientation,
                                   {{"TopToBottom", ListView::Orientation::TopToBottom},
                                    {"LeftToRight", ListView::Orientation::LeftToRight}}),
                   LayoutField("itemSize", &ListView::itemSize), LayoutField("spacing", &ListView::spacing),
                   LayoutField("paddingStart", &ListView::paddingStart), LayoutField("paddingEnd", &ListView::paddingEnd),
                   LayoutField("margin", &ListView::margin), ListViewTemplates()});
  // Registered with a name and no settings. Without this line a layout could not name the type at
  // all, even though there is nothing to set on it.
  LayoutRegistry::Register<ListViewItem>("ListViewItem");

  // Joins lists from two levels of base class: padding and childAlignment from LayoutGroup, then
  // the linear settings. The vertical group below uses the same two lists, so both types accept
  // exactly the same settings.
  LayoutRegistry::Register<HorizontalLayoutGroup>(
      "HorizontalLayoutGroup", LayoutPropertyList<HorizontalLayoutGroup>(LayoutGroupProperties(), LinearGroupProperties()));
  LayoutRegistry::Register<VerticalLayoutGroup>(
      "VerticalLayoutGroup", LayoutPropertyList<VerticalLayoutGroup>(LayoutGroupProperties(), LinearGroupProperties()));
  // Combines only the LayoutGroup list with its own settings, so the childForceExpand and
  // childControl switches of the linear groups are not accepted. constraintCount is separate from
  // constraint, and a file that picks FixedColumnCount gives the number of columns there.
  LayoutRegistry::Register<GridLayoutGroup>(
      "GridLayoutGroup",
      LayoutPropertyList<GridLayoutGroup>(
          LayoutGroupProperties(),
          std::vector<LayoutProperty<GridLayoutGroup>>{
              LayoutField("cellSize", &GridLayoutGroup::cellSize), LayoutField("spacing", &GridLayoutGroup::spacing),
              LayoutEnumField("startCorner", &GridLayoutGroup::startCorner,
                              {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                               {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                               {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                               {"LowerRight", GridLayoutGroup::Corner::LowerRight}}),
              LayoutEnumField("startAxis", &GridLayoutGroup::startAxis,
                              {{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                               {"Vertical", GridLayoutGroup::Axis::Vertical}}),
              LayoutEnumField("constraint", &GridLayoutGroup::constraint,
                              {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                               {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                               {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}}),
              LayoutField("constraintCount", &GridLayoutGroup::constraintCount)}));

  LayoutRegistry::Register<LayoutElement>(
      "LayoutElement",
      {LayoutField("ignoreLayout", &LayoutElement::ignoreLayout), LayoutField("minWidth", &LayoutElement::minWidth),
       LayoutField("minHeight", &LayoutElement::minHeight), LayoutField("preferredWidth", &LayoutElement::preferredWidth),
       LayoutField("preferredHeight", &LayoutElement::preferredHeight),
       LayoutField("flexibleWidth", &LayoutElement::flexibleWidth),
       LayoutField("flexibleHeight", &LayoutElement::flexibleHeight),
       LayoutField("layoutPriority", &LayoutElement::layoutPriority)});
  // Shared by both axes, so horizontalFit and verticalFit accept the same three names while each
  // is still set on its own.
  const std::vector<std::pair<std::string, ContentSizeFitter::FitMode>> fitModes = {
      {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
      {"MinSize", ContentSizeFitter::FitMode::MinSize},
      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}};
  LayoutRegistry::Register<ContentSizeFitter>(
      "ContentSizeFitter", {LayoutEnumField("horizontalFit", &ContentSizeFitter::horizontalFit, fitModes),
                            LayoutEnumField("verticalFit", &ContentSizeFitter::verticalFit, fitModes)});
  // The mode and the ratio are independent writes: giving aspectRatio alone does not choose a
  // mode, so a file normally names both.
  LayoutRegistry::Register<AspectRatioFitter>(
      "AspectRatioFitter",
      {LayoutEnumField("aspectMode", &AspectRatioFitter::aspectMode,
                       {{"None", AspectRatioFitter::AspectMode::None},
                        {"WidthControlsHeight", AspectRatioFitter::AspectMode::WidthControlsHeight},
                        {"HeightControlsWidth", AspectRatioFitter::AspectMode::HeightControlsWidth},
                        {"FitInParent", AspectRatioFitter::AspectMode::FitInParent},
                        {"EnvelopeParent", AspectRatioFitter::AspectMode::EnvelopeParent}}),
       LayoutField("aspectRatio", &AspectRatioFitter::aspectRatio)});

  LayoutRegistry::Register<Mask>("Mask", {LayoutField("showMaskGraphic", &Mask::showMaskGraphic)});
  // This padding is read as one value by LayoutField, unlike the padding of the layout groups,
  // which is an object with four named sides. The two forms cannot be swapped in a file.
  LayoutRegistry::Register<RectMask2D>("RectMask2D", {LayoutField("padding", &RectMask2D::padding)});

  // Speed and useUnscaledTime are plain members, while "states" needs the reader above because it
  // is a list that must go through AddState one entry at a time.
  LayoutRegistry::Register<Animator>("Animator", {LayoutField("speed", &Animator::speed),
                                                  LayoutField("useUnscaledTime", &Animator::useUnscaledTime),
                                                  AnimatorStates()});
  // Only playback can be set here: how long, whether it repeats, when it starts and on which
  // clock. No setting in the list describes the particles themselves.
  LayoutRegistry::Register<ParticleSystem>(
      "ParticleSystem",
      {LayoutField("duration", &ParticleSystem::duration), LayoutField("loop", &ParticleSystem::loop),
       LayoutField("playOnAwake", &ParticleSystem::playOnAwake),
       LayoutField("simulationSpeed", &ParticleSystem::simulationSpeed),
       LayoutField("useUnscaledTime", &ParticleSystem::useUnscaledTime)});
}

}  // namespace engine
