// [SettingsRows] right-to-left mirroring from the recorded positions, label insets, rows that
// grow with their label, headers per screen class, switches, and whether the list scrolls.
#include <gtest/gtest.h>

#include "engine/ui/ScrollRect.h"
#include "uikit/Settings/UISettingsPage.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

using engine::GameObject;
using engine::RectTransform;
using SettingsRowsTest = testing::KitTest;

// Gives the child an anchored position, the value that ResortChildren records and rewrites. The y
// defaults to 0 because most callers only care about horizontal placement.
engine::RectTransform* Child(GameObject* parent, const char* name, float x, float y = 0) {
  RectTransform* rect = RectTransform::Of(GameObject::Create(name, parent));
  rect->anchoredPosition = {x, y};
  return rect;
}

// A row whose label stretches across it, as the templates author it.
template <class Row>
Row* MakeRow(bool withIcon, float labelHeight = 60) {
  GameObject* object = GameObject::Create("Row");
  RectTransform::Of(object)->sizeDelta = {1000, 160};
  // The row stays inactive until its references are filled in, so whatever it does on activation
  // finds the icon, label and background already there. The same order is used wherever a test
  // builds a component by hand.
  object->SetActive(false);
  // Without an icon node the row's _iconTrans stays unset. That is a different case from a node
  // that exists while SetIsShowIcon(false) hides it, and the inset test covers both.
  RectTransform* icon = withIcon ? Child(object, "Icon", -420) : nullptr;
  RectTransform* label = Child(object, "Label", 0);
  // The horizontal anchors span the row, so a sizeDelta.x of 0 means the full 1000 width and
  // offsetMin.x and offsetMax.x are the insets from each edge. Vertically both anchors sit at 0.5,
  // which makes sizeDelta.y the plain height.
  label->anchorMin = {0, 0.5f};
  label->anchorMax = {1, 0.5f};
  label->sizeDelta = {0, labelHeight};
  auto* text = label->GetGameObject()->AddComponent<engine::Text>();
  RectTransform* background = Child(object, "Background", 0);
  auto* row = object->AddComponent<Row>();
  if (icon) row->_iconTrans = engine::Ref<RectTransform>(icon);
  row->_txtDesc = engine::Ref<engine::Text>(text);
  row->_backgroundRectTransform = engine::Ref<RectTransform>(background);
  object->SetActive(true);
  return row;
}

// The offset pushes a child away from the centre and dir then sets the side, with y untouched. For
// dir -1 and offset 40, x -300 grows to -340 and flips to 340, while 250 grows to 290 and flips to
// -290.
TEST_F(SettingsRowsTest, MirroringRecomputesFromTheRecordedPositions) {
  GameObject* object = GameObject::Create("Row");
  object->SetActive(false);
  RectTransform* a = Child(object, "A", -300, 12);
  RectTransform* b = Child(object, "B", 250, -7);
  auto* row = object->AddComponent<UISettingItemBase>();
  object->SetActive(true);
  // Created after activation, so it is not among the recorded children and must stay at 500
  // through every case below.
  RectTransform* late = Child(object, "Late", 500);

  struct Case {
    int dir, offset;
    float ax, bx;
  };
  // The cases run on one row, so each would inherit the last result if positions were accumulated.
  // The repeated {-1, 0} would then flip back to -300 and 250, and the final {1, 0} has to restore
  // the authored places.
  const Case cases[] = {{-1, 40, 340, -290}, {1, 40, -340, 290}, {-1, 0, 300, -250}, {-1, 0, 300, -250}, {1, 0, -300, 250}};
  for (const Case& c : cases) {
    row->ResortChildren(c.dir, c.offset);
    EXPECT_EQ(a->anchoredPosition, (engine::Vector2{c.ax, 12})) << c.dir << "/" << c.offset;
    EXPECT_EQ(b->anchoredPosition, (engine::Vector2{c.bx, -7})) << c.dir << "/" << c.offset;
  }
  EXPECT_EQ(late->anchoredPosition.x, 500) << "children added later are never moved";

  // A dir of 0 takes the row's own direction.
  row->SetIsRTLLayout(true);
  row->ResortChildren(0, 0);
  EXPECT_EQ(a->anchoredPosition.x, 300);
}

