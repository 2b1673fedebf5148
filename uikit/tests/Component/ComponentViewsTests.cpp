// [ComponentViews] the declarative views built from their records through the kit's templates:
// button colours, badge, gaps and parts, the part's width limit, text-area lines, toggles and the
// loader's misses.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "uikit/Common/UIDefine.h"
#include "uikit/Component/ComponentBuilders.h"
#include "uikit/Component/ComponentViews.h"
#include "uikit/Root/MavoUIProp.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

constexpr const char* kButton = "mavo_ui/component/prefab/mavo_component_button";
constexpr const char* kPart = "mavo_ui/component/prefab/mavo_component_button_part";
constexpr const char* kTextArea = "mavo_ui/component/prefab/mavo_component_text_area";
constexpr const char* kToggle = "mavo_ui/component/prefab/mavo_component_toggle";
constexpr const char* kAtlas = "mavo_ui/component/atlas/atlas_component";

// Supplies a phone-sized parent and records that already name their template, so a test sets just
// the fields it is about.
class ComponentViewsTest : public testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root = engine::RectTransform::Of(engine::GameObject::Create("root"));
    root->sizeDelta = {1080, 2340};
  }
  void TearDown() override {
    // Both flags belong to a process-wide object and would otherwise carry over into later tests.
    MavoUIProp::Instance().SetIsRtl(false);
    MavoUIProp::Instance().SetIsDebug(false);
    KitTest::TearDown();
  }
  // The width passed here is the limit for the whole part, icon and gap included, not just for the
  // text.
  static PropsRef<ButtonPartProps> Part(std::string text, float width, int fontSize = 60) {
    auto part = std::make_shared<ButtonPartProps>();
    part->PrefabPath = kPart;
    part->Text = std::make_shared<TextProps>();
    part->Text->Text = std::move(text);
    part->Text->Width = width;
    part->Text->Height = 120;
    part->Text->FontSize = fontSize;
    part->Text->FontColor = ColorProps::white();
    return part;
  }
  // Has no colours, parts, badge or handler, so a test sees what the builder does about missing
  // ones.
  static PropsRef<ButtonProps> Button(ButtonStyle style = ButtonStyle::None) {
    auto button = std::make_shared<ButtonProps>();
    button->PrefabPath = kButton;
    button->Width = 640;
    button->Height = 188;
    button->Style = style;
    return button;
  }
  static float Width(engine::Component* c) { return engine::RectTransform::Of(c->GetGameObject())->Size().x; }
  // Names come in child order, which is the order in which the layout places them.
  static std::vector<std::string> ChildNames(engine::RectTransform* rect) {
    std::vector<std::string> names;
    for (engine::GameObject* child : rect->GetGameObject()->Children()) names.push_back(child->Name());
    return names;
  }
  engine::RectTransform* root = nullptr;
};

// Missing colours give transparent images and a missing badge path gives no badge. Both are logged
// and the button is still built.
TEST_F(ComponentViewsTest, ButtonColoursDefaultToTransparentAndNoBadgeWithoutItsPath) {
  // The capture has to exist before the build, as the lines it looks for are written while the
  // button is put together.
  engine::LogCapture log;
  auto props = Button();
  props->FirstPart = Part("Go", 400);
  UIButton* bare = ButtonBuilder(root, props).GetButton();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->backgroundImage->color.a, 0);
  EXPECT_EQ(bare->outlineImage->color.a, 0);
  // The unset badge path leads to this line; the unset colours lead to the next one.
  EXPECT_TRUE(log.Contains("GameObjectBuilder prefabPath is null"));
  EXPECT_TRUE(log.Contains("ColorBuilder props is null"));
  EXPECT_EQ(Width(bare), 640);
  EXPECT_EQ(bare->FirstButtonPart()->GetGameObject()->Parent(), bare->nodeRect->GetGameObject());

  props = Button();
  props->BackgroundColor = std::make_shared<ColorProps>(0.2f, 0.4f, 0.6f, 1);
  props->OutlineWidth = 6;
  props->CornerMarkPrefabPath = kToggle;  // any template serves as a badge
  props->CornerMarkPos = std::make_shared<Vector2Props>(300, 80);
  UIButton* filled = ButtonBuilder(root, props).GetButton();
  EXPECT_FLOAT_EQ(filled->backgroundImage->color.b, 0.6f);
  // The outline sticks out by its width on both sides: 640 + 2 * 6 = 652 and 188 + 2 * 6 = 200.
  EXPECT_EQ(engine::RectTransform::Of(filled->outlineImage->GetGameObject())->Size(), (engine::Vector2{652, 200}));
  // An instance carries its template's name with "(Clone)" added, so the badge is searched for
  // under that name.
  engine::GameObject* badge = filled->rectTransform->GetGameObject()->FindDeep("mavo_component_toggle(Clone)");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(engine::RectTransform::Of(badge)->anchoredPosition, (engine::Vector2{300, 80}));
}

