// [Assistant] the diagnostics panel's model: its page registry and descriptors, the gate that
// shows the panel only in debug mode, the window's page lifecycle, and the shared formatters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantGate.h"
#include "devtools/diagnostics/AssistantManager.h"
#include "devtools/diagnostics/AssistantUtils.h"
#include "engine/ui/elements/VisualElement.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using mavo::sdk::framework::MavoSettings;

// Held by shared pointer in the test and in each page model, so the lines can still be read after
// the pages are disposed.
struct Trace {
  std::vector<std::string> lines;
};

// Writes its lifecycle calls into the trace together with its entry id, so the order across
// several pages can be compared as one list.
class TracingViewModel : public AssistantEntryViewModel {
 public:
  TracingViewModel(std::shared_ptr<AssistantEntryContext> c, std::shared_ptr<Trace> t)
      : AssistantEntryViewModel(std::move(c)), trace(std::move(t)) {}
  void OnEnter() override { trace->lines.push_back("enter " + Descriptor().Id()); }
  void OnExit() override { trace->lines.push_back("exit " + Descriptor().Id()); }
  // Overrides the base clean-up, so it has to call the base Dispose itself after writing its line.
  void Dispose() override {
    trace->lines.push_back("dispose " + Descriptor().Id());
    AssistantEntryViewModel::Dispose();
  }
  std::shared_ptr<Trace> trace;
};

// Builds a descriptor whose pages all write to the given trace and whose view is an empty element.
// Without a trace argument the lines go to a fresh one that no test reads.
std::shared_ptr<AssistantEntryDescriptor> Entry(const std::string& id, const std::string& title, int order,
                                                std::shared_ptr<Trace> trace = std::make_shared<Trace>()) {
  return AssistantEntryDescriptor::Create(
      id, title, [trace](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<TracingViewModel>(c, trace); },
      [](std::shared_ptr<AssistantEntryViewModel>) { return std::make_unique<engine::elements::VisualElement>(); }, order);
}

// Stands in for the real panel and records the calls it gets. The gate owns the host, so the call
// list is shared to keep it readable from the test.
class CountingHost : public IAssistantUiHost {
 public:
  explicit CountingHost(std::shared_ptr<std::vector<std::string>> calls) : _calls(std::move(calls)) {}
  void Show(AssistantGateViewModel&, AssistantToolboxViewModel&, AssistantWindowShellViewModel&) override {
    _calls->push_back("show");
  }
  void Hide() override { _calls->push_back("hide"); }
  void Dispose() override { _calls->push_back("dispose"); }

 private:
  std::shared_ptr<std::vector<std::string>> _calls;
};

std::vector<std::string> Ids(const AssistantDescriptorList& list) {
  std::vector<std::string> ids;
  for (const auto& d : list) ids.push_back(d->Id());
  return ids;
}

