// [AssistantAnalyticsPage] the analytics page over a recorder and a rule set: kinds, sinks and
// keyword filters, statistics with their rows, percent labels and expansions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantAnalyticsPage.h"
#include "devtools/diagnostics/AssistantManager.h"
#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "engine/ui/elements/ElementPanel.h"
#include "framework/core/analytics/AnalyticsRecorder.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/FrameworkTest.h"
#include "uikit/UIToolkit/MatchedTextElement.h"

namespace devtools {
namespace {

using namespace engine::elements;
using mavo::sdk::framework::AnalyticsCapabilities;
using mavo::sdk::framework::AnalyticsRecorder;
using mavo::sdk::framework::ObjectMap;

// Event a needs an integer v, b has no parameter rules, and never is expected but not sent, which
// makes it the missing event in the statistics.
constexpr const char* kRules = R"({ "revaruv": "t1", "event_rules": { "explicit": {
    "a": { "v": { "field_type": "Int" } }, "b": {}, "never": { "p": {} } } } })";

class AssistantAnalyticsPageTest : public mavo::sdk::framework::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    mavo::sdk::framework::MavoSettings::Instance().DebugMode.Set(true);
    manager = std::make_unique<AssistantManager>();
    // The recorder is fetched through a function that reads the fixture's member, so the manager
    // has to be gone before the fixture's members are. The provider is registered before Open
    // initializes the manager.
    manager->Providers().Register<AssistantAnalyticsProvider>(std::make_shared<AssistantAnalyticsProvider>(
        [this] { return recorder; }, []() -> std::optional<std::string> { return std::string(kRules); }));
    // Three a events with sink bits 1, 4 and 1, one property, and one b with bit 2. Only the
    // second event breaks a rule, as its v is text. The expected lists below depend on this order.
    recorder->Transmit("a", ObjectMap{{"v", int32_t{1}}}, AnalyticsCapabilities(1), std::nullopt);
    recorder->Transmit("a", ObjectMap{{"v", std::string("x")}}, AnalyticsCapabilities(4), std::nullopt);
    recorder->Transmit("a", ObjectMap{{"v", int32_t{2}}}, AnalyticsCapabilities(1), std::nullopt);
    recorder->TransmitProperty("tier", "gold");
    recorder->Transmit("b", std::nullopt, AnalyticsCapabilities(2), std::nullopt);
  }
  void TearDown() override {
    manager.reset();
    FrameworkTest::TearDown();
  }
  void Frames(int n) {
    // A step is a sixtieth of a second, so 40 frames are about 0.67 s.
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  // Opens the page as a user would, toolbox first and then the entry, with frames in between for
  // the interface to catch up. The result is null if another kind of entry is open, so tests
  // assert on it.
  std::shared_ptr<AssistantAnalyticsEntryViewModel> Open() {
    manager->Initialize();
    Frames(5);
    manager->Gate()->GateViewModel().ShowToolbox();
    manager->Gate()->ToolboxViewModel().OpenEntry(manager->Registry().GetEntry("analytics"));
    Frames(40);
    return std::dynamic_pointer_cast<AssistantAnalyticsEntryViewModel>(
        manager->Gate()->WindowShellViewModel().CurrentEntryViewModelState().Value());
  }
  ElementPanel& Panel() { return *AssistantUidocumentHost::Current()->Panel(); }
  std::vector<std::string> Names(const std::shared_ptr<AssistantAnalyticsEntryViewModel>& vm) {
    std::vector<std::string> out;
    for (const auto& i : vm->VisibleItemsState().Value()) out.push_back(i.DisplayName());
    return out;
  }
  // The texts of the elements of a class in the rows the list has bound.
  std::vector<std::string> RowTexts(const std::string& className) {
    std::vector<std::string> out;
    auto* list = Panel().root().Q<ListView>("assistant-feature-analytics-list");
    for (auto [index, row] : list->VisibleItems())
      for (auto* e : row->QueryByClass(className)) {
        // An element inside a hidden container still has its own display value, so each ancestor
        // up to the row is checked as well.
        bool shown = true;
        for (VisualElement* at = e; at && at != row; at = at->parent())
          shown = shown && at->resolvedStyle().display != DisplayStyle::None;
        // The class may sit on elements that carry no text; the cast skips those.
        if (auto* l = dynamic_cast<Label*>(e); l && shown) out.push_back(l->text.str());
      }
    return out;
  }

  std::shared_ptr<AnalyticsRecorder> recorder = std::make_shared<AnalyticsRecorder>(std::function<int()>{}, true, 100);
  std::unique_ptr<AssistantManager> manager;
};

