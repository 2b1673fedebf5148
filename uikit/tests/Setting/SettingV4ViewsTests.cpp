// [SettingV4Views] the declarative settings page built from its records: row, group and content
// heights and order, description fitting, the row toggle, right-to-left rows, the page's place
// over the safe area, the content's scroll rule and the title and version footer actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputInjector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "uikit/Root/MavoUIProp.h"
#include "uikit/Setting/SettingBuilders.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui::v4 {
namespace {

// Turns settings records into views through the builders, then reads back heights, child order,
// alignment and click results. Most tests fill a record, pass its address with the shared 1080
// wide parent to a builder and inspect the view it returns. Heights add up from the bottom: rows
// into a group, then groups and gaps into the content. Tests that set the resolutions set the
// design one before the fixed one, and the reading direction is shared state that TearDown resets.
class SettingV4ViewsTest : public testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    parent = engine::RectTransform::Of(engine::GameObject::Create("parent"));
    parent->sizeDelta = {1080, 2340};
  }
  void TearDown() override {
    // The direction lives in a singleton and would otherwise carry over from a right-to-left test
    // into the next one.
    MavoUIProp::Instance().SetIsRtl(false);
    KitTest::TearDown();
  }
  // Names of the children, template copies under their template's name.
  static std::vector<std::string> ChildNames(engine::GameObject* object) {
    std::vector<std::string> names;
    for (int i = 0; i < object->ChildCount(); ++i) {
      std::string name = object->GetChild(i)->Name();
      // Seven is the length of "(Clone)", so "mavo_setting_item(Clone)" is listed as
      // "mavo_setting_item".
      if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
      names.push_back(name);
    }
    return names;
  }
  // Looks at direct children and compares the full name, so a template copy is not found under its
  // template's name. The first match wins and a miss gives nullptr.
  static engine::GameObject* Child(engine::GameObject* object, const std::string& name) {
    for (int i = 0; i < object->ChildCount(); ++i)
      if (object->GetChild(i)->Name() == name) return object->GetChild(i);
    return nullptr;
  }
  // A text whose one-line width at `fontSize` is between two and three times `width`.
  static std::string TextOfWidths(float width, int fontSize) {
    engine::GameObject* probe = engine::GameObject::Create("probe");
    auto* text = probe->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    std::string value;
    // Adds one word at a time and stops at the first width of at least 2.2 times the target. For
    // 688 that is 1513.6, too wide for two lines, and the bound checked below is 2064.
    while (text->PreferredWidth() < 2.2f * width) {
      value += "word ";
      text->text = value;
    }
    EXPECT_LT(text->PreferredWidth(), 3 * width);
    engine::DestroyImmediate(probe);
    return value;
  }
  // Gives a new record on each call, so a test can change one row without affecting another.
  static PropsRef<SettingItemProps> Row(const std::string& text = "Sound") {
    auto row = std::make_shared<SettingItemProps>();
    row->Text = text;
    return row;
  }
  engine::RectTransform* parent = nullptr;
};

