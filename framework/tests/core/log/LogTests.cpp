// [Log] the framework log: its lines, the two level filters, the records and their trackers, the
// lines waiting for the offline log, and the platform kits' entries once it has started.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/log/Log.h"
#include "framework/core/log/logger/Logger.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::utils::log {
namespace {

// Gives each test three views of one log call: the captured console, the records in memory, and
// the files on disk. A test that expects a line in one place can so check that it is missing from
// the others.
class LogTest : public FrameworkTest {
 protected:
  // The offline log keeps its files in a folder named after it. Two tests rely on the folder being
  // absent to show that no offline log was made, so a change of this path would let those checks
  // pass without meaning.
  std::filesystem::path Folder() const { return dataDir / "offline_logs" / "revaruv"; }
  // The lines of the offline log "revaruv", oldest first, without their time stamps.
  std::vector<std::string> FileLines() const {
    std::vector<std::filesystem::path> files;
    std::error_code code;
    // With an error code the iterator of a missing folder is simply the end iterator, so a log
    // that was never made gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), code)) files.push_back(entry.path());
    // A directory is read in no promised order. Sorting by path puts the oldest file first only
    // because the file names sort in the order of their creation.
    std::sort(files.begin(), files.end());
    std::vector<std::string> lines;
    for (const auto& file : files) {
      // A file that cannot be read counts as empty, so the loss shows up as missing lines in the
      // comparison.
      const std::string text = engine::FileSystem::ReadText(file).value.value_or("");
      std::size_t start = 0;
      // Only text ended by a line break counts as a line. Each line must begin with the stamp of
      // 23 characters and a space, hence 24. A message with a line break of its own would come
      // back as several lines, the later ones cut wrongly, so tests that read the file log
      // messages of one line.
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start + 24, end - start - 24));  // "yyyy-MM-dd HH:mm:ss.mmm "
      }
    }
    return lines;
  }
  static std::vector<int32_t> Sequences(const std::vector<LogRecord>& records) {
    std::vector<int32_t> sequences;
    for (const auto& record : records) sequences.push_back(record.Sequence());
    return sequences;
  }

  engine::LogCapture console;
};

TEST_F(LogTest, ALineCarriesAppLevelTagThreadAndMessage) {
  // The thread takes a name and the id 12 so that its line shows "AndroidNativeGate-12" where the
  // test's own thread shows "main-1". It is joined before the next call, which makes its line the
  // first one captured.
  std::thread gate([] {
    engine::CurrentThread::SetIdentityForTesting("AndroidNativeGate", 12);
    Log::D("ReplyRequest: Received result for callId 5.", "AndroidNativeGate");
  });
  gate.join();
  Log::I("no tag");
  // The exception goes in as a pointer, and its type and text follow the message on a second line
  // of the same console entry.
  Log::E("failed", "Ads", std::make_exception_ptr(std::runtime_error("boom")));
  Log::Fatal("the end", "RevaRuv");

  const auto lines = console.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text,
            "[GAME] [ D ] [AndroidNativeGate] [AndroidNativeGate-12] ReplyRequest: Received result for callId 5.");
  EXPECT_EQ(lines[1].text, "[GAME] [ I ] [] [main-1] no tag");
  EXPECT_EQ(lines[2].text, "[GAME] [ E ] [Ads] [main-1] failed\nException: std::runtime_error: boom");
  EXPECT_EQ(lines[3].text, "[GAME] [ F ] [RevaRuv] [main-1] the end");
  // The engine's console knows fewer severities than the log: a debug line arrives as Info like an
  // info line, and a fatal one arrives as Error.
  const engine::LogLevel severities[] = {engine::LogLevel::Info, engine::LogLevel::Info, engine::LogLevel::Error,
                                         engine::LogLevel::Error};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i].level, severities[i]) << lines[i].text;
  EXPECT_EQ(Log::DumpRecords()[2].Message(), "failed") << "a record keeps the bare message";
}