// A left margin becomes a gap object in a double column and a top margin becomes one in a double
// row. A margin across the style's direction is ignored.
TEST_F(ComponentViewsTest, GapsGoBeforeThePartsTheirStyleSpacesOnly) {
  struct Case {
    ButtonStyle style;
    float marginLeft, marginTop;
    // The gap, if there is one, comes first, since it has to push the part away from the edge.
    std::vector<std::string> expected;
  } cases[] = {
      {ButtonStyle::DoubleColumn, 20, 0, {"horizontal_gap", "mavo_component_button_part(Clone)"}},
      {ButtonStyle::DoubleRow, 20, 0, {"mavo_component_button_part(Clone)"}},
      {ButtonStyle::DoubleRow, 0, 16, {"vertical_gap", "mavo_component_button_part(Clone)"}},
      {ButtonStyle::DoubleColumn, 0, 16, {"mavo_component_button_part(Clone)"}},
  };
  for (const Case& c : cases) {
    auto props = Button(c.style);
    props->FirstPart = Part("A", 300);
    props->FirstPart->MarginLeft = c.marginLeft;
    props->FirstPart->MarginTop = c.marginTop;
    UIButton* button = ButtonBuilder(root, props).GetButton();
    EXPECT_EQ(ChildNames(button->nodeRect.Get()), c.expected) << static_cast<int>(c.style);
    // Two names mean a gap was made. Its size along the layout direction must equal the margin: 20
    // wide in the column, 16 high in the row.
    if (c.expected.size() == 2) {
      auto* gap = button->nodeRect->GetGameObject()->Children()[0];
      const engine::Vector2 size = engine::RectTransform::Of(gap)->Size();
      if (c.style == ButtonStyle::DoubleRow) EXPECT_EQ(size.y, c.marginTop);
      else EXPECT_EQ(size.x, c.marginLeft);
    }
    EXPECT_EQ(button->CalculatedWidth(), 640) << "gaps leave the button's size";
  }
}

// The button looks up the handler in its record on each click, so a handler set or replaced after
// the build still takes effect.
TEST_F(ComponentViewsTest, ClickRunsTheHandlerTheRecordHoldsAtClickTime) {
  auto props = Button();
  props->FirstPart = Part("Go", 400);
  UIButton* button = ButtonBuilder(root, props).GetButton();
  button->button->onClick.Invoke();  // no handler yet: nothing
  int clicks = 0;
  // Set on the caller's record after the build. It works because the button keeps that record and
  // not a copy.
  props->ButtonHandler = [&] { ++clicks; };
  button->button->onClick.Invoke();
  button->button->onClick.Invoke();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(button->GetGameObject()->IsDestroyed()) << "a button closes nothing by itself";
}