// The icon inset applies only when the node exists and is wanted: 152 on the reading side instead
// of 69, with 198 kept free on the other side. Right to left swaps the two insets and negates
// them, so 69/-198 becomes 198/-69. The label is therefore equally wide in both directions, 1000 -
// 152 - 198 = 650 with an icon and 733 without.
TEST_F(SettingsRowsTest, LabelInsetsFollowIconAndDirection) {
  struct Case {
    bool iconNode, iconWanted, rtl;
    float left, right;
    engine::TextAnchor alignment;
  };
  const Case cases[] = {
      {false, true, false, 69, -198, engine::TextAnchor::MiddleLeft},
      {true, true, false, 152, -198, engine::TextAnchor::MiddleLeft},
      {true, false, false, 69, -198, engine::TextAnchor::MiddleLeft},
      {false, true, true, 198, -69, engine::TextAnchor::MiddleRight},
      {true, true, true, 198, -152, engine::TextAnchor::MiddleRight},
  };
  for (const Case& c : cases) {
    // A new row per case, so no inset or alignment carries over from the previous direction.
    auto* row = MakeRow<UISettingsItem>(c.iconNode);
    row->SetIsShowIcon(c.iconWanted);
    row->SetIsRTLLayout(c.rtl);
    row->UpdateLayout();
    RectTransform* label = RectTransform::Of(row->GetTextDescObj());
    EXPECT_EQ(label->offsetMin().x, c.left) << c.iconNode << c.iconWanted << c.rtl;
    EXPECT_EQ(label->offsetMax().x, c.right) << c.iconNode << c.iconWanted << c.rtl;
    EXPECT_EQ(row->_txtDesc->alignment, c.alignment);
    EXPECT_EQ(RectTransform::Of(row->GetTextDescObj())->Size().y, 60) << "vertical offsets stay";
  }
}

// A label 60 high makes the background and the button 197 high, more than the 160 the row was
// authored with. The button is also moved from (30, 20) to the centre, and the arrow is mirrored
// through a negative x scale rather than by rotation.
TEST_F(SettingsRowsTest, NavigationRowGrowsWithItsLabelAndFlipsItsArrow) {
  auto* row = MakeRow<UISettingsItem>(true, 60);
  RectTransform* arrow = Child(row->GetGameObject(), "Arrow", 450);
  RectTransform* button = Child(row->GetGameObject(), "Button", 30, 20);
  // These two references are set after MakeRow has activated the row, so the row has to look them
  // up when it is laid out and not only once on activation.
  row->_arrowTrans = engine::Ref<RectTransform>(arrow);
  row->_btnBackground = engine::Ref<RectTransform>(button);
  row->SetIsRTLLayout(true);
  row->UpdateLayout();
  EXPECT_EQ(row->_backgroundRectTransform->Size().y, 197);
  EXPECT_EQ(button->Size().y, 197);
  EXPECT_EQ(button->anchoredPosition, (engine::Vector2{0, 0}));
  EXPECT_EQ(arrow->localScale.x, -1);
}

// Both offsets take the same value, which moves the label without changing its width: 40 to the
// right when reading left to right, 40 to the left otherwise. On the 1536 x 2048 screen the shift
// is 0 in both directions.
TEST_F(SettingsRowsTest, HeaderShiftsAwayFromTheReadingEdgeOnPhonesOnly) {
  struct Case {
    int width, height;
    bool rtl;
    float offset;
  };
  const Case cases[] = {{1080, 2340, false, 40}, {1080, 2340, true, -40}, {1536, 2048, false, 0}, {1536, 2048, true, 0}};
  for (const Case& c : cases) {
    // The screen is set before the header exists, so the result holds whether the screen class is
    // read on creation or during layout.
    SetScreen(c.width, c.height);
    auto* header = MakeRow<UISettingsSpliter>(false);
    header->SetIsRTLLayout(c.rtl);
    header->UpdateLayout();
    RectTransform* label = RectTransform::Of(header->GetTextDescObj());
    EXPECT_EQ(label->anchorMin.x, 0);
    EXPECT_EQ(label->anchorMax.x, 1);
    EXPECT_EQ(label->offsetMin().x, c.offset) << c.width << " rtl " << c.rtl;
    EXPECT_EQ(label->offsetMax().x, c.offset) << c.width << " rtl " << c.rtl;
  }
}