TEST_F(LogTest, EachLevelGoesWhereTheRuntimeAndPersistentLevelsLetIt) {
  // The last two arguments are the persistent level 3 and the runtime level 2. They differ so that
  // the info message, at 2, tells the filters apart: it reaches the console and the records but
  // not the file.
  Log::Init("Quorrel", 10485760, 7, 3, 2);
  const struct {
    int32_t level;
    const char* message;
    bool recorded, file;
    engine::LogLevel console;
  } cases[] = {
      {0, "verbose", false, false, engine::LogLevel::Info}, {1, "debug", false, false, engine::LogLevel::Info},
      {2, "info", true, false, engine::LogLevel::Info},     {3, "warning", true, true, engine::LogLevel::Warning},
      {4, "error", true, true, engine::LogLevel::Error},
  };
  // Calls the common entry directly so that the level can come from the table as a number.
  for (const auto& c : cases) Log::LogInternal(c.level, c.message, "T", nullptr, nullptr);
  const auto records = Log::DumpRecords();
  const auto fileLines = FileLines();
  for (const auto& c : cases) {
    // Records and console share the runtime level, so both are compared with the same expected
    // flag; only the file has its own.
    const bool recorded =
        std::any_of(records.begin(), records.end(), [&](const LogRecord& r) { return r.Message() == c.message; });
    // Matching the end of the line together with the closing bracket before it keeps a tag or an
    // app name from being taken for the message.
    const bool inFile = std::any_of(fileLines.begin(), fileLines.end(), [&](const std::string& line) {
      return line.ends_with(std::string("] ") + c.message);
    });
    EXPECT_EQ(recorded, c.recorded) << c.message;
    EXPECT_EQ(console.Contains(c.console, std::string("] ") + c.message), c.recorded) << c.message;
    EXPECT_EQ(inFile, c.file) << c.message;
  }
  // Nothing below level 3 got into the file, so the warning has to be its first line.
  EXPECT_EQ(fileLines.front(), "[Quorrel] [ W ] [T] [main-1] warning");
}

TEST_F(LogTest, TheLatestTwoThousandRecordsAreKeptAndAFilterAlsoGivesTheAppsOwn) {
  Log::SetPersistentLevel(Log::NoPersistentLevel);
  // The remainder picks the tag: 0 gives "Ads", 1 gives "GAME", which is the app's name as long as
  // Init has not run, and 2 gives "Other", which the filter must leave out.
  for (int i = 1; i <= 2001; ++i)
    Log::D("entry " + std::to_string(i), i % 3 == 0 ? "Ads" : (i % 3 == 1 ? "GAME" : "Other"));

  const auto all = Log::DumpRecords();
  ASSERT_EQ(all.size(), 2000u);
  // Sequences start at 1 and 2001 lines were logged, so the limit of 2000 pushes out just the
  // first record.
  EXPECT_EQ(all.front().Sequence(), 2);
  EXPECT_EQ(all.back().Sequence(), 2001);
  EXPECT_EQ(all.front().Message(), "entry 2");
  EXPECT_EQ(all.back().Level(), 1);

  const auto ads = Log::DumpRecords("Ads");
  // The multiples of 3 run from 3 to 2001, which makes 667. Those with remainder 1 run from 4 to
  // 1999, as record 1 is gone, which makes 666.
  ASSERT_EQ(ads.size(), 1333u);  // 667 "Ads" and 666 "GAME" among records 2 to 2001
  for (const auto& record : ads) EXPECT_TRUE(record.Tag() == "Ads" || record.Tag() == "GAME") << record.Tag();
  EXPECT_EQ(Sequences(ads).front(), 3);
  // The two tags have to come back mixed in logging order and not as one group after the other.
  EXPECT_TRUE(std::is_sorted(ads.begin(), ads.end(),
                             [](const LogRecord& a, const LogRecord& b) { return a.Sequence() < b.Sequence(); }));
}