// A part adds up icon, gap and text. If the sum is over the limit, it is drawn smaller by limit /
// sum, while CalculatedWidth keeps reporting the full sum.
TEST_F(ComponentViewsTest, PartWiderThanItsTextWidthIsScaledDownKeepingItsUnscaledSum) {
  // The limit is far beyond what this text needs, so the part shows its natural width, which the
  // limited cases below are measured against.
  auto wide = Part("Button", 10000);
  wide->IconImage = std::make_shared<SpriteSrc>(kAtlas, "ic_ad");
  wide->IconWidth = wide->IconHeight = 100;
  wide->GapWidth = 24;
  UIButtonPart* natural = ButtonPartBuilder(root, wide.get()).GetButtonPart();
  ASSERT_NE(natural, nullptr);
  const float sum = natural->CalculatedWidth();
  // Icon and gap alone make 100 + 24 = 124; anything above that is the text's own width.
  ASSERT_GT(sum, 124);
  EXPECT_FLOAT_EQ(Width(natural), sum) << "no limit reached: drawn at its own width";

  // The first limit gives a factor of 0.8, so the icon shrinks from 100 to 80. A limit of 0 is
  // taken literally and shrinks the part to nothing; it doesn't mean "no limit".
  for (float limit : {sum * 0.8f, 0.0f}) {
    auto limited = Part("Button", limit);
    limited->IconImage = wide->IconImage;
    limited->IconWidth = limited->IconHeight = 100;
    limited->GapWidth = 24;
    UIButtonPart* part = ButtonPartBuilder(root, limited.get()).GetButtonPart();
    const float factor = limit / sum;
    EXPECT_FLOAT_EQ(part->CalculatedWidth(), sum) << limit;
    EXPECT_NEAR(Width(part), limit, 0.01f);
    // The icon shrinks through its size but the text through its scale, so the text's font size
    // stays as set.
    EXPECT_NEAR(engine::RectTransform::Of(part->icon->GetGameObject())->Size().x, 100 * factor, 0.01f);
    EXPECT_NEAR(engine::RectTransform::Of(part->text->GetGameObject())->localScale.x, factor, 0.0001f);
    // The height isn't scaled along with the width.
    EXPECT_EQ(part->CalculatedHeight(), 120);
  }
}

// Unlike a text area, a part passes a font size of 0 straight to the text and doesn't fall back to
// the template's size.
TEST_F(ComponentViewsTest, PartWithoutIconHidesItAndTakesItsFontSizeAsGiven) {
  UIButtonPart* part = ButtonPartBuilder(root, Part("Go", 400, 0).get()).GetButtonPart();
  ASSERT_NE(part, nullptr);
  EXPECT_FALSE(part->icon->GetGameObject()->ActiveSelf());
  EXPECT_EQ(part->text->fontSize, 0);
  EXPECT_EQ(part->text->text, "Go");
}

// Both directions are built, so the flag has to be written for each part and not just switched on
// once.
TEST_F(ComponentViewsTest, RightToLeftReversesAPartsIconGapAndText) {
  for (bool rtl : {false, true}) {
    MavoUIProp::Instance().SetIsRtl(rtl);
    UIButtonPart* part = ButtonPartBuilder(root, Part("Go", 400).get()).GetButtonPart();
    EXPECT_EQ(part->nodeHorizontalLayoutGroup->reverseArrangement, rtl);
  }
}

// The height is the number of lines times the line height, capped at MaxLines. Text that needs
// more lines is made to fit by shrinking the font.
TEST_F(ComponentViewsTest, TextAreaHeightFollowsItsLinesUpToMaxLines) {
  auto area = [&](std::string text, int fontSize) {
    // The record is a local that dies when the lambda returns, so the checks below read just what
    // the view itself holds.
    TextAreaProps props;
    props.PrefabPath = kTextArea;
    props.Text = std::move(text);
    props.FontSize = fontSize;
    props.LineSpacing = 1;
    props.LineHeight = 85;
    props.MaxLines = 2;
    props.FontColor = ColorProps::black();
    return TextAreaBuilder(root, &props).GetTitleArea();
  };
  UITextArea* shortArea = area("Main Title", 70);
  ASSERT_NE(shortArea, nullptr);
  EXPECT_EQ(shortArea->CalculatedHeight(), 85);
  // One line fits within two, so the font keeps its size.
  EXPECT_FALSE(shortArea->text->resizeTextForBestFit);

  std::string longText;
  while (longText.size() < 200) longText += "a long title that wraps ";
  UITextArea* longArea = area(longText, 70);
  // Over 200 characters need more than two lines, so the height stops at 2 * 85 = 170.
  EXPECT_EQ(longArea->CalculatedHeight(), 170);
  EXPECT_TRUE(longArea->text->resizeTextForBestFit);
  // The requested size becomes the upper bound for the shrinking, so fitted text never grows
  // beyond 70.
  EXPECT_EQ(longArea->text->resizeTextMaxSize, 70);
  EXPECT_EQ(longArea->CalculatedWidth(), 840);

  EXPECT_EQ(area("x", 0)->text->fontSize, 52) << "size 0 keeps the template's";
}