TEST_F(SettingV4ViewsTest, RowHeightIsItsGapsMainLineAndFittedDescription) {
  // Measured at font size 40, the size the cases give their descriptions, so the text wraps in the
  // row as it was measured here.
  const std::string longText = TextOfWidths(688, 40);
  struct Case {
    const char* name;
    std::string desc;
    int maxLines;
    float height;
  };
  // A filled description adds its top margin of 10, 58 for each line shown and its bottom margin
  // of 20 to the bare 196. The long text takes three lines when five are allowed, 400 in all, and
  // two when capped, 342. With no lines allowed the margins still count, which gives 226.
  const Case cases[] = {
      {"no description", "", 2, 196},
      {"one line", "Short", 2, 196 + 10 + 58 + 20},
      {"no lines allowed", "Short", 0, 196 + 10 + 0 + 20},
      {"three lines capped at two", longText, 2, 196 + 10 + 2 * 58 + 20},
      {"three lines of five", longText, 5, 196 + 10 + 3 * 58 + 20},
  };
  for (const Case& c : cases) {
    auto props = Row();
    props->Desc->Text = c.desc;
    props->Desc->FontSize = 40;
    props->Desc->LineSpacing = 1;
    props->Desc->LineHeight = 58;
    props->Desc->MaxLines = c.maxLines;
    props->Desc->MarginTop = 10;
    props->Desc->MarginBottom = 20;
    // The builder is a temporary that ends with this statement; the row it built stays usable
    // afterwards.
    UISettingItem* row = SettingItemBuilder(parent, props.get()).GetItem();
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_FLOAT_EQ(row->CalculatedHeight(), c.height) << c.name;
    EXPECT_FLOAT_EQ(row->rectTransform->Size().y, c.height) << c.name;
    EXPECT_FLOAT_EQ(row->rectTransform->Size().x, 1080) << c.name;
    const auto parts = ChildNames(row->verticalGroupRectTransform->GetGameObject());
    // An empty description leaves out its node and both margin nodes, which is why such a row
    // stays at 196 and not 226.
    if (c.desc.empty())
      EXPECT_EQ(parts, (std::vector<std::string>{"node_gap", "horizontal_node", "node_gap"})) << c.name;
    else
      EXPECT_EQ(parts, (std::vector<std::string>{"node_gap", "horizontal_node", "desc_top_gap", "desc_node",
                                                 "desc_bottom_gap", "node_gap"}))
          << c.name;
  }
}

TEST_F(SettingV4ViewsTest, MainLineHoldsIconTitleAndToggleInReadingOrder) {
  for (bool rtl : {false, true}) {
    MavoUIProp::Instance().SetIsRtl(rtl);
    auto props = Row();
    props->CheckedWidth = props->CheckedHeight = 72;
    props->Desc->Text = "Plays a sound on every find";
    props->Desc->FontSize = 40;
    props->Desc->LineSpacing = 1;
    props->Desc->LineHeight = 58;
    props->Desc->MaxLines = 2;
    UISettingItem* row = SettingItemBuilder(parent, props.get()).GetItem();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->horizontalNode, nullptr);
    // The children keep the same order in both directions; the mirroring comes from the layout, as
    // the positions below show.
    EXPECT_EQ(ChildNames(row->horizontalNode->GetGameObject()),
              (std::vector<std::string>{"icon_left_gap", "icon_image", "title_left_gap", "title_text",
                                        "toggle_left_gap", "toggle", "toggle_right_gap"}));
    EXPECT_EQ(row->titleText->text, "Sound");
    // No frame has run since the build, so the layout is forced before positions are read. The
    // description row is a separate node and gets its own pass.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(engine::RectTransform::Of(row->horizontalNode->GetGameObject()));
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(engine::RectTransform::Of(row->descNode->GetGameObject()));
    const float icon = engine::RectTransform::Of(row->iconImage->GetGameObject())->anchoredPosition.x;
    const float title = engine::RectTransform::Of(row->titleText->GetGameObject())->anchoredPosition.x;
    const float toggle = row->toggle->anchoredPosition.x;
    auto* descRow = row->descNode->GetGameObject();
    const float leftGap = engine::RectTransform::Of(Child(descRow, "desc_left_gap"))->anchoredPosition.x;
    const float text = engine::RectTransform::Of(Child(descRow, "desc_text_node"))->anchoredPosition.x;
    // Right to left puts the first child furthest right, so x falls from icon to title to toggle
    // instead of rising.
    if (rtl) {
      EXPECT_GT(icon, title);
      EXPECT_GT(title, toggle);
      EXPECT_GT(leftGap, text) << "the description's lead margin sits on the right";
      EXPECT_EQ(row->titleText->alignment, engine::TextAnchor::MiddleRight);
      EXPECT_EQ(row->descText->alignment, engine::TextAnchor::MiddleRight);
    } else {
      EXPECT_LT(icon, title);
      EXPECT_LT(title, toggle);
      EXPECT_LT(leftGap, text);
      EXPECT_EQ(row->titleText->alignment, engine::TextAnchor::MiddleLeft);
    }
  }
}