TEST_F(LogTest, LinesBeforeInitReachTheOfflineLogInOrderRightAfterIt) {
  Log::I("first", "Early");
  Log::V("verbose is below the persistent level");
  Log::W("second", "Early");
  // Until Init there is no file to write to, so the lines can only be waiting in memory.
  EXPECT_FALSE(std::filesystem::exists(Folder()));
  // The persistent level 1 lets the info and warning lines through and holds back the verbose one
  // at 0. The waiting lines keep "GAME" in the file because they carry the app name that held when
  // they were logged.
  Log::Init("Quorrel", 10485760, 7, 1, 0);
  Log::E("third", "Late");
  EXPECT_EQ(FileLines(),
            (std::vector<std::string>{"[GAME] [ I ] [Early] [main-1] first", "[GAME] [ W ] [Early] [main-1] second",
                                      "[Quorrel] [ E ] [Late] [main-1] third"}));

  // Had these values been taken, the next line would carry "Other", and at info, 2, it would fall
  // below both levels of 4. It arrives under "Quorrel" in the file and in the records, so neither
  // name nor levels moved.
  Log::Init("Other", 100, 1, 4, 4);  // a second Init changes nothing
  Log::I("fourth", "Late");
  EXPECT_EQ(FileLines().back(), "[Quorrel] [ I ] [Late] [main-1] fourth");
  EXPECT_EQ(Log::DumpRecords().back().Message(), "fourth");
}

TEST_F(LogTest, APersistentLevelOf65535NeverWritesTheOfflineLog) {
  Log::W("before");
  // The runtime level 0 lets everything through to the console, which is why the fatal line shows
  // there while no folder appears on disk.
  Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, 0);
  Log::Fatal("after");
  EXPECT_FALSE(std::filesystem::exists(dataDir / "offline_logs"));
  EXPECT_TRUE(console.Contains("[Quorrel] [ F ] [] [main-1] after"));

  Log::SetPersistentLevel(2);  // meant for after Init: the log was never made, so nothing lands
  Log::I("later");
  EXPECT_FALSE(std::filesystem::exists(dataDir / "offline_logs"));
}

TEST_F(LogTest, SetPersistentLevelDropsOrWritesFromThenOn) {
  Log::Init("Quorrel", 10485760, 7, 1, 0);
  Log::I("kept");
  // Even a fatal line lies below this level. The log already exists here, so raising the level
  // only pauses the writing, and lowering it to 3 afterwards takes it up again in the same log.
  Log::SetPersistentLevel(Log::NoPersistentLevel);
  Log::Fatal("dropped");
  Log::SetPersistentLevel(3);
  Log::I("below");
  Log::W("written");
  EXPECT_EQ(FileLines(),
            (std::vector<std::string>{"[Quorrel] [ I ] [] [main-1] kept", "[Quorrel] [ W ] [] [main-1] written"}));
  // The filters work independently: an error, at 4, is below the runtime level 5 but above the
  // persistent level 3, so it goes to the file alone.
  Log::SetRuntimeLevel(5);
  Log::E("to the file only");
  EXPECT_FALSE(console.Contains("to the file only"));
  EXPECT_EQ(FileLines().back(), "[Quorrel] [ E ] [] [main-1] to the file only");
}

TEST_F(LogTest, AtASmallSizeLimitTheFilesRollAtTheCount) {
  Log::Init("Quorrel", 300, 3, 1, 0);
  for (int i = 0; i < 60; ++i) Log::I("line " + std::to_string(i), "Roll");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 3u);
  for (const auto& file : files) EXPECT_LE(std::filesystem::file_size(file), 300u) << file;
  const auto lines = FileLines();
  EXPECT_EQ(lines.back(), "[Quorrel] [ I ] [Roll] [main-1] line 59");
  EXPECT_LT(lines.size(), 60u) << "the oldest files went";
}

