// [DebuggerViewRoot] the console's root and widgets: made from its layout only in developer
// builds and kept across scene loads, pooled tab buttons and rows, rows' backgrounds, details and
// styles, the confirm dialog and the widgets a row can carry.
#include "devtools/console/view/DebuggerViewRoot.h"

#include <gtest/gtest.h>

#include <any>

#include "devtools/console/view/AdStatusMonitorView.h"
#include "devtools/console/view/GlobalVars.h"
#include "devtools/console/view/UIOptionTabItem.h"
#include "devtools/console/view/VDialog.h"
#include "devtools/console/view/VIcon.h"
#include "devtools/console/view/VLabel.h"
#include "devtools/console/view/VToggle.h"
#include "devtools/tests/console/ConsoleTest.h"
#include "engine/assets/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Text.h"

namespace mavo::varozu::debugger {
namespace {

namespace fw = mavo::sdk::framework;
using testing::ConsoleTest;

// Fixture that holds the console's root and builds rows the way the tests need them: Model makes a
// row's data, Draw puts rows on screen and Backgrounds reads their colours back in display order.
class DebuggerViewRootTest : public ConsoleTest {
 protected:
  std::shared_ptr<OptionModel> Model(const std::string& title, const std::string& content = {}) {
    auto model = std::make_shared<OptionModel>();
    StringValueDelegate text;
    // Empty content leaves the delegate unset rather than returning an empty string. Otherwise the
    // text is captured by copy, because the parameter is gone by the time the row asks for it.
    if (!content.empty()) text = [content] { return content; };
    model->Init("Info", title, text, {}, nullptr);
    return model;
  }
  std::vector<engine::Color> Backgrounds() const {
    std::vector<engine::Color> colors;
    for (UIOptionBaseItemView* row : root->DisplayedOptions()) colors.push_back(row->Background());
    return colors;
  }
  void Draw(const std::vector<std::shared_ptr<OptionModel>>& models) {
    // Each row is refreshed right after it is registered, so the order of the models is the order
    // on screen.
    for (const auto& model : models) root->RegisterOption(*model)->Refresh();
  }

