// [OfflineLogLibrary] the Java class "com.mavo.artifact.OfflineLog" as the framework calls it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaObject.h"
#include "platform/offlinelog/OfflineLogLibrary.h"
#include "platform/offlinelog/RollingLogFile.h"

namespace platform::offlinelog {
namespace {

using native::JavaClass;
using native::JavaObject;

// Calls the offline log class by its Java name and checks the outcome on disk. Each test gets a
// new library object and a temporary data folder, so the log folders end up under offline_logs in
// that folder. A log must be created through an object before that object can write to it, while
// the writer behind it is found by folder and name and shared between objects. Static switches on
// the library make writes fail or change the root folder's answer.
class OfflineLogLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    // The old path has to be saved before it is replaced, as TearDown puts it back.
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.Path());
    JavaObject activity = JavaClass::Find(native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
    library = JavaObject::New(OfflineLogLibrary::kClassName, activity);
  }
  void TearDown() override {
    // Lets go of the library object before the reset clears the classes, and the path is restored
    // while the temporary folder still exists.
    library.Release();
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previous);
  }
  // The defaults describe a valid log, so a test names only what it varies. The limit of 1000 is
  // far above the few short lines written here.
  bool Create(const std::string& name, int32_t limit = 1000, int32_t count = 3, int32_t formatter = 1) {
    return library.Call<bool>("createLogger", name, limit, count, false, formatter);
  }

  engine::TempDir dir{"offline-log-library-test"};
  std::filesystem::path previous;
  JavaObject library;
};

TEST_F(OfflineLogLibraryTest, CreateLoggerRefusesWhatCannotNameAFolderOrRoll) {
  // Refused are an empty name, a name that would leave the root or nest below it, a limit or count
  // of zero, and formatter 2. Every other value in a refused row is valid, so the row fails for
  // that one reason.
  const struct {
    const char* name;
    int32_t limit, count, formatter;
    bool created;
  } cases[] = {
      {"revaruv", 10485760, 7, 0, true},
      {"analytics", 2097152, 7, 1, true},
      {"", 100, 1, 0, false},
      {"..", 100, 1, 0, false},
      {"../outside", 100, 1, 0, false},
      {"a/b", 100, 1, 0, false},
      {"ok", 0, 1, 0, false},
      {"ok", 100, 0, 0, false},
      {"ok", 100, 1, 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Create(c.name, c.limit, c.count, c.formatter), c.created) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "offline_logs" / "revaruv"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "offline_logs" / "analytics"));
  EXPECT_FALSE(std::filesystem::exists(dir / "outside"));
  // The name ok is valid in itself, so a missing folder shows that the numbers are checked before
  // anything is created on disk.
  EXPECT_FALSE(std::filesystem::exists(dir / "offline_logs" / "ok"));
}

TEST_F(OfflineLogLibraryTest, LinesGoOnlyToCreatedLogsAndAFailedWriteAnswersFalse) {
  EXPECT_FALSE(library.Call<bool>("log", "revaruv", "before creation"));
  ASSERT_TRUE(Create("revaruv"));
  EXPECT_TRUE(library.Call<bool>("log", "revaruv", "first"));
  // The switch is static and so affects every library object, not just this one; it must be turned
  // off again before the next good write.
  OfflineLogLibrary::SetFailWrites(true);
  EXPECT_FALSE(library.Call<bool>("log", "revaruv", "lost"));
  OfflineLogLibrary::SetFailWrites(false);
  EXPECT_TRUE(library.Call<bool>("log", "revaruv", "second"));
  auto log = OfflineLogLibrary::FindLog(dir / "offline_logs", "revaruv");
  ASSERT_TRUE(log);
  // Each accepted line ends with a newline. The failed one leaves no trace, not even an empty
  // line, and does not stop the log from taking the next.
  EXPECT_EQ(engine::FileSystem::ReadText(log->Files().back()).value, "first\nsecond\n");

  JavaObject other =
      JavaObject::New(OfflineLogLibrary::kClassName,
                      JavaClass::Find(native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity"));
  EXPECT_FALSE(other.Call<bool>("log", "revaruv", "x")) << "a log is created per object";
  // Creating the same name from a second object attaches it to the existing writer, so two objects
  // don't write the same file separately.
  ASSERT_TRUE(other.Call<bool>("createLogger", "revaruv", 1000, 3, false, 1));
  EXPECT_EQ(OfflineLogLibrary::FindLog(dir / "offline_logs", "revaruv"), log) << "both objects share one writer";
}

TEST_F(OfflineLogLibraryTest, TheRootFolderIsUnderTheDataFolderUnlessTheTestSaysOtherwise) {
  // Asked for as an optional because callers may get a path, a null or an empty text, and the last
  // two have to stay distinct.
  EXPECT_EQ(library.Call<std::optional<std::string>>("getLogRootDir"), (dir / "offline_logs").string());
  OfflineLogLibrary::SetRootDirAnswer(OfflineLogLibrary::RootDirAnswer::Null);
  EXPECT_EQ(library.Call<std::optional<std::string>>("getLogRootDir"), std::nullopt);
  OfflineLogLibrary::SetRootDirAnswer(OfflineLogLibrary::RootDirAnswer::Empty);
  EXPECT_EQ(library.Call<std::optional<std::string>>("getLogRootDir"), "");
}

}  // namespace
}  // namespace platform::offlinelog