TEST_F(SettingV4ViewsTest, RowClicksFlipTheToggleAndReportTheNewStateOnly) {
  auto props = Row();
  std::vector<bool> reported;
  props->ItemHandler = [&](bool on) { reported.push_back(on); };
  UISettingItem* row = SettingItemBuilder(parent, props.get()).GetItem();
  ASSERT_NE(row, nullptr);
  // The record's Checked is left false, so the row starts with its off image showing.
  EXPECT_FALSE(row->onImage->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(row->offImage->GetGameObject()->ActiveSelf());
  // Invoke runs the button's listeners directly, without an event system or a tap position.
  row->button->onClick.Invoke();
  EXPECT_TRUE(row->onImage->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(row->offImage->GetGameObject()->ActiveSelf());
  row->button->onClick.Invoke();
  // Two clicks give exactly two reports, each with the state after its flip; building the row
  // reported nothing.
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_TRUE(row->offImage->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(props->Checked) << "the state lives in the view";

  auto on = Row();
  // The record supplies the starting state, so this row opens with its on image before a click.
  on->Checked = true;
  UISettingItem* checked = SettingItemBuilder(parent, on.get()).GetItem();
  EXPECT_TRUE(checked->onImage->GetGameObject()->ActiveSelf());
  checked->button->onClick.Invoke();  // no handler: only the state flips
  EXPECT_FALSE(checked->Checked());
}

TEST_F(SettingV4ViewsTest, GroupStacksTitleRowsAndFooterAndSplitLinesTakeNoHeight) {
  SettingItemGroupProps props;
  props.Title = "AUDIO";
  props.Items = {Row("Sound"), Row("Music")};
  props.Items[0]->ShowSplitLine = true;
  UISettingItemGroup* group = SettingItemGroupBuilder(parent, &props).GetItemGroup();
  ASSERT_NE(group, nullptr);
  // The title takes 134 and the two rows 196 each, 526 in all. The footer record has no text and
  // adds 0.
  EXPECT_FLOAT_EQ(group->CalculatedHeight(), 134 + 196 + 196 + 0);
  EXPECT_FLOAT_EQ(group->rectTransform->Size().y, 526);
  EXPECT_FLOAT_EQ(group->rectTransform->Size().x, 1080);
  // The node holds the rows without the title, so its height is 2 x 196 = 392.
  EXPECT_FLOAT_EQ(group->nodeRect->Size().y, 392);
  EXPECT_TRUE(group->titleRectTransform->GetGameObject()->ActiveSelf());
  EXPECT_EQ(group->titleText->text, "AUDIO");
  EXPECT_TRUE(group->descRectTransform->GetGameObject()->ActiveSelf()) << "a footer record without text";
  EXPECT_FLOAT_EQ(group->descRectTransform->Size().y, 0);

  std::vector<std::string> rows = ChildNames(group->nodeRect->GetGameObject());
  // Drops the background from the list, so that the check is about the order of rows and split
  // lines alone.
  std::erase(rows, "Background");
  EXPECT_EQ(rows, (std::vector<std::string>{"mavo_setting_item", "split_line_node", "mavo_setting_item"}));
  auto* line = engine::RectTransform::Of(Child(group->nodeRect->GetGameObject(), "split_line_node"));
  // The holder is 0 high, so the rows stay adjacent, while the visible line inside it keeps its
  // own height of 4.
  EXPECT_EQ(line->Size(), (engine::Vector2{1080, 0}));
  EXPECT_EQ(engine::RectTransform::Of(Child(line->GetGameObject(), "split_line"))->Size(), (engine::Vector2{1040, 4}));

  SettingItemGroupProps bare;
  // A null footer hides the footer node, unlike the record without text above, whose node stays
  // active at height 0. A title left unset hides the title node in the same way.
  bare.Footer = nullptr;
  bare.Items = {Row()};
  UISettingItemGroup* plain = SettingItemGroupBuilder(parent, &bare).GetItemGroup();
  EXPECT_FALSE(plain->titleRectTransform->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(plain->descRectTransform->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(plain->CalculatedHeight(), 196);
}

TEST_F(SettingV4ViewsTest, GroupFooterTakesWholeLinesAndFollowsTheReadingSide) {
  for (bool rtl : {false, true}) {
    MavoUIProp::Instance().SetIsRtl(rtl);
    SettingItemGroupProps props;
    // The text is at least 2200 wide at size 40, more than two lines of 1000 can hold, so the
    // two-line limit decides the height.
    props.Footer->Text = TextOfWidths(1000, 40);
    UISettingItemGroup* group = SettingItemGroupBuilder(parent, &props).GetItemGroup();
    ASSERT_NE(group, nullptr);
    // This group has neither title nor rows, so its whole height is the footer: 2 x 58 = 116.
    EXPECT_FLOAT_EQ(group->CalculatedHeight(), 2 * 58) << "two lines at most";
    EXPECT_TRUE(group->descText->resizeTextForBestFit) << "the rest shrinks to fit";
    EXPECT_EQ(group->descText->alignment, rtl ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft);
  }
}

TEST_F(SettingV4ViewsTest, ContentStacksGapsGroupsAndTheVersionFooterInOrder) {
  SettingContentProps props;
  props.ItemGroups = std::make_shared<std::vector<PropsRef<SettingItemGroupProps>>>();
  for (int i = 0; i < 2; ++i) {
    auto group = std::make_shared<SettingItemGroupProps>();
    group->Items = {Row()};
    props.ItemGroups->push_back(group);
  }
  props.Version = std::make_shared<SettingVersionProps>();
  UISettingContent* content = SettingContentBuilder(parent, &props).GetContent();
  ASSERT_NE(content, nullptr);
  // Each group has a gap in front of it; the version footer follows the last group without one.
  EXPECT_EQ(ChildNames(content->GetContentTransform()->GetGameObject()),
            (std::vector<std::string>{"vertical_gap", "mavo_setting_item_group", "vertical_gap",
                                      "mavo_setting_item_group", "mavo_setting_version"}));
  // A gap of 44 and a single row of 196 per group give 480 for two groups; the version footer adds
  // 0.
  EXPECT_FLOAT_EQ(content->CalculatedHeight(), 2 * (44 + 196));

  // The first pass leaves out both records, the second just the version. In either case the
  // builder gives no view and logs an error.
  for (bool withGroups : {false, true}) {
    SettingContentProps partial;
    if (withGroups) partial.ItemGroups = props.ItemGroups;
    // A new capture in each pass keeps the first pass's error from satisfying the second check.
    engine::LogCapture log;
    EXPECT_EQ(SettingContentBuilder(parent, &partial).GetContent(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ItemGroups and Version"));
  }
}

TEST_F(SettingV4ViewsTest, ContentScrollsOnlyWhenTallerThanTheRoomBelowItsTop) {
  UIUtils::SetDesignResolution();  // phone: 2340 high
  UIUtils::SetFixedResolution(nullptr);
  struct Case {
    int groups;
    bool fits;
  };
  // A group takes a gap of 44, a title of 134 and two rows of 196, 570 in all. One such group fits
  // a 2340 high screen, while six need 3420 and must scroll.
  for (const Case& c : {Case{1, true}, Case{6, false}}) {
    SettingContentProps props;
    props.ItemGroups = std::make_shared<std::vector<PropsRef<SettingItemGroupProps>>>();
    for (int i = 0; i < c.groups; ++i) {
      auto group = std::make_shared<SettingItemGroupProps>();
      group->Title = "GROUP";
      group->Items = {Row(), Row()};
      props.ItemGroups->push_back(group);
    }
    props.Version = std::make_shared<SettingVersionProps>();
    UISettingContent* content = SettingContentBuilder(parent, &props).GetContent();
    ASSERT_NE(content, nullptr);
    content->InitLayout();
    EXPECT_FLOAT_EQ(content->rectTrans->Size().x, 1084);
    // Read after InitLayout, which places the content; the safe offset below is applied relative
    // to this position.
    const float top = content->rectTrans->anchoredPosition.y;
    content->SetSafeOffset(30, 90);
    EXPECT_FLOAT_EQ(content->rectTrans->anchoredPosition.y, top - 30);
    const float bottom = content->rectTrans->offsetMin().y;
    std::vector<bool> reports;
    // Set before SetBottomInfo, which makes the fit check and reports it once through this
    // callback.
    content->OnCheckRange = [&](bool fits) { reports.push_back(fits); };
    content->SetBottomInfo();
    EXPECT_EQ(reports, std::vector<bool>{c.fits}) << c.groups;
    EXPECT_EQ(content->scrollRect->vertical, !c.fits) << c.groups;
    // Content that fits keeps its bottom edge. For taller content the edge moves to the bottom
    // offset of 90 passed above, which bounds the window it scrolls in.
    EXPECT_FLOAT_EQ(content->rectTrans->offsetMin().y, c.fits ? bottom : 90) << c.groups;
  }
}

TEST_F(SettingV4ViewsTest, PadContentWidthFollowsTheFixedResolution) {
  SetScreen(1536, 2048);
  UIUtils::SetDesignResolution();
  UIUtils::SetFixedResolution(nullptr);
  SettingContentProps props;
  // An empty list is enough for the builder; with no list it would give no view.
  props.ItemGroups = std::make_shared<std::vector<PropsRef<SettingItemGroupProps>>>();
  props.Version = std::make_shared<SettingVersionProps>();
  UISettingContent* content = SettingContentBuilder(parent, &props).GetContent();
  ASSERT_NE(content, nullptr);
  content->InitLayout();
  // Fixed resolution 1536 wide, design resolution 1560 wide.
  EXPECT_NEAR(content->rectTrans->Size().x, 1536.0f * 1204 / 1560, 0.01f);
}

TEST_F(SettingV4ViewsTest, PageReachesFromTheScreenBottomToTheTopOfTheSafeArea) {
  struct Case {
    int width, height;
    engine::SafeAreaRect safe;
    engine::Vector2 size, position;
  };
  // A page runs from the screen's bottom to the top of the safe area. In the first case that is
  // 2240 of 2340 units, so its middle at 1120 lies 50 below the screen's middle at 1170, hence the
  // -50. In the second the safe area ends at pixel 40 + 1080 = 1120, which is again 2240 at scale
  // 2.
  const Case cases[] = {
      {1080, 2340, {0, 0, 1080, 2240}, {1080, 2240}, {0, -50}},
      {540, 1170, {0, 40, 540, 1080}, {1080, 2240}, {0, -50}},    // scale 2, bottom inset kept in the page
      {1536, 2048, {0, 0, 1536, 1948}, {1536, 1948}, {0, -50}},  // pad: the design height decides
  };
  for (const Case& c : cases) {
    SetScreen(c.width, c.height);
    engine::DeviceInfo::Instance().SetSafeArea(c.safe);
    SettingProps props;
    SettingBuilder builder(parent, &props);
    UISetting* page = builder.GetSetting();
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(page->rectTransform->Size().x, c.size.x, 0.01f) << c.width;
    EXPECT_NEAR(page->rectTransform->Size().y, c.size.y, 0.01f) << c.width;
    EXPECT_NEAR(page->rectTransform->anchoredPosition.x, c.position.x, 0.01f);
    EXPECT_NEAR(page->rectTransform->anchoredPosition.y, c.position.y, 0.01f) << c.width;
    EXPECT_EQ(page->root->GetGameObject()->ChildCount(), 0) << "no title or content records";
    // Takes the page down before the next screen size, as the cases share one parent.
    builder.Dispose();
  }
}

TEST_F(SettingV4ViewsTest, PageBuildsTitleAndContentUnderItsRootAndDisposesThemTogether) {
  SettingProps props;
  props.Title = std::make_shared<SettingTitleProps>();
  props.Title->Text = "Settings";
  int backs = 0;
  props.Title->BackHandler = [&] { ++backs; };
  props.Content = std::make_shared<SettingContentProps>();
  props.Content->ItemGroups = std::make_shared<std::vector<PropsRef<SettingItemGroupProps>>>();
  props.Content->Version = std::make_shared<SettingVersionProps>();
  SettingBuilder builder(parent, &props);
  UISetting* page = builder.GetSetting();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ChildNames(page->root->GetGameObject()),
            (std::vector<std::string>{"mavo_setting_title", "mavo_setting_content"}));
  auto* title = page->root->GetGameObject()->GetChild(0)->GetComponent<UISettingTitle>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text->text, "Settings");
  EXPECT_EQ(title->text->fontSize, 66);
  EXPECT_EQ(title->text->color, (engine::Color{0, 0, 0, 1})) << "the record's colour at a positive size";
  title->button->onClick.Invoke();
  EXPECT_EQ(backs, 1);

  // This reference turns false when the page is destroyed, where a raw pointer would keep its old
  // value.
  engine::Ref<UISetting> alive(page);
  builder.Dispose();
  // One frame lets a deferred destruction finish before the checks.
  Frames(1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(parent->GetGameObject()->ChildCount(), 0);
}

TEST_F(SettingV4ViewsTest, TapsOnTheBuiltPageReachItsRowsAndBackButton) {
  SetScreen(1080, 1920);
  // Injected taps go through the event system and the canvas, so this test sets up a screen of its
  // own, unlike those that invoke a button directly.
  engine::GameObject* screen = engine::GameObject::Create("SettingScreen");
  screen->AddComponent<engine::CanvasScaler>();
  screen->AddComponent<engine::Canvas>();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  SettingProps props;
  props.Title = std::make_shared<SettingTitleProps>();
  int backs = 0;
  props.Title->BackHandler = [&] { ++backs; };
  props.Content = std::make_shared<SettingContentProps>();
  auto group = std::make_shared<SettingItemGroupProps>();
  std::vector<std::string> taps;
  for (const char* name : {"Sound", "Music"}) {
    auto row = Row(name);
    // The name is captured by value because the loop variable is gone when the row is tapped; taps
    // is captured by reference and must outlive the page's clicks.
    row->ItemHandler = [&taps, name](bool on) { taps.push_back(std::string(name) + (on ? " on" : " off")); };
    group->Items.push_back(row);
  }
  props.Content->ItemGroups = std::make_shared<std::vector<PropsRef<SettingItemGroupProps>>>(1, group);
  props.Content->Version = std::make_shared<SettingVersionProps>();
  SettingBuilder builder(engine::RectTransform::Of(screen), &props);
  ASSERT_NE(builder.GetSetting(), nullptr);
  Frames(2);  // laid out
  // Works from the target's current world rect, so a tap lands where the layout has put the row.
  auto centre = [](engine::Component* c) { return engine::RectTransform::Of(c->GetGameObject())->WorldRect().Center(); };
  auto* content = screen->GetComponentInChildren<UISettingContent>();
  auto* rows = content->GetContentTransform()->GetGameObject()->GetComponentInChildren<UISettingItemGroup>()->nodeRect.Get();
  // The node can hold a background and split lines besides rows, so the rows are picked by their
  // component and not by child index.
  std::vector<UISettingItem*> items;
  for (int i = 0; i < rows->GetGameObject()->ChildCount(); ++i)
    if (auto* item = rows->GetGameObject()->GetChild(i)->GetComponent<UISettingItem>()) items.push_back(item);
  ASSERT_EQ(items.size(), 2u);
  // Music is tapped before and after Sound, and its second tap reports off: each row keeps its own
  // state, and a tap on one leaves the other alone.
  for (engine::Component* target : {static_cast<engine::Component*>(items[1]), static_cast<engine::Component*>(items[0]),
                                    static_cast<engine::Component*>(items[1])}) {
    engine::InputInjector::Tap(centre(target));
    // Gives the event system frames to handle this tap before the next one.
    Frames(3);
  }
  EXPECT_EQ(taps, (std::vector<std::string>{"Music on", "Sound on", "Music off"}));
  engine::InputInjector::Tap(centre(screen->GetComponentInChildren<UISettingTitle>()->button.Get()));
  Frames(3);
  EXPECT_EQ(backs, 1);
}

TEST_F(SettingV4ViewsTest, TitleKeepsItsTemplateColourWithoutAFontSize) {
  SettingTitleProps props;
  // A size of 0 also switches off the record's colour, so the red set next is ignored. The page
  // test shows the other case, where the default size of 66 brings the record's colour along.
  props.Fontsize = 0;
  props.FontColor = {255, 0, 0, 255};
  UISettingTitle* title = SettingTitleBuilder(parent, &props).GetTitle();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text->color, engine::Color::FromRgba8(0x24, 0x33, 0x5A)) << "the template's ink";
}

TEST_F(SettingV4ViewsTest, VersionFooterRunsTheActionsSetAfterItWasBuilt) {
  SettingVersionProps props;
  UISettingVersion* version = SettingVersionBuilder(parent, &props).GetVersion();
  ASSERT_NE(version, nullptr);
  EXPECT_FLOAT_EQ(version->CalculatedHeight(), 0);
  version->privacyBtn->onClick.Invoke();  // nothing set yet: nothing runs
  std::vector<std::string> clicks;
  // Assigned after the build, so the buttons must look these actions up when clicked and not copy
  // them while building.
  version->OnClickPrivacy = [&] { clicks.push_back("privacy"); };
  version->OnClickTerms = [&] { clicks.push_back("terms"); };
  version->OnClickVersion = [&] { clicks.push_back("version"); };
  version->termsBtn->onClick.Invoke();
  // This button is the one that runs OnClickVersion.
  version->cheatingBtn->onClick.Invoke();
  version->privacyBtn->onClick.Invoke();
  EXPECT_EQ(clicks, (std::vector<std::string>{"terms", "version", "privacy"}));

  version->SetVersion("2.4.1");
  EXPECT_EQ(version->Version(), "2.4.1");
  // Changed first, so that the alignment checked below must come from UpdateLayout.
  version->privacyText->alignment = engine::TextAnchor::UpperLeft;
  version->UpdateLayout();
  EXPECT_EQ(version->privacyText->alignment, engine::TextAnchor::MiddleRight);
  EXPECT_EQ(version->termsText->alignment, engine::TextAnchor::MiddleLeft);
  version->SetActive(false);
  EXPECT_FALSE(version->Active());

  // A footer whose template lacks its texts ignores the setters.
  version->privacyText = nullptr;
  // With the text reference cleared, the setters must return without touching it, and the getter
  // gives nullptr.
  version->SetPrivacyContent("Privacy");
  version->SetPrivacyContentColor({1, 0, 0, 1});
  EXPECT_EQ(version->GetPrivacyContentObj(), nullptr);
}

}  // namespace
}  // namespace mavo::ui::v4
