// [AssistantLogs] the logs page: the provider's slices and tags, the page's tag and keyword
// filters on the frame clock, the level classes, and an upload without a log folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantLogsPage.h"
#include "devtools/diagnostics/AssistantManager.h"
#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "devtools/diagnostics/AssistantUtils.h"
#include "engine/ui/elements/ElementPanel.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/offlinelog/OfflineLogLibrary.h"
#include "uikit/UIToolkit/MatchedTextElement.h"

namespace devtools {
namespace {

using namespace engine::elements;
using LogRecord = mavo::sdk::framework::utils::log::LogRecord;

// Stamps the record with the current time. The default level 2 is the one shown as I.
LogRecord Record(int32_t sequence, std::string tag, std::string message, int32_t level = 2) {
  return LogRecord(sequence, LogRecord::Clock::now(), level, std::move(tag), std::move(message));
}

// Reduces items to their sequence numbers, which the tests choose in separate ranges to tell their
// own records apart.
std::vector<int32_t> Sequences(const std::vector<AssistantLogItem>& items) {
  std::vector<int32_t> out;
  for (const auto& i : items) out.push_back(i.Sequence);
  return out;
}

class AssistantLogsTest : public mavo::sdk::framework::FrameworkTest {
 protected:
  // Registers the real provider, not a fake, before the manager is initialized; tests feed it
  // records directly and read them through the page.
  void SetUp() override {
    FrameworkTest::SetUp();
    mavo::sdk::framework::MavoSettings::Instance().DebugMode.Set(true);
    manager = std::make_unique<AssistantManager>();
    manager->Providers().Register<AssistantLogsProvider>(provider);
  }
  void TearDown() override {
    manager.reset();
    FrameworkTest::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  // Opens the page through the toolbox and checks that exactly one logs view is in the panel. It
  // uses a non-fatal check because a function that returns a value cannot use ASSERT; callers test
  // for null instead.
  std::shared_ptr<AssistantLogsEntryViewModel> Open() {
    manager->Initialize();
    Frames(5);
    manager->Gate()->GateViewModel().ShowToolbox();
    manager->Gate()->ToolboxViewModel().OpenEntry(manager->Registry().GetEntry("logs"));
    Frames(40);
    auto views = Panel().root().QueryByClass("assistant-feature-logs-root");
    EXPECT_EQ(views.size(), 1u);
    return views.empty() ? nullptr : viewModel();
  }
  ElementPanel& Panel() { return *AssistantUidocumentHost::Current()->Panel(); }
  // Gives null when the current page is not the logs page or no page is open.
  std::shared_ptr<AssistantLogsEntryViewModel> viewModel() {
    return std::dynamic_pointer_cast<AssistantLogsEntryViewModel>(
        manager->Gate()->WindowShellViewModel().CurrentEntryViewModelState().Value());
  }

  // Kept by the fixture as well as the manager, so tests can go on feeding the same provider the
  // page reads.
  std::shared_ptr<AssistantLogsProvider> provider = std::make_shared<AssistantLogsProvider>();
  std::unique_ptr<AssistantManager> manager;
};

TEST_F(AssistantLogsTest, SlicesCountFromTheNewestAndTagsFoldCaseAndBlanks) {
  for (int i = 1; i <= 10; ++i) provider->HandleLogRecord(Record(100000 + i, "slice", "m" + std::to_string(i)));
  // The offset counts back from the newest: skipping 100010 and 100009 and taking three leaves
  // 100008 to 100006, returned oldest first.
  auto slice = provider->LoadSlice(AssistantLogQuery({"SLICE"}, 2, 3));
  EXPECT_EQ(Sequences(slice.Items), (std::vector<int32_t>{100006, 100007, 100008}));
  // The total covers all matching records, before offset and limit cut the slice.
  EXPECT_EQ(slice.TotalCount, 10);
  // Offset and limit are clamped.
  EXPECT_EQ(AssistantLogQuery({}, -4, 0).Offset, 0);
  EXPECT_EQ(AssistantLogQuery({}, -4, 0).Limit, 1);

  // A blank tag is stored as untagged, so such records can be found under that name below.
  provider->HandleLogRecord(Record(200001, "  ", "blank tag"));
  provider->HandleLogRecord(Record(200002, "Net", "a"));
  provider->HandleLogRecord(Record(200003, "NET", "b", 9));
  // The query tag is trimmed and compared without case, so it finds both Net and NET.
  auto net = provider->LoadSlice(AssistantLogQuery({" net "}, 0, 100));
  EXPECT_EQ(Sequences(net.Items), (std::vector<int32_t>{200002, 200003}));
  EXPECT_EQ(net.Items[1].LevelName, "9") << "a level outside the table shows its number";
  EXPECT_EQ(net.Items[0].LevelName, "I");
  // The largest possible limit asks for everything. Just the last item is checked, so other
  // untagged records may come before it.
  auto untagged = provider->LoadSlice(AssistantLogQuery({"untagged"}, 0, INT32_MAX));
  ASSERT_FALSE(untagged.Items.empty());
  EXPECT_EQ(untagged.Items.back().Sequence, 200001);
  EXPECT_EQ(untagged.Items.back().Tag, "untagged");
  // Every record's tags, once each ignoring case, sorted ignoring case.
  const auto& tags = net.AvailableTags;
  // Net and NET count as one tag. Which spelling is kept is left open.
  EXPECT_EQ(std::count_if(tags.begin(), tags.end(), [](const std::string& t) { return t == "Net" || t == "NET"; }), 1);
  // Compares lower-cased text, the order the list is sorted in; a plain comparison would put upper
  // case first.
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end(), [](const std::string& a, const std::string& b) {
    return AssistantText::Lower(a) < AssistantText::Lower(b);
  }));
}

TEST_F(AssistantLogsTest, TheProviderKeepsOnlyTheNewestRecordsAndFollowsTheLog) {
  // Five records more than the provider holds, so at least the five oldest must fall out. The last
  // sequence is 300000 + MaxRecords + 4, because counting starts at 0.
  for (int i = 0; i < static_cast<int>(AssistantLogsProvider::MaxRecords) + 5; ++i)
    provider->HandleLogRecord(Record(300000 + i, "bulk", "x"));
  auto all = provider->LoadSlice(AssistantLogQuery({}, 0, INT32_MAX));
  EXPECT_EQ(all.TotalCount, static_cast<int32_t>(AssistantLogsProvider::MaxRecords));
  EXPECT_EQ(all.Items.back().Sequence, 300000 + static_cast<int>(AssistantLogsProvider::MaxRecords) + 4);
  // HandleLogRecord is not called here: the provider has to pick this record up from the log
  // itself.
  mavo::sdk::framework::Log::W("from the tracker", "TrackedTag");
  auto tracked = provider->LoadSlice(AssistantLogQuery({"TrackedTag"}, 0, 10));
  ASSERT_EQ(tracked.Items.size(), 1u);
  EXPECT_EQ(tracked.Items[0].Message, "from the tracker");
  provider->Dispose();
  mavo::sdk::framework::Log::W("after dispose", "TrackedTag");
  // After Dispose the provider stops following the log but keeps what it has. The count stays 1:
  // the first record remains and the second never arrives.
  EXPECT_EQ(provider->LoadSlice(AssistantLogQuery({"TrackedTag"}, 0, 10)).TotalCount, 1);
}

TEST_F(AssistantLogsTest, ThePageFiltersByTagAndByAKeywordAfterTypingPauses) {
  // These arrive before the page opens, so the page has to show records the provider already held.
  // Two tags differ just in case, and the levels cover each expected class.
  provider->HandleLogRecord(Record(400001, "Net", "connected", 1));
  provider->HandleLogRecord(Record(400002, "NET", "lost link", 3));
  provider->HandleLogRecord(Record(400003, "Store", "saved disk", 4));
  provider->HandleLogRecord(Record(400004, "Store", "fatal disk", 5));
  auto vm = Open();
  ASSERT_NE(vm, nullptr);
  // Reads the state anew at each call, so it reflects the filters as they are at that moment.
  auto visible = [&] {
    std::vector<std::string> out;
    for (const auto& i : vm->VisibleLogsState().Value()) out.push_back(i.Message);
    return out;
  };
  // The given spelling is kept for display while comparisons ignore case, which is why the third
  // add changes nothing.
  vm->AddTag("net");
  vm->AddTag("Store");
  vm->AddTag("STORE");  // already selected
  EXPECT_EQ(vm->SelectedTagsState().Value(), (std::vector<std::string>{"net", "Store"}));
  // The replacement is refused as a whole: store is not removed either, so the selection stays as
  // it was.
  vm->ReplaceTag("store", "NET");  // would hold net twice
  EXPECT_EQ(vm->SelectedTagsState().Value(), (std::vector<std::string>{"net", "Store"}));
  EXPECT_EQ(visible(), (std::vector<std::string>{"connected", "lost link", "saved disk", "fatal disk"}));
  // The state above changes at once, but the list needs frames to bind its rows.
  Frames(2);
  // Each message carries its level's class.
  std::map<std::string, std::string> classes;
  // The rows the list has bound now (a pooled row may still hold an older text).
  for (auto [index, row] : Panel().root().Q<ListView>("assistant-feature-logs-list")->VisibleItems()) {
    auto* e = row->QueryByClass("assistant-feature-logs-message").at(0);
    std::string text;
    // A message is split into segments, so its text is put together again from those on display;
    // hidden ones are left out as they may not belong to the current text.
    for (auto* s : static_cast<mavo::ui::toolkit::MatchedTextElement*>(e)->Segments())
      if (s->resolvedStyle().display != DisplayStyle::None) text += s->text.str();
    // Class names are appended, so a message that wrongly carried two would give something like
    // is-debugis-info and fail the comparison.
    for (const char* c : {"is-debug", "is-warning", "is-error", "is-info"})
      if (e->ClassListContains(c)) classes[text] += c;
  }
  // Levels 4 and 5 share the error class; 1 is debug and 3 is warning.
  const std::map<std::string, std::string> expected = {
      {"connected", "is-debug"}, {"lost link", "is-warning"}, {"saved disk", "is-error"}, {"fatal disk", "is-error"}};
  // A message with no bound row reads as an empty class here, so it fails instead of being
  // skipped.
  for (const auto& [message, levelClass] : expected) EXPECT_EQ(classes[message], levelClass) << message;

  // Removes the tag held as net, and with it the records of both spellings.
  vm->RemoveTag("NET");
  EXPECT_EQ(visible(), (std::vector<std::string>{"saved disk", "fatal disk"}));
  // Two quick changes, as when typing: the later keyword is the one that takes effect once the
  // pause is over.
  vm->SetSearchKeyword("  fat");
  vm->SetSearchKeyword("fatal ");
  Frames(30);  // half a second: still waiting
  EXPECT_EQ(vm->TotalCountState().Value(), 2) << "a keyword waits for typing to pause";
  // Brings the wait to 40 frames, about 0.67 seconds, so the delay has to end between half a
  // second and that.
  Frames(10);
  EXPECT_EQ(visible(), (std::vector<std::string>{"fatal disk"}));
  // No frames run before the check, so an empty keyword must skip the typing delay. Both Store
  // records are back.
  vm->SetSearchKeyword("");
  EXPECT_EQ(vm->TotalCountState().Value(), 2) << "clearing applies at once";
}

TEST_F(AssistantLogsTest, AnUploadWithoutALogFolderSaysSoAndKeepsTheButton) {
  auto vm = Open();
  // Set after the page is open and before the click, so the upload is what meets the missing
  // folder.
  platform::offlinelog::OfflineLogLibrary::SetRootDirAnswer(platform::offlinelog::OfflineLogLibrary::RootDirAnswer::Empty);
  ASSERT_NE(vm, nullptr);
  auto* upload = Panel().root().Q<Button>("assistant-feature-logs-upload-button");
  ASSERT_NE(upload, nullptr);
  // Goes through the button and not the page model, so the click wiring is covered too.
  upload->Click();
  Frames(3);
  std::vector<std::string> toasts;
  // Collects every toast in the panel, so a second message or a repeated one would fail the
  // comparison.
  for (auto* e : Panel().root().QueryByClass("assistant-toast-message")) toasts.push_back(static_cast<Label*>(e)->text.str());
  EXPECT_EQ(toasts, (std::vector<std::string>{"Log upload failed: no log file."}));
  // After a failed upload the button must be usable again: its first text is back, the uploading
  // flag is off and the disabled class is gone.
  EXPECT_EQ(upload->text, "Upload");
  EXPECT_FALSE(vm->IsUploadingState().Value());
  EXPECT_FALSE(upload->ClassListContains("disabled"));
}

}  // namespace
}  // namespace devtools
