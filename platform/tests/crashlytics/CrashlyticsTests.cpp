/*
 * Drives the crash reporter through its process-wide instance and checks what ends up in memory
 * and in the report file. Recorded exceptions wait in a bounded queue until collection is enabled,
 * and from then on they go to a file in the data folder. Each report carries the log lines and
 * custom keys as they stood when it was recorded. The fixture points the data folder at a
 * temporary one and fixes the clock, so file contents and times are predictable. Because the
 * instance outlives a test, it is reset before and after each one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/crashlytics/Crashlytics.h"

namespace platform::firebase {
namespace {

class CrashlyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.Path());
    // Collection, pending reports, logs and keys carry over in the shared instance, so a test that
    // expects waiting reports needs this reset.
    crash.Reset();
    engine.GetClock().SetFixedUnixMs(1709658489000);
  }
  void TearDown() override {
    crash.Reset();
    engine::Paths::SetPersistentDataPath(previous);
  }
  std::filesystem::path previous;
  engine::TempDir dir{"crash-test"};
  engine::Engine engine;
  Crashlytics& crash = Crashlytics::Instance();
};

TEST_F(CrashlyticsTest, ReportsWaitForCollectionAndThenReachTheFile) {
  crash.Log("before");
  crash.SetCustomKey("level", "3");
  crash.RecordException(std::runtime_error("early"));
  // A null exception_ptr holds no exception, so it adds no report and the count below stays at 1.
  crash.RecordException(std::exception_ptr());  // nothing
  EXPECT_EQ(crash.PendingReportCount(), 1u);
  EXPECT_FALSE(std::filesystem::exists(crash.ReportFilePath()));

  // Enabling collection delivers the report that was waiting, ahead of the one recorded next, so
  // the file keeps the order of recording.
  crash.SetCrashlyticsCollectionEnabled(true);
  crash.Log("after");
  crash.RecordException(std::make_exception_ptr(std::logic_error("late")));
  auto reports = Crashlytics::ReadReportFile(dir / Crashlytics::kReportFileName);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].type, "std::runtime_error");
  EXPECT_EQ(reports[0].message, "early");
  // Only "before" is here although "after" was logged too: the log is captured when the exception
  // is recorded, not when it is delivered.
  EXPECT_EQ(reports[0].logs, std::vector<std::string>{"before"});
  EXPECT_EQ(reports[0].customKeys.at("level"), "3");
  EXPECT_EQ(reports[0].timeMs, 1709658489000);
  EXPECT_EQ(reports[1].logs, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(crash.DeliveredReports().size(), 2u);
  EXPECT_EQ(crash.PendingReportCount(), 0u);
}

// A report file that is a FIFO, a device or a link out of the data folder neither hangs the write
// nor takes it elsewhere: it is moved aside and the report lands in a file of its own.
TEST_F(CrashlyticsTest, AReportFileThatIsNoPlainFileInsideTheFolderIsMovedAside) {
  const auto file = dir / Crashlytics::kReportFileName;
  engine::TempDir elsewhere{"crash-test-elsewhere"};
  const auto outside = elsewhere / "reports.jsonl";
  engine::FileSystem::WriteFileAtomic(outside, std::string_view("kept\n"));
  // Each maker puts a different kind of entry at the report path. Opening a FIFO for writing can
  // block until a reader appears, and following a link would write outside the folder.
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a link out of the folder", [&] { std::filesystem::create_symlink(outside, file); }},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/null", file); }},
  };
  crash.SetCrashlyticsCollectionEnabled(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This removes the plain file left by the previous case; remove acts on a link itself, so the
    // target outside stays.
    std::filesystem::remove(file);
    c.make();
    crash.RecordException(std::runtime_error(c.name));
    EXPECT_EQ(engine::FileSystem::InspectStoreFile(dir.Path(), file), engine::FileSystem::StoreEntry::Regular);
    auto reports = Crashlytics::ReadReportFile(file);
    // Exactly one report shows that a fresh file was started for this case.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, c.name);
  }
  // The linked file outside still has its first content, so nothing was written through the link.
  EXPECT_EQ(*engine::FileSystem::ReadText(outside), "kept\n");
}

TEST_F(CrashlyticsTest, HeldReportsLogLinesAndKeysAreBounded) {
  // Three more than the queue holds: reports 0, 1 and 2 are dropped as the oldest, so the count of
  // dropped ones is 3 and the first delivered message is "3".
  for (std::size_t i = 0; i < Crashlytics::kMaxPendingReports + 3; ++i) crash.RecordException(std::runtime_error(std::to_string(i)));
  for (std::size_t i = 0; i < Crashlytics::kMaxLogLines + 5; ++i) crash.Log(std::to_string(i));
  for (std::size_t i = 0; i < Crashlytics::kMaxCustomKeys + 5; ++i) crash.SetCustomKey("k" + std::to_string(i), "v");
  // The long line is cut to kMaxTextLength rather than refused, and as the newest line it pushes
  // out an older one.
  crash.Log(std::string(5000, 'x'));
  EXPECT_EQ(crash.PendingReportCount(), Crashlytics::kMaxPendingReports);
  EXPECT_EQ(crash.DroppedReportCount(), 3u);
  EXPECT_EQ(crash.LogLines().size(), Crashlytics::kMaxLogLines);
  EXPECT_EQ(crash.LogLines().back().size(), Crashlytics::kMaxTextLength);
  EXPECT_EQ(crash.CustomKeys().size(), Crashlytics::kMaxCustomKeys);
  crash.SetCrashlyticsCollectionEnabled(true);
  auto delivered = crash.DeliveredReports();
  ASSERT_EQ(delivered.size(), Crashlytics::kMaxPendingReports);
  EXPECT_EQ(delivered.front().message, "3");
}

}  // namespace
}  // namespace platform::firebase