// A null parent makes a root object and a null group leaves the toggle on its own. The group is
// assigned before activation because no test registers a toggle with its group by hand.
UISettingsToggle* MakeToggle(GameObject* parent, GToggleGroup* group) {
  GameObject* object = GameObject::Create("Toggle", parent);
  object->SetActive(false);
  GameObject* on = GameObject::Create("On", object);
  GameObject* off = GameObject::Create("Off", object);
  auto* toggle = object->AddComponent<UISettingsToggle>();
  toggle->_onObject = engine::Ref<GameObject>(on);
  toggle->_offObject = engine::Ref<GameObject>(off);
  if (group) toggle->_group = engine::Ref<GToggleGroup>(group);
  object->SetActive(true);
  return toggle;
}

// Setting the value switches the On and Off objects silently; only a click reaches OnClickToggle,
// and it passes the value after the flip.
TEST_F(SettingsRowsTest, ToggleClickFlipsAndTellsItsListener) {
  UISettingsToggle* toggle = MakeToggle(nullptr, nullptr);
  std::vector<bool> clicked;
  toggle->OnClickToggle = [&](bool v) { clicked.push_back(v); };
  toggle->SetValueProperty(true);
  EXPECT_TRUE(toggle->_onObject->ActiveSelf());
  EXPECT_TRUE(clicked.empty()) << "setting the value raises nothing";
  toggle->OnClickItemEvent();
  EXPECT_FALSE(toggle->Value());
  EXPECT_FALSE(toggle->_onObject->ActiveSelf());
  EXPECT_TRUE(toggle->_offObject->ActiveSelf());
  EXPECT_EQ(clicked, std::vector<bool>{false});
}

TEST_F(SettingsRowsTest, GroupedTogglesAreExclusiveAndTheGroupHearsFirst) {
  GameObject* page = GameObject::Create("Page");
  auto* group = page->AddComponent<GToggleGroup>();
  UISettingsToggle* first = MakeToggle(page, group);
  UISettingsToggle* second = MakeToggle(page, group);
  // The second toggle made for the group has id 1, the same number the group later reports for the
  // click.
  EXPECT_EQ(second->Id(), 1);
  std::vector<std::string> order;
  group->OnItemSelected = [&](int id) { order.push_back("group " + std::to_string(id)); };
  second->OnClickToggle = [&](bool v) { order.push_back(std::string("listener ") + (v ? "on" : "off")); };
  // Both the group callback and the second toggle's listener are attached by now, yet the expected
  // order holds only the entries from the click. Setting a value directly must therefore not raise
  // OnItemSelected.
  first->SetValue(true);
  second->OnClickItemEvent();
  EXPECT_FALSE(first->Value());
  EXPECT_TRUE(second->Value());
  EXPECT_EQ(order, (std::vector<std::string>{"group 1", "listener on"}));
}

// When the rows fit, scrolling is switched off and the authored bottom offset of 300 stays. When
// they do not, scrolling stays on and the bottom offset drops to the 90 given to SetSafeOffset,
// with x kept at 12. The limit lies somewhere from 1916 up to below 2000.
TEST_F(SettingsRowsTest, ListScrollsOnlyWhenItsRowsDoNotFit) {
  UIUtils::SetDesignResolution();  // phone: 2340 high
  struct Case {
    float contentHeight;
    bool fits;
  };
  for (const Case& c : {Case{1800, true}, Case{1916, true}, Case{2000, false}}) {
    GameObject* object = GameObject::Create("List");
    RectTransform* rect = RectTransform::Of(object);
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->SetOffsetMin({12, 300});
    rect->SetOffsetMax({0, -200});
    object->SetActive(false);
    auto* scroll = object->AddComponent<engine::ScrollRect>();
    RectTransform* content = Child(object, "Content", 0);
    content->sizeDelta = {1000, c.contentHeight};
    auto* list = object->AddComponent<UISettingsScrollView>();
    list->_content = engine::Ref<RectTransform>(content);
    object->SetActive(true);
    list->SetSafeOffset(0, 90);
    // An optional tells a callback that never ran from one that answered false.
    std::optional<bool> answer;
    list->OnCheckRange = [&](bool fits) { answer = fits; };
    list->SetBottomInfo();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.fits) << c.contentHeight;
    EXPECT_EQ(scroll->Enabled(), !c.fits);
    EXPECT_EQ(rect->offsetMin(), c.fits ? (engine::Vector2{12, 300}) : (engine::Vector2{12, 90}));
  }
}