// The debug colours replace the transparent background these records would otherwise get.
TEST_F(ComponentViewsTest, DebugModePaintsButtonAndTextAreaBackgrounds) {
  // The flag is read during the build, so it has to be set first.
  MavoUIProp::Instance().SetIsDebug(true);
  auto props = Button();
  props->FirstPart = Part("Go", 400);
  EXPECT_EQ(ButtonBuilder(root, props).GetButton()->backgroundImage->color, DebugModeConstants::BUTTON_BACKGROUND_COLOR);
  TextAreaProps area;
  area.PrefabPath = kTextArea;
  area.Text = "t";
  EXPECT_EQ(TextAreaBuilder(root, &area).GetTitleArea()->backgroundImage->color, DebugModeConstants::TITLE_BACKGROUND_COLOR);
}

// The callback runs before the new value is stored: a handler gets true as its argument while
// Value() still says false. Handlers must rely on the argument.
TEST_F(ComponentViewsTest, ToggleReportsChangesBeforeStoringThem) {
  ToggleProps props;
  props.PrefabPath = kToggle;
  props.Width = 200;
  props.Height = 100;
  UIToggle* toggle = ToggleBuilder(root, &props).GetToggle();
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->rectTransform->Size(), (engine::Vector2{200, 100}));
  EXPECT_EQ(toggle->btnTrigger->GetGameObject()->GetComponent<engine::Image>()->color.a, 0) << "trigger hidden";
  std::vector<std::pair<bool, bool>> calls;  // (value given, Value inside the callback)
  toggle->OnValueChanged = [&](bool v) { calls.emplace_back(v, toggle->Value()); };
  // The toggle is already off, so this raises nothing.
  toggle->SetValue(false);
  EXPECT_TRUE(calls.empty());
  toggle->btnTrigger->onClick.Invoke();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(true, false));
  EXPECT_TRUE(toggle->Value());
  EXPECT_TRUE(toggle->objectOn->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(toggle->objectOff->GetGameObject()->ActiveSelf());
}

// A missing template or component gives null and a log line, and a builder handed nothing gives a
// neutral result: a transparent colour, a zero vector or null.
TEST_F(ComponentViewsTest, LoaderMissesAndBuilderLogLines) {
  engine::LogCapture log;
  ButtonProps wrongTemplate;
  wrongTemplate.PrefabPath = kToggle;
  // The toggle template loads but has no UIButton on it, so the loader creates the instance and
  // then finds nothing to return.
  EXPECT_EQ(UIComponentLoader::Load<UIButton>(root, &wrongTemplate), nullptr);
  EXPECT_TRUE(log.Contains("TComp Load component is null PrefabPath: " + std::string(kToggle) + ", TComp:mavo::ui::UIButton"));
  EXPECT_EQ(root->GetGameObject()->Children().size(), 1u) << "the instance stays under the parent";
  ButtonProps missing;
  missing.PrefabPath = "mavo_ui/component/prefab/none";
  // The child count was checked before this call; here there is no template, so the failure comes
  // before any instance is made.
  EXPECT_EQ(UIComponentLoader::Load<UIButton>(root, &missing), nullptr);

  EXPECT_EQ(ColorBuilder(nullptr).GetColor(), (engine::Color{0, 0, 0, 0}));
  EXPECT_EQ(Vector2Builder(nullptr).GetVector2(), (engine::Vector2{0, 0}));
  EXPECT_EQ(SpriteBuilder(nullptr).GetSprite(), nullptr);
  EXPECT_EQ(FontBuilder(nullptr).GetFont(), nullptr);
  // The path is set but leads to no template, which is logged differently from a path that is
  // null.
  const std::string none = "mavo_ui/none";
  EXPECT_EQ(GameObjectBuilder(&none, root).GetGameObject(), nullptr);
  for (const char* line : {"SpriteBuilder props is null", "FontBuilder FontBuilder fontKey is null",
                           "GameObjectBuilder prefab is null prefabPath: mavo_ui/none"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

}  // namespace
}  // namespace mavo::ui
