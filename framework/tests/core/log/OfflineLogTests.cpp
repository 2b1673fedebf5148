// [OfflineLog] the facade's checks and defaults in front of the native offline-log class, and
// what the Android logger passes to it and makes of its answers.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/log/AndroidOfflineLogger.h"
#include "framework/core/log/OfflineLog.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/offlinelog/OfflineLogLibrary.h"

namespace mavo::offlinelog {
namespace {

using platform::native::JavaClassBuilder;
using platform::native::JavaObject;
using platform::native::JavaState;

// Stands in for the native class to see what reaches it.
struct Calls {
  // Guards the list of calls, which several threads append to in the test of concurrent use.
  std::mutex mutex;
  std::vector<std::string> calls;
  std::atomic<int> constructed{0};
  // No value plays a Java null and an empty text plays an empty Java string; the facade reports
  // the two differently.
  std::optional<std::string> rootDir;
  void Add(std::string call) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
  }
};
// Shared by all tests in this file, because the lambdas of the registered class capture nothing
// and need a fixed place to write to. SetUp clears it before each test.
Calls gCalls;

struct RecordingOfflineLog : JavaState {};

// Registers under the very class name that the Android logger looks up, so the production code
// runs unchanged and only the far side of the bridge is replaced. Registering again replaces the
// earlier definition, which the test of a failing constructor depends on.
void RegisterRecordingClass() {
  JavaClassBuilder<RecordingOfflineLog>(AndroidOfflineLogger::JavaClassName)
      .Constructor([](const JavaObject& activity) {
        // Notes the kind of the argument, so that a test can tell that the logger was built with
        // an Activity and not with some other object.
        gCalls.Add(std::string("new ") + (activity.IsInstanceOf("android.app.Activity") ? "activity" : "other"));
        ++gCalls.constructed;
        return std::make_shared<RecordingOfflineLog>();
      })
      .Method("createLogger",
              [](RecordingOfflineLog&, const std::string& name, int32_t limit, int32_t count, bool echo,
                 int32_t formatter) {
                // Writes the arguments in the order in which the native method takes them. The
                // roll time is not among them, which is why the facade warns about it.
                gCalls.Add("createLogger " + name + " " + std::to_string(limit) + " " + std::to_string(count) + " " +
                           (echo ? "echo" : "quiet") + " " + std::to_string(formatter));
                return true;
              })
      .Method("log",
              [](RecordingOfflineLog&, const std::string& name, const std::string& message) {
                gCalls.Add("log " + name + " " + message);
                return true;
              })
      .Method("getLogRootDir", [](RecordingOfflineLog&) { return gCalls.rootDir; })
      .Register();
}

class OfflineLogTest : public sdk::framework::FrameworkTest {
 protected:
  // The base class is set up first. The recorded calls are then cleared and the class registered,
  // so that each test begins with no calls, no constructed object and a usable root folder.
  void SetUp() override {
    FrameworkTest::SetUp();
    gCalls.calls.clear();
    gCalls.constructed = 0;
    gCalls.rootDir = "/data/offline_logs";
    RegisterRecordingClass();
  }
  // Takes everything that is not Info, so errors are included along with warnings, in the order in
  // which they were logged.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const auto& line : console.Lines())
      if (line.level != engine::LogLevel::Info) texts.push_back(line.text);
    return texts;
  }

  engine::LogCapture console;
};

TEST_F(OfflineLogTest, CreateLoggerChecksItsArgumentsAndFillsInTheDefaults) {
  // Each row pairs the arguments with what the caller, the console and the native class see. A
  // limit of 0 becomes 10485760 and a count of -1 becomes 7, each with its warning. A roll time of
  // 7 passes silently while 1 is reported as ignored. An empty name stops the call before it
  // reaches the native side.
  const struct {
    const char* name;
    int32_t limit, rollTime, count;
    bool created;
    std::vector<std::string> warnings;
    const char* passed;  // what reaches the native class, "" for nothing
  } cases[] = {
      {"revaruv", 0, 7, -1, true,
       {"Invalid file size limit: 0. Using default value.", "Invalid file count: -1. Using default value."},
       "createLogger revaruv 10485760 7 quiet 0"},
      {"revaruv", 4096, 1, 3, true, {"fileRollTime parameter is ignored on Android platform"},
       "createLogger revaruv 4096 3 quiet 0"},
      {"analytics", 2097152, 7, 7, true, {}, "createLogger analytics 2097152 7 quiet 0"},
      {"", 4096, 7, 3, false, {"Log name cannot be null or empty"}, ""},
  };
  for (const auto& c : cases) {
    // Warnings and calls are cleared for each row, as otherwise a row would also see those of the
    // rows before it.
    console.Clear();
    gCalls.calls.clear();
    EXPECT_EQ(OfflineLog::CreateLogger(c.name, c.limit, c.rollTime, c.count, false, FormatterMode::MAIN), c.created)
        << c.name;
    EXPECT_EQ(Warnings(), c.warnings) << c.name;
    std::vector<std::string> passed;
    // Making the native object leaves a "new activity" entry in whichever row needs it first.
    // Keeping only the createLogger calls lets the rows be compared without regard to their order.
    for (const auto& call : gCalls.calls)
      if (call.starts_with("createLogger")) passed.push_back(call);
    EXPECT_EQ(passed, std::string(c.passed).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.passed})
        << c.name;
  }
}