FRAMEWORK_TEST(Assistant, TheRegistryOrdersByOrderThenTitleAndRefusesBadEntries) {
  AssistantRegistry registry;
  // Registered out of order on purpose. Order 1 comes first; the three entries of order 5 follow
  // by title, compared by character code, so upper case precedes lower case. Sorting by id would
  // give x, y, z instead.
  registry.RegisterEntries({Entry("x", "b", 5), Entry("y", "B", 5), Entry("z", "a", 5), Entry("first", "zz", 1)});
  // Copies the registry's range into the list type that Ids takes.
  AssistantDescriptorList entries(registry.Entries().begin(), registry.Entries().end());
  EXPECT_EQ(Ids(entries), (std::vector<std::string>{"first", "y", "z", "x"}));  // "B" < "a" < "b"

  struct Case {
    std::function<void()> act;
    std::string message;
  };
  // Each case must throw with exactly this text. The first one depends on x having been registered
  // above.
  const Case cases[] = {
      {[&] { registry.RegisterEntry(Entry("x", "again", 9)); }, "Entry 'x' is already registered."},
      {[&] { registry.TryGetEntry("  "); }, "Entry id cannot be empty. (Parameter 'entryId')"},
      {[&] { registry.GetEntry("nope"); }, "Entry 'nope' is not registered."},
      {[] { Entry(" ", "t", 0); }, "Entry id cannot be empty. (Parameter 'id')"},
      {[] { Entry("id", "", 0); }, "Entry title cannot be empty. (Parameter 'title')"},
      {[] {
         // The first path is fine and the second is blank: one blank path is enough to refuse the
         // descriptor. The factories may return null because creation fails before a page is made.
         AssistantEntryDescriptor::Create("id", "t", [](auto) { return nullptr; },
                                          [](auto) { return std::unique_ptr<engine::elements::VisualElement>(); }, 0,
                                          {}, AssistantEntryWindowSize::Small, {"ok", " "});
       },
       "Entry style sheet resource path cannot be empty. (Parameter 'styleSheetResourcePaths')"},
  };
  // A missing error is recorded without ending the loop, so the remaining cases still run.
  // Catching the base exception leaves the concrete type open; the message is what is compared.
  for (const auto& c : cases) {
    try {
      c.act();
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

FRAMEWORK_TEST(Assistant, TheBuiltInEntriesAreListedInToolboxOrder) {
  // The entries are there right after construction, without Initialize.
  AssistantManager manager;
  AssistantDescriptorList entries(manager.Registry().Entries().begin(), manager.Registry().Entries().end());
  EXPECT_EQ(Ids(entries),
            (std::vector<std::string>{"ads", "appProperty", "account", "remoteConfig", "logs", "analytics"}));
  EXPECT_EQ(manager.Registry().GetEntry("ads")->WindowSize(), AssistantEntryWindowSize::Small);
  EXPECT_EQ(manager.Registry().GetEntry("account")->StyleSheetResourcePaths(),
            (std::vector<std::string>{"Assistant/Theme/Tokens/AssistantTokens_Feature_Account",
                                      "Assistant/Styles/Feature_Account"}));
}

FRAMEWORK_TEST(Assistant, TheGateShowsThePanelOnlyInDebugModeAndClosesThePageWhenItGoesOff) {
  // Debug mode starts off, so that turning it on later is a real change the gate has to react to.
  MavoSettings::Instance().DebugMode.Set(false);
  auto registry = std::make_shared<AssistantRegistry>();
  auto trace = std::make_shared<Trace>();
  registry->RegisterEntries({Entry("a", "a", 1, trace), Entry("b", "b", 2, trace)});
  auto calls = std::make_shared<std::vector<std::string>>();
  // The gate takes over the host, and the test keeps its own reference to the call list.
  AssistantGate gate(registry, std::make_shared<AssistantProviderResolver>(), std::make_unique<CountingHost>(calls));
  gate.Initialize();
  engine.Step(1.0f / 60);
  // Neither Initialize nor a frame touches the host while debug mode is off, and the toolbox stays
  // empty although the registry already holds two entries.
  EXPECT_TRUE(calls->empty());
  EXPECT_TRUE(gate.ToolboxViewModel().EntriesState().Value().empty());
  EXPECT_FALSE(gate.GateViewModel().IsFloatingVisibleState().Value());

  MavoSettings::Instance().DebugMode.Set(true);
  // A frame runs after each switch of debug mode before the results are checked.
  engine.Step(1.0f / 60);
  EXPECT_EQ(*calls, (std::vector<std::string>{"show"}));
  EXPECT_TRUE(gate.GateViewModel().IsFloatingVisibleState().Value());
  EXPECT_EQ(Ids(gate.ToolboxViewModel().EntriesState().Value()), (std::vector<std::string>{"a", "b"}));

  // Opening: the toolbox hides, the page is entered; the same entry again only shows the window.
  gate.GateViewModel().ShowToolbox();
  auto a = registry->GetEntry("a");
  gate.ToolboxViewModel().OpenEntry(a);
  EXPECT_FALSE(gate.ToolboxViewModel().IsToolboxVisibleState().Value());
  EXPECT_TRUE(gate.WindowShellViewModel().IsWindowVisibleState().Value());
  // The page for this entry is already current, so the trace gains no line; a second "enter a"
  // would show up in the comparison below.
  gate.WindowShellViewModel().SyncEntry(a);
  gate.ToolboxViewModel().OpenEntry(registry->GetEntry("b"));
  // The old page is exited and disposed before the new one is entered, so two pages are never
  // active together.
  EXPECT_EQ(trace->lines, (std::vector<std::string>{"enter a", "exit a", "dispose a", "enter b"}));

  // Switching debug mode off while page b is open must dispose that page, clear the current model
  // and hide the window as well as the panel.
  MavoSettings::Instance().DebugMode.Set(false);
  engine.Step(1.0f / 60);
  EXPECT_EQ(trace->lines.back(), "dispose b");
  EXPECT_FALSE(gate.WindowShellViewModel().IsWindowVisibleState().Value());
  EXPECT_EQ(gate.WindowShellViewModel().CurrentEntryViewModelState().Value(), nullptr);
  EXPECT_EQ(*calls, (std::vector<std::string>{"show", "hide"}));
  // Disposing the gate passes on to its host, after the show and hide already recorded.
  gate.Dispose();
  EXPECT_EQ(calls->back(), "dispose");
}

FRAMEWORK_TEST(Assistant, UnixTimesReadInTheirUnitByMagnitude) {
  using F = AssistantTimeFormatter;
  using namespace std::chrono;
  // Each row pairs a raw value with the milliseconds expected from it; no value means the input is
  // not accepted as a time, as with zero and negatives.
  const struct {
    int64_t value;
    std::optional<int64_t> millis;
  } cases[] = {
      {0, std::nullopt},
      {-5, std::nullopt},
      {99999999999, 99999999999000},    // seconds up to the threshold
      {100000000000, 100000000000},     // from it on, milliseconds
      {1700000000123456, 1700000000123},  // microseconds
      {1700000000123456789, 1700000000123},  // nanoseconds
  };
  for (const auto& c : cases) {
    auto t = F::TryParseUnixTime(c.value);
    // Stops at the first mismatch, so the expected value below is read just when both sides have
    // one.
    ASSERT_EQ(t.has_value(), c.millis.has_value()) << c.value;
    // Finer units are cut down to whole milliseconds: 1700000000123456 microseconds become
    // 1700000000123, and the last 456 are dropped.
    if (t) EXPECT_EQ(duration_cast<milliseconds>(t->time_since_epoch()).count(), *c.millis) << c.value;
  }
  EXPECT_EQ(F::FormatUnixTimeOrUnknown("updated", 0), "updated unknown");
  EXPECT_EQ(F::FormatDateTimeOrUnknown("fetch", std::nullopt), "fetch unknown");
  // The largest unsigned value does not fit a signed 64-bit time, and the result is no text at all
  // instead of a wrapped date.
  EXPECT_EQ(F::FormatUnixTime("created", std::optional<uint64_t>(UINT64_MAX)), std::nullopt);
  // Compares just the start of the text, since the full date and time could depend on the local
  // time zone; 1700000000 seconds falls in 2023 in every zone.
  EXPECT_EQ(F::FormatUnixTime("created", std::optional<int64_t>(1700000000))->rfind("created 20", 0), 0u);
}

FRAMEWORK_TEST(Assistant, TheColourPoolIsStableAndTheStateClassesExclusive) {
  EXPECT_EQ(AssistantColorPoolIndex::StableIndex(""), 1);  // the offset basis mod 20
  EXPECT_EQ(AssistantColorPoolIndex::StableIndex("ads"), AssistantColorPoolIndex::StableIndex("ads"));
  // FNV-1a over UTF-16 units: "a" is 0xE40C292C.
  EXPECT_EQ(AssistantColorPoolIndex::StableIndex("a"), static_cast<int>(0xE40C292Cu % 20));
  // Wraps into 0 to 19. A plain C++ remainder of -1 by 20 would stay -1, which is no valid index.
  EXPECT_EQ(AssistantColorPoolIndex::WrapIndex(-1), 19);
  engine::elements::VisualElement e;
  // 23 wraps to 3 in the pool of 20.
  AssistantColorPoolIndex::ApplyByIndex(e, 23);
  EXPECT_EQ(e.GetClasses(), (std::vector<std::string>{"assistant-color-pool-3"}));
  // An empty key removes the colour class and adds none, even though StableIndex gives an index
  // for it.
  AssistantColorPoolIndex::ApplyByKey(e, "");
  EXPECT_TRUE(e.GetClasses().empty());
  AssistantStateIndex::Apply(e, AssistantVisualState::Success);
  // Applying a state first drops the class of the one before, so is-success must be gone here.
  AssistantStateIndex::Apply(e, AssistantVisualState::Warning);
  EXPECT_EQ(e.GetClasses(), (std::vector<std::string>{"is-warning"}));
  // Idle has no class of its own, so applying it leaves the element bare.
  AssistantStateIndex::Apply(e, AssistantVisualState::Idle);
  EXPECT_TRUE(e.GetClasses().empty());
}

}  // namespace
}  // namespace devtools