TEST_F(LogTest, TrackersHearEveryRecordUntilRemoved) {
  std::vector<std::string> heard, second;
  // The trackers write to locals of this test by reference, so they must not be called once the
  // test body has ended.
  const int id =
      Log::AddTracker([&](const LogRecord& record) { heard.push_back(record.Tag() + ":" + record.Message()); });
  Log::AddTracker([&](const LogRecord& record) { second.push_back(record.Message()); });
  // A null tracker is answered with 0 instead of an id.
  EXPECT_EQ(Log::AddTracker(nullptr), 0);
  Log::I("one", "A");
  Log::RemoveTracker(id);
  Log::I("two", "B");
  EXPECT_EQ(heard, std::vector<std::string>{"A:one"});
  EXPECT_EQ(second, (std::vector<std::string>{"one", "two"}));

  // This tracker is added last, so the one that fills "second" has already heard "three" when the
  // exception leaves the log call. That is why "second" holds three entries at the end and not
  // two.
  Log::AddTracker([](const LogRecord&) { throw std::runtime_error("tracker failed"); });
  EXPECT_THROW(Log::I("three"), std::runtime_error) << "a tracker's exception reaches the code that logged";
  Log::Dispose();
  Log::I("four");
  EXPECT_EQ(second.size(), 3u) << "disposed trackers hear nothing more";
}

TEST_F(LogTest, PlatformKitEntriesAreDroppedBeforeInitAndBecomeFrameworkLinesAfter) {
  namespace kit = mavo::sdk::varozu::logger;
  // The kit's logger can be called at any time, but its entries become framework lines only once
  // Init has run. This one is not kept for later either: the file holds just the two entries that
  // follow.
  kit::Logger::Instance().Warning("too early", "AndroidConvertor");
  EXPECT_TRUE(console.Lines().empty());
  Log::Init("Quorrel", 10485760, 7, 1, 0);
  kit::Logger::Instance().Warning("IsMapType 检测失败: x", "AndroidConvertor");
  kit::Logger::Instance().Debug("Stopping AndroidNativeGate...");
  EXPECT_TRUE(
      console.Contains(engine::LogLevel::Warning, "[Quorrel] [ W ] [AndroidConvertor] [main-1] IsMapType 检测失败: x"));
  EXPECT_TRUE(console.Contains("[Quorrel] [ D ] [] [main-1] Stopping AndroidNativeGate..."));
  EXPECT_EQ(FileLines().size(), 2u);

  std::vector<int32_t> order;
  // Each delegate stores the level times ten plus its own position. An info entry, at level 2,
  // therefore gives 21 and then 22, and a swapped order would give 22 first.
  kit::Logger::Instance().AddLogDelegate([&](int32_t level, auto...) { order.push_back(level * 10 + 1); });
  kit::Logger::Instance().AddLogDelegate([&](int32_t level, auto...) { order.push_back(level * 10 + 2); });
  kit::Logger::Instance().Info("ordered");
  EXPECT_EQ(order, (std::vector<int32_t>{21, 22})) << "delegates run in registration order";
}

TEST_F(LogTest, ALevelOutsideTheTableThatPassesTheFiltersFails) {
  // Level 6 passes both filters and then finds no letter for its line. Level -1 is filtered out
  // before that lookup, so it does no harm although it has no letter either.
  EXPECT_THROW(Log::LogInternal(6, "no tag for this level", "", nullptr, nullptr), std::out_of_range);
  EXPECT_NO_THROW(Log::LogInternal(-1, "below both levels", "", nullptr, nullptr));
}

TEST_F(LogTest, ThreadsLogTogetherWithoutLosingARecordOrALine) {
  Log::Init("Quorrel", 10485760, 7, 1, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      // A name for each thread keeps their lines apart in the output when this test fails.
      engine::CurrentThread::SetName("Logger-" + std::to_string(t));
      for (int i = 0; i < 200; ++i) Log::I("entry " + std::to_string(i), "Threads");
    });
  }
  for (auto& thread : threads) thread.join();
  const auto records = Log::DumpRecords("Threads");
  // Four threads with 200 lines each give 800, well under the 2000 records that are kept, so a
  // smaller number means a lost record and not one pushed out.
  EXPECT_EQ(records.size(), 800u);
  auto sequences = Sequences(records);
  // Duplicates are only found when they stand side by side, so the sequences are sorted first. The
  // records themselves are not required to be in order here.
  std::sort(sequences.begin(), sequences.end());
  EXPECT_EQ(std::adjacent_find(sequences.begin(), sequences.end()), sequences.end()) << "sequences are unique";
  EXPECT_EQ(FileLines().size(), 800u);
}

}  // namespace
}  // namespace mavo::sdk::framework::utils::log