// With a null description the title node is hidden and adds nothing, so the height is 0 although
// the title rect is still 100 high. Once named, the panel is the 100 high title plus the 160 high
// row, 260 in total.
TEST_F(SettingsRowsTest, PanelHeightGrowsWithRowsAndTitleOnly) {
  GameObject* object = GameObject::Create("Panel");
  object->SetActive(false);
  RectTransform* title = Child(object, "Title", 0);
  title->sizeDelta = {1000, 100};
  auto* titleText = GameObject::Create("Text", title->GetGameObject())->AddComponent<engine::Text>();
  RectTransform* items = Child(object, "Items", 0);
  auto* panel = object->AddComponent<UISettingsGroup>();
  panel->_titleNode = engine::Ref<RectTransform>(title);
  panel->_titleText = engine::Ref<engine::Text>(titleText);
  panel->_itemNode = engine::Ref<RectTransform>(items);
  object->SetActive(true);

  panel->SetTxtDesc(nullptr);
  EXPECT_FALSE(title->GetGameObject()->ActiveSelf());
  EXPECT_EQ(panel->CalculatedHeight(), 0);
  const std::string name = "PREFERENCE";
  panel->SetTxtDesc(&name);
  auto* row = MakeRow<UISettingsToggle>(true);
  panel->AddChild(row);
  EXPECT_EQ(row->GetGameObject()->Parent(), items->GetGameObject());
  panel->UpdateLayout();
  EXPECT_EQ(RectTransform::Of(object)->Size().y, 260);
  EXPECT_TRUE(title->GetGameObject()->ActiveSelf());
}

// The label takes its preferred width and _splitRighrMiddle absorbs the rest. The fixed pieces use
// 20 + 80 + 16 + 48 + 20 = 184 of 1000, so a label 116 wide would leave a spacer of 700.
TEST_F(SettingsRowsTest, LayoutRowGivesItsLastSpacerTheWidthLeftOver) {
  GameObject* object = GameObject::Create("Row");
  RectTransform::Of(object)->sizeDelta = {1000, 160};
  object->SetActive(false);
  auto sized = [&](const char* name, float width) {
    RectTransform* rect = Child(object, name, 0);
    rect->sizeDelta = {width, 10};
    return engine::Ref<RectTransform>(rect);
  };
  auto* row = object->AddComponent<UISettingsLayout>();
  row->_splitLeft = sized("L", 20);
  row->_iconTrans = sized("Icon", 80);
  row->_splitLeftMiddle = sized("LM", 16);
  RectTransform* label = Child(object, "Label", 0);
  auto* text = label->GetGameObject()->AddComponent<engine::Text>();
  text->text = "Theme";
  text->fontSize = 40;
  // Overflow keeps the text on one line, so its preferred width does not depend on how wide the
  // label happens to be.
  text->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
  row->_txtDesc = engine::Ref<engine::Text>(text);
  row->_arrowTrans = sized("Arrow", 48);
  row->_splitRight = sized("R", 20);
  row->_splitRighrMiddle = sized("RM", 0);
  object->SetActive(true);
  row->SetIsRTLLayout(true);
  row->UpdateLayout();
  EXPECT_FLOAT_EQ(label->Size().x, text->PreferredWidth());
  EXPECT_GT(label->Size().x, 40);
  EXPECT_FLOAT_EQ(row->_splitRighrMiddle->Size().x, 1000 - 20 - 80 - 16 - label->Size().x - 48 - 20);
  EXPECT_EQ(row->_arrowTrans->localScale.x, -1);

  row->CreateLayoutItem("Extra", "", "", "", "");
  GameObject* extra = engine::FindObject("Extra");
  ASSERT_NE(extra, nullptr);
  // The created item has as many children as the row above has pieces, seven, and its text sits at
  // index 3, just as the label does there.
  ASSERT_EQ(extra->ChildCount(), 7);
  EXPECT_EQ(extra->GetChild(3)->Name(), "content");
  EXPECT_NE(extra->GetChild(3)->GetComponent<engine::Text>(), nullptr);
}

}  // namespace
}  // namespace mavo::ui