TEST_F(OfflineLogTest, LogMessageNeedsANameAndAMessage) {
  // Name and message are both checked before anything is sent: the two refused calls leave a
  // warning each, and the recorded calls hold only one construction and the one accepted line.
  EXPECT_FALSE(OfflineLog::LogMessage("revaruv", ""));
  EXPECT_FALSE(OfflineLog::LogMessage("", "a line"));
  EXPECT_TRUE(OfflineLog::LogMessage("revaruv", "a line"));
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{"Message cannot be null or empty", "Log name cannot be null or empty"}));
  EXPECT_EQ(gCalls.calls, (std::vector<std::string>{"new activity", "log revaruv a line"}));
}

TEST_F(OfflineLogTest, ARootFolderTheNativeSideCannotGiveIsTheEmptyTextWithBothWarnings) {
  EXPECT_EQ(OfflineLog::GetLogRootDir(), "/data/offline_logs");
  EXPECT_TRUE(Warnings().empty());

  // A null and an empty answer both end as the empty text, but the first message names which of
  // the two it was. The null is logged as an error, and the second message is the same in both
  // cases.
  gCalls.rootDir = std::nullopt;
  EXPECT_EQ(OfflineLog::GetLogRootDir(), "");
  const auto lines = console.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  EXPECT_EQ(lines[0].text, "GetLogRootDir: Received null from Android native code.");
  EXPECT_EQ(lines[1].text, "Failed to retrieve log root directory. Returning empty string.");

  // Without clearing, the two lines about the null answer would be counted again below.
  console.Clear();
  gCalls.rootDir = "";
  EXPECT_EQ(OfflineLog::GetLogRootDir(), "");
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"GetLogRootDir: Received empty string from Android native code.",
                                                  "Failed to retrieve log root directory. Returning empty string."}));
}

TEST_F(OfflineLogTest, TheLoggerIsMadeOnceWhenThreadsThatAreNotAttachedAskTogether) {
  std::vector<std::thread> threads;
  // Sized in advance so that each thread writes to its own slot and needs no lock.
  std::vector<IOfflineLogger*> seen(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      // Eight threads race for the first use. Only the raw pointer is kept, since the test merely
      // compares addresses to see that everyone got the same logger.
      seen[i] = OfflineLog::OfflineLogger().get();
      OfflineLog::LogMessage("revaruv", "from " + std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();
  // Joining the threads comes first, because the calls are read below without taking the mutex.
  EXPECT_EQ(gCalls.constructed.load(), 1);
  for (IOfflineLogger* logger : seen) EXPECT_EQ(logger, seen.front());
  // One construction and eight lines make nine. A second logger would add a construction, and a
  // line lost in the race would be missing.
  EXPECT_EQ(gCalls.calls.size(), 9u) << "the construction and every line";
}

TEST_F(OfflineLogTest, AFailureToMakeTheNativeObjectReachesTheFirstUserAndTheNextUseTriesAgain) {
  // A class without a constructor can be found but not built, so the first use throws. The failure
  // must not be remembered: once the full class is registered, the same call succeeds.
  JavaClassBuilder<RecordingOfflineLog>(AndroidOfflineLogger::JavaClassName).Register();  // no constructor
  EXPECT_THROW(OfflineLog::LogMessage("revaruv", "x"), platform::native::JavaException);
  RegisterRecordingClass();
  EXPECT_TRUE(OfflineLog::LogMessage("revaruv", "x"));
}

// Does not use the fixture above, so nothing here registers the recording class and the calls go
// through to the library behind it.
FRAMEWORK_TEST(OfflineLogNative, TheRealLibraryWritesUnderTheDataFolder) {
  // The log has to be created before a line can be written to it, as the refused line for an
  // unknown name at the end shows.
  ASSERT_TRUE(OfflineLog::CreateLogger("analytics", 2097152, 7, 7, false, FormatterMode::RAW));
  EXPECT_TRUE(OfflineLog::LogMessage("analytics", R"({"name":"level_start"})"));
  // The root is the folder above the logs; each log has a folder of its own name in it, which the
  // next lines look into.
  EXPECT_EQ(OfflineLog::GetLogRootDir(), (dataDir / "offline_logs").string());
  const auto files = std::filesystem::directory_iterator(dataDir / "offline_logs" / "analytics");
  // Compares with the end iterator, so the check holds as soon as the folder contains at least one
  // entry.
  EXPECT_NE(files, std::filesystem::directory_iterator()) << "a file was made";
  EXPECT_FALSE(OfflineLog::LogMessage("never-created", "x")) << "the native side answers false";
}

}  // namespace
}  // namespace mavo::offlinelog