  // Initialised after the ConsoleTest base and before each test body, so the first use of the root
  // happens here. The pointer is not owned and can be null, which the first test asserts against.
  DebuggerViewRoot* root = DebuggerViewRoot::Instance();
};

TEST_F(DebuggerViewRootTest, ANewRootShowsTheMonitorAndOutlivesSceneLoads) {
  ASSERT_TRUE(root);
  engine::GameObject* object = root->GetGameObject();
  EXPECT_EQ(object->Name(), "__debugger__");
  EXPECT_FALSE(root->Options()->ActiveSelf());
  EXPECT_TRUE(root->AdStatusMonitor()->Active());
  EXPECT_EQ(root->AdStatusMonitor()->GetGameObject()->Name(), "ads_status");
  EXPECT_FALSE(root->Dialog()->IsShown());
  EXPECT_FALSE(object->Find("Bin")->ActiveSelf());
  EXPECT_NE(engine::EventSystem::Current(), nullptr);

  // The scene's builder is empty, so nothing in "Next" could bring the console back: the same
  // pointer afterwards means the old root was carried over.
  engine.Scenes().RegisterScene("Next", [](engine::Scene&) {});
  ASSERT_TRUE(engine.Scenes().LoadScene("Next"));
  engine.Step(1.0f / 60);
  EXPECT_EQ(DebuggerViewRoot::Instance(), root);
  EXPECT_FALSE(root->GetGameObject()->IsDestroyed());
}

TEST_F(DebuggerViewRootTest, ThereIsNoneInAReleaseRunOrWithoutItsLayout) {
  // An existing root would simply be returned again, so it is destroyed first and a frame is
  // stepped for the destruction to take effect. The fixture's pointer must not be used after this.
  engine::Destroy(root->GetGameObject());
  engine.Step(1.0f / 60);
  fw::LegacySDKProxy::SetIsDebug(false);
  EXPECT_EQ(DebuggerViewRoot::Instance(), nullptr);

  // Developer mode is on again, which leaves the missing layout as the only reason for the second
  // null.
  fw::LegacySDKProxy::SetIsDebug(true);
  const auto assets = engine::Paths::AssetsPath();
  engine::TempDir empty("no-console-layout");
  engine::Paths::SetAssetsPath(empty.Path());
  // Drops layouts already loaded; a cached one would still be found although the assets path now
  // points to an empty folder.
  engine::Resources::Clear();
  EXPECT_EQ(DebuggerViewRoot::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'ui/debugger_root' is missing"));
  // Path and cache are static, so both are restored, or later tests would find no layout either.
  engine::Paths::SetAssetsPath(assets);
  engine::Resources::Clear();
}

TEST_F(DebuggerViewRootTest, RowsAlternateBackgroundsByPositionAlsoWhenReusedFromThePool) {
  using C = GlobalVars::Colors;
  // Even positions are Gray and odd ones Gray2, counted from 0, so five rows begin and end with
  // Gray.
  Draw({Model("a"), Model("b"), Model("c"), Model("d"), Model("e")});
  EXPECT_EQ(Backgrounds(), (std::vector<engine::Color>{C::Gray, C::Gray2, C::Gray, C::Gray2, C::Gray}));
  // Gids are handed out from 0 as views are created, so after these five rows a Gid of 5 or more
  // would mean a newly made view.
  std::vector<std::uint64_t> gids;
  for (auto* row : root->DisplayedOptions()) gids.push_back(row->Gid);
  EXPECT_EQ(gids, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));

  root->CleanOptions();
  EXPECT_EQ(root->PooledOptions(), 5u);
  // Three of the five pooled rows are taken, leaving two. Their colours must follow the new
  // positions, not whatever colour each view had before.
  Draw({Model("x"), Model("y"), Model("z")});
  EXPECT_EQ(Backgrounds(), (std::vector<engine::Color>{C::Gray, C::Gray2, C::Gray}));
  EXPECT_EQ(root->PooledOptions(), 2u);
  for (auto* row : root->DisplayedOptions()) EXPECT_LT(row->Gid, 5u) << "taken from the pool";
  EXPECT_EQ(ShownTitles(root), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(DebuggerViewRootTest, DetailsGrowTheRowByTheirBlockAndEmptyDetailsShrinkItBack) {
  UIOptionBaseItemView* row = root->RegisterOption(*Model("Auth Token"));
  // The height without details is the reference for all later sizes in this test.
  const float base = row->RectTransform()->sizeDelta.y;
  EXPECT_FALSE(row->GetGameObject()->Find("Details")->ActiveSelf());

  row->SetDetails("****abcd");
  const float oneLine = row->RectTransform()->sizeDelta.y;
  // The block's height is read after SetDetails, since it depends on the text; the row must grow
  // by exactly that much.
  const float block = engine::RectTransform::Of(row->GetGameObject()->Find("Details/DetailsRoot"))->sizeDelta.y;
  EXPECT_TRUE(row->GetGameObject()->Find("Details")->ActiveSelf());
  EXPECT_FLOAT_EQ(oneLine, base + block);

  // Far too long for one line, so the block has to be measured from wrapped text and not assumed
  // to have a fixed height.
  row->SetDetails(std::string(600, 'w') + " the end");
  EXPECT_GT(row->RectTransform()->sizeDelta.y, oneLine) << "wrapped details make a taller block";

  // The row was last grown by the tall block, after a one-line one. Getting back to the base
  // height shows that changes of details do not add up over time.
  row->SetDetails("");
  EXPECT_FLOAT_EQ(row->RectTransform()->sizeDelta.y, base);
  EXPECT_FALSE(row->GetGameObject()->Find("Details")->ActiveSelf());
}

TEST_F(DebuggerViewRootTest, AnEmptyTitleShowsNoTitleAndStylesStayWithTheRowView) {
  // An empty title switches the label off instead of showing an empty one.
  UIOptionBaseItemView* untitled = root->RegisterOption(*Model(""));
  EXPECT_FALSE(untitled->TitleLabel()->Active());

  auto header = Model("Firebase Token");
  header->ExtraData = std::make_shared<ExtraDataMap>(ExtraDataMap{
      {GlobalVars::Properties::TitleSize, 32},
      {GlobalVars::Properties::TitleColor, GlobalVars::Colors::Orange},
      {GlobalVars::Properties::TitleFontStyle, engine::FontStyle::Bold},
      {GlobalVars::Properties::TitleAlignment, engine::TextAnchor::MiddleLeft}});
  UIOptionBaseItemView* row = root->RegisterOption(*header);
  engine::Text* title = row->TitleLabel()->Label();
  EXPECT_TRUE(row->TitleLabel()->Active());
  EXPECT_EQ(title->color, GlobalVars::Colors::Orange);
  EXPECT_EQ(title->fontSize, 32);
  EXPECT_EQ(title->fontStyle, engine::FontStyle::Bold);

  // A later model's extra data changes only what it names.
  auto other = Model("Other");
  // Names only the size. On the same row view the size goes from 32 to 24 while the orange set by
  // the earlier model stays, so styles build up on a view until it is disposed.
  other->ExtraData = std::make_shared<ExtraDataMap>(ExtraDataMap{{GlobalVars::Properties::TitleSize, 24}});
  row->InitWithData(*other);
  EXPECT_EQ(title->fontSize, 24);
  EXPECT_EQ(title->color, GlobalVars::Colors::Orange);

  // Copied by value before the row is disposed, so the comparison does not depend on the label's
  // later state.
  const VLabelStyle initial = row->TitleLabel()->LabelStyle();
  // Returning the row to the pool resets its title; without that, the next model drawn on this
  // view would inherit the orange and bold. The view is kept, not destroyed, so the title pointer
  // stays usable.
  row->Dispose();
  EXPECT_EQ(title->color, *initial.Color) << "back to the template's look in the pool";
  EXPECT_EQ(title->fontStyle, *initial.FontStyle);
}

TEST_F(DebuggerViewRootTest, TheDialogShowsCancelOnlyWithALabelAndAnswersOnlyItsLatestCaller) {
  VDialog* dialog = root->Dialog();
  struct Case {
    std::string ok;
    std::optional<std::string> cancel;
    std::string okShown;
    bool cancelShown;
  } cases[] = {{"", std::nullopt, "OK", false}, {"", std::string(), "OK", true}, {"复制到剪贴板", "关闭", "复制到剪贴板", true}};
  for (const Case& c : cases) {
    // The dialog is not closed between cases, so each call has to overwrite the labels and button
    // state of the one before. The empty callback is allowed.
    root->ShowDialog("Auth Token Details", "token", c.ok, c.cancel, {});
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->OkButton()->Label(), c.okShown);
    EXPECT_EQ(dialog->CancelButton()->Active(), c.cancelShown);
    if (c.cancel) EXPECT_EQ(dialog->CancelButton()->Label(), *c.cancel);
  }

  std::vector<std::string> answers;
  // Each callback keeps its own copy of the caller's name and writes to the shared list, so the
  // list shows who was answered and in what order.
  auto answerAs = [&](std::string who) { return [&answers, who](bool ok) { answers.push_back(who + (ok ? ":ok" : ":no")); }; };
  root->ShowDialog("t", "c", "", "Cancel", answerAs("first"));
  // Opened over the first call, which is replaced without an answer: the list holds neither
  // "first:ok" nor "first:no".
  root->ShowDialog("t", "c", "", "Cancel", answerAs("second"));
  Click(dialog->OkButton());
  EXPECT_FALSE(dialog->IsShown());
  root->ShowDialog("t", "c", "", "Cancel", answerAs("third"));
  Click(dialog->CancelButton());
  root->ShowDialog("t", "c", "", "Cancel", answerAs("fourth"));
  // Closing counts as declining, so it answers false just as Cancel does.
  Click(dialog->CloseButton());
  EXPECT_EQ(answers, (std::vector<std::string>{"second:ok", "third:no", "fourth:no"}));
}

TEST_F(DebuggerViewRootTest, ClickingTheSelectedTabFlipsItsLookUntilTheTabsAreDrawnAgain) {
  std::vector<std::string> clicked;
  GlobalVars::Events::OnUIEvent().Add([&](const std::string& event, const std::any& data) {
    // The event name is tested before the cast, because any_cast throws when another event carries
    // data of a different type.
    if (event == GlobalVars::Events::EventTabClicked) clicked.push_back(std::any_cast<std::string>(data));
  });
  root->RefreshTabs("Info", std::vector<std::string>{"Info", "Ads"});
  ASSERT_EQ(root->DisplayedTabs().size(), 2u);
  UIOptionTabItem* info = root->DisplayedTabs()[0];
  EXPECT_EQ(info->GetGameObject()->Name(), "tab_0");
  EXPECT_TRUE(info->Selected());
  // The view flips its own look and still raises the click event, even for the tab already
  // selected; the look is not tied to the page until the next refresh.
  Click(info->Btn());
  EXPECT_FALSE(info->Selected());
  EXPECT_EQ(clicked, (std::vector<std::string>{"Info"}));

  // Without a list of labels the last ones are reused. Both tabs go to the pool and come straight
  // out again, so the pool ends empty, the Gids stay below 2 and the selected look is restored
  // from the name.
  root->RefreshTabs("Info");
  EXPECT_EQ(root->DisplayedTabs().size(), 2u) << "the labels shown are drawn again";
  EXPECT_TRUE(root->DisplayedTabs()[0]->Selected());
  EXPECT_EQ(root->PooledTabs(), 0u);
  for (auto* tab : root->DisplayedTabs()) EXPECT_LT(tab->Gid, 2u) << "the pool's tabs, not new ones";
}

TEST_F(DebuggerViewRootTest, RowWidgetsTakeTheirDataAsTheyAreBuilt) {
  UIOptionBaseItemView* row = root->RegisterOption(*Model("Switch"));
  std::vector<bool> changes;
  // The getter's true differs from the toggle's starting state, so building it already calls the
  // change handler once. A handler with side effects must expect that call.
  VToggle* toggle = root->BuildToggle("toggle", [] { return true; }, [&](bool on) { changes.push_back(on); }, nullptr,
                                      row->BaseRoot());
  EXPECT_TRUE(toggle->Value());
  EXPECT_EQ(changes, (std::vector<bool>{true})) << "a changed initial value is told once";

  int iconClicks = 0;
  // Without a click handler the icon is not clickable at all, unlike the one built next to it.
  VIcon* inert = root->BuildIcon("inert", {}, nullptr, row->BaseRoot());
  VIcon* live = root->BuildIcon("live", [&] { ++iconClicks; }, nullptr, row->BaseRoot());
  EXPECT_FALSE(inert->ClickEnabled());
  EXPECT_TRUE(live->ClickEnabled());
  live->Click();
  EXPECT_EQ(iconClicks, 1);

  // The delegate wins over the static text, and an absent alignment becomes MiddleLeft.
  VLabel* label = root->BuildLabel("value", "static", [] { return std::string("live value"); }, std::nullopt,
                                   engine::Vector2{240, 60}, row->BaseRoot());
  EXPECT_EQ(label->Text(), "live value");
  EXPECT_EQ(label->Align(), engine::TextAnchor::MiddleLeft);
  EXPECT_EQ(label->Size().x, 240);
  // With neither text nor a delegate there is nothing to show, so the label is built but left
  // inactive.
  VLabel* hidden = root->BuildLabel("none", "", {}, engine::TextAnchor::MiddleRight, std::nullopt, row->BaseRoot());
  EXPECT_FALSE(hidden->Active());
}

}  // namespace
}  // namespace mavo::varozu::debugger