TEST_F(AssistantAnalyticsPageTest, RecordsFilterByKindSinkAndKeyword) {
  auto vm = Open();
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(Names(vm), (std::vector<std::string>{"a", "a", "a", "tier = gold", "b"}));
  vm->SetShowProperties(false);
  EXPECT_EQ(Names(vm), (std::vector<std::string>{"a", "a", "a", "b"}));
  vm->RemoveCapability(1);
  // Removing bit 1 drops two of the a events; the third was sent with bit 4 and stays.
  EXPECT_EQ(Names(vm), (std::vector<std::string>{"a", "b"}));
  // Replacing 4 by 2 would put 2 in the list twice, so the call changes nothing and 4 stays
  // selected.
  vm->ReplaceCapability(4, 2);  // 2 is selected already
  EXPECT_EQ(vm->SelectedCapabilitiesState().Value(), (std::vector<int32_t>{2, 4, 8, 16, 32}));
  // An unknown value is ignored. The 1 goes to the end, as the list keeps the order of selection
  // and not of size.
  vm->AddCapability(64);  // unknown
  vm->AddCapability(1);
  EXPECT_EQ(vm->SelectedCapabilitiesState().Value(), (std::vector<int32_t>{2, 4, 8, 16, 32, 1}));
  // Every chip removed: no events, the properties stay when shown.
  vm->SetShowProperties(true);
  for (int32_t bit : AssistantAnalyticsEntryViewModel::AllCapabilityValues()) vm->RemoveCapability(bit);
  EXPECT_EQ(Names(vm), (std::vector<std::string>{"tier = gold"}));
  vm->SetStatisticsMode(true);
  // Statistics are made from events, so the property that is still shown in the record list has no
  // row here.
  EXPECT_TRUE(vm->VisibleItemsState().Value().empty());
  vm->SetStatisticsMode(false);
  for (int32_t bit : AssistantAnalyticsEntryViewModel::AllCapabilityValues()) vm->AddCapability(bit);

  // A keyword waits for typing to pause; an expanded record filtered out of view folds.
  const std::string firstKey = vm->VisibleItemsState().Value().at(0).Key;
  vm->ToggleExpanded(firstKey);
  EXPECT_EQ(vm->ExpandedItemKeyState().Value(), firstKey);
  // The spaces and the capital letter must not matter: the filter finds b.
  vm->SetSearchKeyword(" B ");
  // After 35 frames, about 0.58 s, the old count still stands; five more frames bring the filter
  // into effect.
  Frames(35);
  EXPECT_EQ(vm->TotalCountState().Value(), 5);
  Frames(5);
  EXPECT_EQ(Names(vm), (std::vector<std::string>{"b"}));
  EXPECT_EQ(vm->ExpandedItemKeyState().Value(), "");
  // Clearing the keyword applies at once, without a frame in between.
  vm->SetSearchKeyword("");
  EXPECT_EQ(vm->TotalCountState().Value(), 5);
}

TEST_F(AssistantAnalyticsPageTest, StatisticsShowIssuesFirstMissingEventsAndHalfEvenPercents) {
  // Halves go to the even neighbour: 12.5 becomes 12 and 37.5 becomes 38. A negative share is held
  // at 0.
  EXPECT_EQ(AssistantAnalyticsPercentLabelValue(0.125), 12);
  EXPECT_EQ(AssistantAnalyticsPercentLabelValue(0.375), 38);
  EXPECT_EQ(AssistantAnalyticsPercentLabelValue(-0.5), 0);
  EXPECT_EQ(AssistantAnalyticsPercentLabelValue(1.0), 100);

  auto vm = Open();
  ASSERT_NE(vm, nullptr);
  vm->SetStatisticsMode(true);
  EXPECT_EQ(Names(vm), (std::vector<std::string>{"a", "b", "never"}));
  // The list needs a few frames to bind its rows before their labels can be read.
  Frames(3);
  // The icon holds the number of events, or an exclamation mark for the missing one.
  EXPECT_EQ(RowTexts("assistant-feature-analytics-icon"), (std::vector<std::string>{"3", "1", "!"}));
  EXPECT_EQ(RowTexts("assistant-feature-analytics-missing-indicator"), (std::vector<std::string>{" MISSING.."}));
  // Shares of the four events, 3 of 4 and 1 of 4; the property is not counted, and the missing
  // event shows no percentage.
  EXPECT_EQ(RowTexts("assistant-feature-analytics-statistic-percent"), (std::vector<std::string>{"75%", "25%"}));
  // The missing event cannot be expanded; a present one opens its parameters, then one value list.
  const auto items = vm->VisibleItemsState().Value();
  EXPECT_FALSE(items[2].IsExpandable());
  // The event is expanded before its parameter, since the value list sits inside the event's
  // expansion.
  vm->ToggleExpanded(items[0].Key);
  vm->ToggleExpandedParam(items[0].Key, "v");
  Frames(3);
  EXPECT_EQ(RowTexts("assistant-feature-analytics-param-statistic-dropdown"), (std::vector<std::string>{"▲"}));
  // The events were sent with 1, x and 2, so this is not the order of sending.
  EXPECT_EQ(RowTexts("assistant-feature-analytics-param-statistic-value"), (std::vector<std::string>{"1", "2", "x"}));
  vm->SetShowIssuesOnly(true);
  // A missing event does not count as an issue, so never disappears along with b.
  EXPECT_EQ(Names(vm), (std::vector<std::string>{"a"}));
  // No event name contains an x; only the text value of the second event does.
  vm->SetSearchKeyword("x");
  Frames(40);
  EXPECT_EQ(Names(vm), (std::vector<std::string>{"a"})) << "a parameter value matches";
  vm->SetStatisticsMode(false);
  // Expansion does not carry over from one mode to the other.
  EXPECT_EQ(vm->ExpandedItemKeyState().Value(), "");
}

}  // namespace
}  // namespace devtools
