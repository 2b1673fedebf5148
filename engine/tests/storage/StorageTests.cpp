/*
 * Exercises the preference store, the file helpers, the path settings and the check made on a
 * store's path, using real files in a temporary folder. The tests share one pattern: write or
 * plant something on disk, act through one object, then read the result back through a new
 * Preferences or a plain file read, so that values held in memory cannot hide a bad save. Failures
 * come from injected write faults, a process limit or odd directory entries, and the log is
 * captured to count the messages. The write fault, the shared Preferences instance and the path
 * overrides belong to the whole process, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/StorePath.h"
#include "engine/testing/ScopedEnv.h"
#include "engine/testing/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test its own data folder and makes it the persistent path, so code that goes through
// Paths or Preferences::Instance() works there too. GoogleTest builds a new fixture object for
// every test, so files never carry over from one to the next.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override { Paths::SetPersistentDataPath(dir.Path()); }
  // These three outlive the fixture object. A fault left armed or a path left pointing at a
  // removed folder would make a later test fail for reasons of its predecessor.
  void TearDown() override {
    FileSystem::ClearWriteFault();
    Preferences::Instance().Reset();
    Paths::Reset();
  }

  // The copies of damaged preference files, oldest first (their names sort by time).
  std::vector<fs::path> CorruptCopies() const {
    std::vector<fs::path> copies;
    // rfind with a start position of 0 can match only at index 0, which makes it a prefix test.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0) copies.push_back(entry.path());
    // A directory iterator gives entries in no set order, so the sort is what makes back() the
    // newest copy.
    std::sort(copies.begin(), copies.end());
    return copies;
  }
  fs::path NewestCorruptCopy() const {
    // With no copies the result is an empty path, so a caller that reads it gets a failed check
    // and not an out-of-range access.
    auto copies = CorruptCopies();
    return copies.empty() ? fs::path() : copies.back();
  }

  // Lists the direct entries, folders and dot files included, in sorted order. Comparing the
  // result with an exact list therefore also shows a leftover temporary.
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path PrefsFile() const { return dir / Preferences::kFileName; }

  // ASSERT_TRUE needs a function returning void and leaves only this helper: a failed write is
  // recorded, but the calling test carries on.
  void WriteRaw(const fs::path& path, const std::string& text) {
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, text));
  }

  TempDir dir;
};

}  // namespace

TEST_F(StorageTest, PreferencesRoundTripThroughNewInstance) {
  {
    // The inner block ends this instance before the file is read again, so the values below can
    // come only from disk.
    Preferences prefs(dir.Path());
    prefs.SetInt("MusicMute", 1);
    // The smallest int has no positive counterpart, so a parser that reads the digits first and
    // negates afterwards would overflow on it.
    prefs.SetInt("min", std::numeric_limits<int>::min());
    prefs.SetFloat("MusicVolume", 0.1f);
    // JSON has no number for NaN or infinity, so these two check that the file format has its own
    // way to carry them.
    prefs.SetFloat("odd", std::numeric_limits<float>::quiet_NaN());
    prefs.SetFloat("big", -std::numeric_limits<float>::infinity());
    // The quotes and the line break need escaping in JSON, and the last two characters take more
    // than one byte in UTF-8.
    prefs.SetString("PrefMainLevel", "https://example.test/a?b=\"c\"\n\u00e9\u4e2d");
    prefs.SetString("", "empty key");
    EXPECT_TRUE(prefs.IsDirty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.IsDirty());
  }
  Preferences again(dir.Path());
  EXPECT_EQ(again.GetInt("MusicMute"), 1);
  EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int>::min());
  // The comparison is exact on purpose: the text in the file must carry enough digits to give back
  // the same float.
  EXPECT_EQ(again.GetFloat("MusicVolume"), 0.1f);
  // NaN is unequal to itself, so EXPECT_EQ could never pass here.
  EXPECT_TRUE(std::isnan(again.GetFloat("odd")));
  EXPECT_EQ(again.GetFloat("big"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(again.GetString("PrefMainLevel"), "https://example.test/a?b=\"c\"\n\u00e9\u4e2d");
  EXPECT_EQ(again.GetString(""), "empty key");
  EXPECT_EQ(again.TypeOf("MusicVolume"), PrefType::Float);
  // Seven keys were set above, one per Set call. Another count would mean that a key was lost or
  // that two were merged.
  EXPECT_EQ(again.Keys().size(), 7u);
  EXPECT_FALSE(again.IsDirty());
}

// A key has one value of one type: setting it with another type replaces the old value. A getter
// of a different type returns the caller's default and converts nothing.
TEST_F(StorageTest, PreferencesKeyHoldsOneTypeAndOtherGettersGiveDefaults) {
  Preferences prefs(dir.Path());
  prefs.SetInt("k", 5);
  prefs.SetString("k", "text");
  EXPECT_EQ(prefs.TypeOf("k"), PrefType::String);
  EXPECT_EQ(prefs.GetInt("k", -1), -1);
  EXPECT_EQ(prefs.GetFloat("k", 2.5f), 2.5f);
  EXPECT_EQ(prefs.GetString("k"), "text");
  prefs.SetFloat("k", 1.5f);
  EXPECT_EQ(prefs.GetString("k", "def"), "def");
  ASSERT_TRUE(prefs.Save());

  Preferences again(dir.Path());
  EXPECT_EQ(again.TypeOf("k"), PrefType::Float);
  EXPECT_EQ(again.GetFloat("k"), 1.5f);
  // A single entry in the file's key list shows that the earlier int and string forms of the key
  // were not saved beside the float.
  EXPECT_EQ(again.Keys(), std::vector<std::string>{"k"});
}

TEST_F(StorageTest, PreferencesHasDeleteAndDeleteAllPersist) {
  Preferences prefs(dir.Path());
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_EQ(prefs.GetInt("a", 9), 9);
  EXPECT_EQ(prefs.GetString("a", "d"), "d");
  prefs.SetInt("a", 1);
  prefs.SetInt("b", 2);
  prefs.SetInt("c", 3);
  prefs.DeleteKey("b");
  // Deleting a key that does not exist is allowed and leaves the others as they are.
  prefs.DeleteKey("never-set");
  EXPECT_TRUE(prefs.HasKey("a"));
  EXPECT_FALSE(prefs.HasKey("b"));
  ASSERT_TRUE(prefs.Save());
  {
    // This second instance has its own copy of the values. The outer one still holds a and c in
    // memory and must not save again, or it would bring them back.
    Preferences again(dir.Path());
    EXPECT_EQ(again.Keys(), (std::vector<std::string>{"a", "c"}));
    again.DeleteAll();
    EXPECT_FALSE(again.HasKey("a"));
    ASSERT_TRUE(again.Save());
  }
  Preferences last(dir.Path());
  EXPECT_TRUE(last.Keys().empty());
}

// Each damaged text must give one logged error, an empty store and an untouched copy under a new
// name. The store must stay usable afterwards.
TEST_F(StorageTest, CorruptPreferencesGiveOneErrorDefaultsAndAreSetAside) {
  // A hundred thousand open brackets: a parser that calls itself once per level without a depth
  // limit could run out of stack here.
  const std::string deep = std::string(100000, '[');
  // The texts go from broken syntax to well-formed JSON that breaks the store's own rules. 1.5 is
  // no int, 99999999999 is above the int maximum of 2147483647, 1e300 is above the float maximum
  // of about 3.4e38, and one key may not appear under two types. The last text holds the byte
  // 0xff, which never occurs in valid UTF-8.
  const std::vector<std::string> corrupt = {
      "not json",
      "",
      "[1, 2]",
      deep,
      R"({"ints": {"a": "one"}})",
      R"({"ints": {"a": 1.5}})",
      R"({"ints": {"a": 99999999999}})",
      R"({"floats": {"a": 1e300}})",
      R"({"ints": {"a": 1}, "strings": {"a": "b"}})",
      R"({"strings": []})",
      "{\"strings\": {\"a\": \"\xff\"}}",
  };
  for (const auto& text : corrupt) {
    // Cut to 60 characters because one of the texts is 100000 long.
    SCOPED_TRACE(text.substr(0, 60));
    WriteRaw(PrefsFile(), text);
    // The capture starts before the store is built, so the error is counted whether the file is
    // read in the constructor or at the first getter.
    LogCapture log;
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("a", 7), 7);
    EXPECT_TRUE(prefs.Keys().empty());
    auto lines = log.Lines();
    // This has to be ASSERT, since the next lines index the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("preferences.json.corrupt-"), std::string::npos) << lines[0].text;

    EXPECT_FALSE(fs::exists(PrefsFile()));
    // The path is taken before the save below, so the later comparison looks at this same copy and
    // not at whichever is newest by then.
    const fs::path kept = NewestCorruptCopy();
    EXPECT_EQ(*FileSystem::ReadText(kept), text);

    // The next save writes a fresh file and leaves the damaged one where it was put.
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(dir.Path()).GetInt("a"), 1);
    EXPECT_EQ(*FileSystem::ReadText(kept), text);
  }
  // Each corruption got its own copy, and only the newest few are kept.
  EXPECT_EQ(CorruptCopies().size(), Preferences::kKeptCorruptCopies);
  // Old copies are the ones dropped: after the last pass the newest must hold the last text in the
  // list.
  EXPECT_EQ(*FileSystem::ReadText(NewestCorruptCopy()), corrupt.back());
}

TEST_F(StorageTest, UnreadablePreferencesAreSetAsideToo) {
  // Creating a child inside makes the entry a folder that is not empty, so it can be neither read
  // as a file nor replaced by renaming a file over it.
  fs::create_directories(PrefsFile() / "inside");  // a folder where the file should be
  LogCapture log;
  Preferences prefs(dir.Path());
  EXPECT_FALSE(prefs.HasKey("x"));
  EXPECT_EQ(log.Count("Preferences"), 1);
  // The folder is moved as a whole, with its content, which frees the name for the save below.
  EXPECT_TRUE(fs::is_directory(NewestCorruptCopy() / "inside"));
  prefs.SetString("x", "y");
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Preferences(dir.Path()).GetString("x"), "y");
}

// A save can fail at any of four stages. Whichever it is, the file must still hold the last good
// content and the store must keep its changes for another try.
TEST_F(StorageTest, FailedSaveLeavesOldPreferencesReadable) {
  for (WriteFault fault : {WriteFault::Write, WriteFault::DiskFull, WriteFault::Sync, WriteFault::Rename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    // Each stage gets its own folder, so the first save starts from nothing and the list of names
    // below can be exact.
    TempDir folder;
    Preferences prefs(folder.Path());
    prefs.SetString("level", "old");
    ASSERT_TRUE(prefs.Save());

    prefs.SetString("level", "new");
    prefs.SetInt("extra", 1);
    // Armed only after the first save has worked, because the test needs an old file that could be
    // damaged.
    FileSystem::InjectWriteFault(fault, folder.Path());
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(log.Count("Preferences: save failed"), 1);
    EXPECT_TRUE(prefs.IsDirty());
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"preferences.json"});  // no temporary left behind
    {
      // Reads from disk while the first store still holds the new values, which shows that the
      // failed save did not reach the file.
      Preferences fresh(folder.Path());
      EXPECT_EQ(fresh.GetString("level"), "old");
      EXPECT_FALSE(fresh.HasKey("extra"));
    }

    // The changes are still pending and go out with the next save that works.
    FileSystem::ClearWriteFault();
    ASSERT_TRUE(prefs.Save());
    Preferences fresh(folder.Path());
    EXPECT_EQ(fresh.GetString("level"), "new");
    EXPECT_EQ(fresh.GetInt("extra"), 1);
  }
}

// Run in a child process: the limit and the signal's handling are the whole process's.
TEST_F(StorageTest, ASaveOverTheFileSizeLimitFailsAndKeepsThePreviousFile) {
  // Taken as a copy so that the lambda can capture the path by value and does not depend on the
  // fixture object.
  const fs::path folder = dir.Path();
  // Each failing step leaves with its own exit code, because checks made in the child do not reach
  // the parent's results. _Exit also skips destructors, so the child does not remove the temporary
  // folder its parent still uses.
  auto child = [folder] {
    Engine engine;
    Preferences prefs(folder);
    prefs.SetString("level", "old");
    if (!prefs.Save()) std::_Exit(3);
    // Soft and hard limit are both 16 KiB, and the text saved below is 64 KiB, so the write must
    // fail partway. Crossing this limit raises SIGXFSZ, whose default action ends the process; the
    // write can return an error only if that signal does not kill it.
    const rlimit limit{16 * 1024, 16 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(4);
    prefs.SetString("level", std::string(64 * 1024, 'n'));
    LogCapture log;
    if (prefs.Save()) std::_Exit(5);
    // "File too large" is the system's text for EFBIG, so the log must carry the real cause and
    // not just the fact that saving failed.
    if (log.Count("Preferences: save failed") != 1 || log.Count("File too large") != 1) std::_Exit(6);
    if (Preferences(folder).GetString("level") != "old") std::_Exit(7);
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename() != Preferences::kFileName) std::_Exit(8);  // a temporary left behind
    std::_Exit(0);
  };
  // EXPECT_EXIT runs the call in a child process and compares its exit code. The empty pattern
  // accepts any output on standard error.
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(StorageTest, WriteFaultOnlyHitsItsScope) {
  TempDir other;
  // The scope covers a folder and what lies below it, and the folder need not exist yet.
  FileSystem::InjectWriteFault(WriteFault::Rename, dir / "sub");
  EXPECT_TRUE(FileSystem::WriteFileAtomic(other / "a.txt", "fine"));
  // "subway" starts with the same letters as "sub". The write must pass, so the scope is compared
  // by whole path parts and not as plain text.
  EXPECT_TRUE(FileSystem::WriteFileAtomic(dir / "subway" / "a.txt", "fine"));
  std::string error;
  EXPECT_FALSE(FileSystem::WriteFileAtomic(dir / "sub" / "deeper" / "a.txt", "no", &error));
  // The message names the stage that failed, which lets a reader of the log tell a rename problem
  // from a full disk.
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
}

TEST_F(StorageTest, AtomicWriteReplacesContentAndLeavesNoTemporaries) {
  fs::path target = dir / "nested" / "deeper" / "record.data";
  for (int i = 0; i < 20; ++i) {
    // Each pass writes one character less than the one before, from 100 down to 81, and uses the
    // next letter. Writing in place without truncating would leave the tail of the longer text
    // behind.
    ASSERT_TRUE(FileSystem::WriteFileAtomic(target, std::string(static_cast<std::size_t>(100 - i), 'a' + i % 26)));
  }
  // The last pass has i = 19, which gives 100 - 19 = 81 characters of 'a' + 19.
  EXPECT_EQ(*FileSystem::ReadText(target), std::string(81, 'a' + 19));
  EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"record.data"});

  // Empty content is a valid write: it leaves a file of zero bytes and does not keep the old one.
  ASSERT_TRUE(FileSystem::WriteFileAtomic(target, std::string_view()));
  EXPECT_EQ(FileSystem::FileSize(target), 0u);

  // The zeros inside and at the end show that the length comes from the container and not from a
  // terminator.
  const Bytes bytes = {0, 1, 2, 255, 0};
  ASSERT_TRUE(FileSystem::WriteFileAtomic(target, bytes));
  EXPECT_EQ(*FileSystem::ReadBytes(target), bytes);
}

TEST_F(StorageTest, AtomicWriteOverAFolderFailsWithoutDamage) {
  fs::path target = dir / "busy";
  fs::create_directories(target / "child");
  std::string error;
  // A file cannot be renamed over a folder, so the write fails at its last step. The temporary
  // must then be cleaned up, as the list of names below checks.
  EXPECT_FALSE(FileSystem::WriteFileAtomic(target, "x", &error));
  EXPECT_NE(error.find("busy"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(target / "child"));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"busy"});

  // A parent that is a file cannot become a folder.
  ASSERT_TRUE(FileSystem::WriteFileAtomic(dir / "plain", "x"));
  EXPECT_FALSE(FileSystem::WriteFileAtomic(dir / "plain" / "inner.txt", "x", &error));
  EXPECT_EQ(*FileSystem::ReadText(dir / "plain"), "x");
}

// A failed read gives an empty result with a reason in error. Folders count as failures too.
TEST_F(StorageTest, ReadsReportMissingFoldersAndLimits) {
  auto missing = FileSystem::ReadText(dir / "absent.txt");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("absent.txt"), std::string::npos);
  EXPECT_FALSE(FileSystem::ReadBytes(dir.Path()));  // a folder

  ASSERT_TRUE(FileSystem::WriteFileAtomic(dir / "ten", "0123456789"));
  // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
  EXPECT_TRUE(FileSystem::ReadText(dir / "ten", 10));
  auto tooBig = FileSystem::ReadText(dir / "ten", 9);
  EXPECT_FALSE(tooBig);
  EXPECT_NE(tooBig.error.find("limit"), std::string::npos);
}

TEST_F(StorageTest, DeleteAndListFolders) {
  // The names are out of order on purpose, so the sorted results below cannot come from the order
  // of creation. The writes also create the missing parent folders.
  for (const char* file : {"b.txt", "a.txt", "x/one", "x/y/two", "x/y/z/three", "w/four"}) {
    ASSERT_TRUE(FileSystem::WriteFileAtomic(dir / file, "."));
  }
  // Lists files directly in the folder, without descending and without folders.
  auto files = FileSystem::ListFiles(dir.Path());
  ASSERT_TRUE(files);
  EXPECT_EQ(*files, (std::vector<fs::path>{dir / "a.txt", dir / "b.txt"}));
  // Descends to every level, and the sorted order puts a parent before its children.
  auto folders = FileSystem::ListDirectoriesRecursive(dir.Path());
  ASSERT_TRUE(folders);
  EXPECT_EQ(*folders, (std::vector<fs::path>{dir / "w", dir / "x", dir / "x/y", dir / "x/y/z"}));
  EXPECT_FALSE(FileSystem::ListFiles(dir / "none"));

  std::string error;
  EXPECT_TRUE(FileSystem::DeleteFile(dir / "a.txt"));
  // Deleting a file that is already gone is an error, whereas DeleteDirectory further down treats
  // the same situation as success.
  EXPECT_FALSE(FileSystem::DeleteFile(dir / "a.txt", &error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
  EXPECT_FALSE(FileSystem::DeleteFile(dir / "x", &error));
  EXPECT_NE(error.find("folder"), std::string::npos);
  EXPECT_TRUE(FileSystem::DeleteDirectory(dir / "x"));
  EXPECT_FALSE(FileSystem::Exists(dir / "x"));
  EXPECT_TRUE(FileSystem::DeleteDirectory(dir / "x"));  // already gone
}

// JoinUnder gives a path only when the name, once its dots are resolved, lies strictly below the
// folder.
TEST_F(StorageTest, JoinUnderRefusesNamesThatLeaveTheFolder) {
  struct Case {
    std::string name;
    std::optional<fs::path> expected;
  };
  // Names are judged after resolving: "./a" becomes a, while "a/../../outside" comes to ../outside
  // and is refused. "a/.." comes to the folder itself and is refused as well. The name with a zero
  // byte needs its length of 3 spelled out, since a plain literal would end at the zero, as would
  // a system call given that path.
  const std::vector<Case> cases = {
      {"UserData_RELEASE.data", dir / "UserData_RELEASE.data"},
      {"NativeData/Common.json", dir / "NativeData/Common.json"},
      {"./a", dir / "a"},
      {"..", std::nullopt},
      {"../outside", std::nullopt},
      {"a/../../outside", std::nullopt},
      {"a/..", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileSystem::JoinUnder(dir.Path(), c.name), c.expected);
  }
}

TEST_F(StorageTest, PathsDefaultsAndOverrides) {
  // Drops the override made in SetUp; otherwise the environment variables below would not be
  // consulted.
  Paths::Reset();
  {
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    EXPECT_EQ(Paths::PersistentDataPath(), dir / "xdg" / "spotdiff");
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "spotdiff"));
  }
  {
    // A relative XDG_DATA_HOME is passed over and the folder under HOME is used in its place.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv home("HOME", dir.Path().c_str());
    EXPECT_EQ(Paths::DefaultPersistentDataPath(), dir / ".local/share/spotdiff");
  }

  // The temporary cache follows the data folder: the same data folder gives the same cache on each
  // call, and a different one gives a different cache.
  Paths::SetPersistentDataPath(dir / "one");
  fs::path cacheOne = Paths::TemporaryCachePath();
  EXPECT_TRUE(fs::is_directory(cacheOne));
  EXPECT_EQ(Paths::TemporaryCachePath(), cacheOne);
  Paths::SetPersistentDataPath(dir / "two");
  fs::path cacheTwo = Paths::TemporaryCachePath();
  EXPECT_NE(cacheOne, cacheTwo);
  fs::remove_all(cacheOne);
  fs::remove_all(cacheTwo);

  Paths::SetTemporaryCachePath(dir / "cache");
  EXPECT_EQ(Paths::TemporaryCachePath(), dir / "cache");
  EXPECT_TRUE(fs::is_directory(dir / "cache"));
  Paths::SetAssetsPath(dir / "assets");
  EXPECT_EQ(Paths::AssetsPath(), dir / "assets");
  EXPECT_EQ(Paths::StreamingAssetsPath(), dir / "assets" / "StreamingAssets") << "follows the assets folder";
}

TEST_F(StorageTest, PersistentFolderThatCannotBeMadeLogsOnce) {
  // The parent is a regular file, so creating the data folder below it must fail.
  ASSERT_TRUE(FileSystem::WriteFileAtomic(dir / "file", "x"));
  Paths::SetPersistentDataPath(dir / "file" / "data");
  LogCapture log;
  Paths::PersistentDataPath();
  // The second call meets the same failure but must add no second message, since this getter may
  // be called often.
  Paths::PersistentDataPath();
  EXPECT_EQ(log.Count("cannot create folder"), 1);
}

TEST_F(StorageTest, InstanceUsesThePersistentFolder) {
  // Without an argument, Reset lets the shared instance take its folder from Paths, which the
  // fixture has set.
  Preferences::Instance().Reset();
  Preferences::Instance().SetInt("MusicMute", 1);
  ASSERT_TRUE(Preferences::Instance().Save());
  EXPECT_EQ(Preferences::Instance().FilePath(), PrefsFile());
  EXPECT_EQ(Preferences(dir.Path()).GetInt("MusicMute"), 1);

  // Load switches folders and drops what was in memory.
  TempDir other;
  // This value is never saved. The checks after Load show that changing folders discards it and
  // does not write it anywhere in the new folder.
  Preferences::Instance().SetInt("unsaved", 1);
  EXPECT_TRUE(Preferences::Instance().Load(other.Path()));
  EXPECT_FALSE(Preferences::Instance().HasKey("MusicMute"));
  EXPECT_FALSE(Preferences::Instance().HasKey("unsaved"));
}

TEST_F(StorageTest, PreferencesSurviveConcurrentWritersAndSaves) {
  Preferences prefs(dir.Path());
  constexpr int kThreads = 4;
  constexpr int kKeys = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, because the loop changes it while earlier threads may still be
    // starting.
    threads.emplace_back([&prefs, t] {
      for (int i = 0; i < kKeys; ++i) {
        // The thread number is part of the key, so threads never write the same key and a missing
        // one means an update was lost.
        prefs.SetInt("t" + std::to_string(t) + "_" + std::to_string(i), i);
        // Saves at i = 0, 50, 100 and 150, so sixteen saves across four threads may overlap with
        // changes. Their results are not checked; the save after the joins is.
        if (i % 50 == 0) prefs.Save();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"preferences.json"});
  Preferences fresh(dir.Path());
  // 4 threads times 200 keys makes 800.
  EXPECT_EQ(fresh.Keys().size(), static_cast<std::size_t>(kThreads * kKeys));
  EXPECT_EQ(fresh.GetInt("t3_199"), 199);
}

namespace {

TEST_F(StorageTest, SpecialFilesAndLinksOutOfTheFolderAreNeitherReadNorLost) {
  TempDir outside;
  // The linked file is valid and holds a = 1, so following the link would give 1 below, where the
  // test expects the default 7.
  const fs::path foreign = outside / "elsewhere.json";
  ASSERT_TRUE(FileSystem::WriteFileAtomic(foreign, std::string(R"({"ints": {"a": 1}})")));
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      // Opening a FIFO for reading used to wait for a writer for ever.
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link out of the folder", [&](const fs::path& p) { fs::create_symlink(foreign, p); }},
      {"a broken link", [](const fs::path& p) { fs::create_symlink("/nonexistent/prefs.json", p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies from earlier passes would break the count of exactly one below.
    for (const auto& copy : CorruptCopies()) fs::remove(copy);
    c.plant(PrefsFile());
    LogCapture log;
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("a", 7), 7);
    EXPECT_EQ(log.Count("Preferences"), 1);
    // The odd entry is set aside, not followed, and what it pointed at is untouched.
    EXPECT_FALSE(fs::exists(fs::symlink_status(PrefsFile())));
    EXPECT_EQ(CorruptCopies().size(), 1u);
    EXPECT_EQ(*FileSystem::ReadText(foreign), R"({"ints": {"a": 1}})");
    prefs.SetInt("a", 2);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(dir.Path()).GetInt("a"), 2);
    // The name must be free again, since mkfifo and create_symlink both fail on an existing entry.
    fs::remove(PrefsFile());
  }
}

// A store's database, its journals or a folder on its way as a link out, a special file, or a
// file where a folder belongs took the player's data elsewhere or hung the open: each is moved
// aside, named, and the path is left ready for a fresh file inside the data folder.
TEST_F(StorageTest, AStorePathIsMadeSafeBeforeAStoreOpensIt) {
  TempDir outside;
  const fs::path store = dir / "db" / "app.db";
  struct Case {
    const char* what;
    fs::path planted;  // where the odd entry goes
    std::function<void(const fs::path&)> plant;
    // False only for the link that stays inside the data folder, which is accepted and left in
    // place.
    bool movedAside;
  };
  // Two of the entries stand for the parent folder and the rest for the database file or an
  // allowed link. Reading /dev/zero never reaches an end, and opening a FIFO can block, so neither
  // may be opened to find out what it is.
  const Case cases[] = {
      {"the folder as a link out", dir / "db", [&](const fs::path& p) { fs::create_symlink(outside.Path(), p); }, true},
      {"a file where the folder belongs", dir / "db", [](const fs::path& p) { std::ofstream(p) << "x"; }, true},
      {"the file as a FIFO", store, [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
      {"the file linked to a device", store, [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, true},
      {"the file as a link out", store,
       [&](const fs::path& p) { fs::create_symlink(outside / "app.db", p); }, true},
      {"a link to a folder inside", dir / "db",
       [&](const fs::path& p) {
         fs::create_directories(dir / "real");
         fs::create_symlink(dir / "real", p);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all on a link removes the link and not its target, so the outside folder survives the
    // cleanup.
    fs::remove_all(dir / "db");
    fs::remove_all(dir / "real");
    // For entries planted as the file this makes db; for those planted as the folder it is the
    // data folder itself, which leaves db free to be planted.
    fs::create_directories(c.planted.parent_path());
    c.plant(c.planted);
    std::vector<std::string> moved;
    std::string error;
    ASSERT_TRUE(PrepareStorePath(dir.Path(), store, &moved, &error)) << error;
    EXPECT_EQ(moved.size(), c.movedAside ? 1u : 0u);
    if (!moved.empty()) EXPECT_NE(moved[0].find(c.planted.filename().string() + ".corrupt-"), std::string::npos) << moved[0];
    EXPECT_TRUE(fs::is_directory(store.parent_path()));
    // symlink_status looks at the entry itself. Plain exists follows links, and would call a
    // broken link absent although its name is still taken.
    EXPECT_FALSE(fs::exists(fs::symlink_status(store))) << "ready for a fresh file";
    // A real write through the prepared path proves what the checks above only suggest: the data
    // stays inside.
    ASSERT_TRUE(FileSystem::WriteFileAtomic(store, std::string("data")));
    EXPECT_TRUE(fs::is_empty(outside.Path())) << "written outside the data folder";
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) fs::remove_all(entry.path());
  }
  std::string error;
  // A store outside the data folder is refused and not moved, and the list of moved entries may be
  // null.
  EXPECT_FALSE(PrepareStorePath(dir.Path(), outside / "app.db", nullptr, &error));
  EXPECT_NE(error.find("is not inside"), std::string::npos) << error;
}

TEST_F(StorageTest, AnOversizedPreferencesFileIsRefusedWithItsSize) {
  WriteRaw(PrefsFile(), "{}");
  // One byte over 16 MiB: 16 * 1024 * 1024 = 16777216, so the file is 16777217 bytes long, the two
  // numbers expected in the message.
  fs::resize_file(PrefsFile(), 16u * 1024u * 1024u + 1);  // sparse: costs no disk
  LogCapture log;
  Preferences prefs(dir.Path());
  EXPECT_FALSE(prefs.HasKey("a"));
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("16777217 bytes is over the limit of 16777216"), std::string::npos) << lines[0].text;
}

TEST_F(StorageTest, TemporariesOfAKilledSaveAreRemovedAtTheNextStart) {
  // The process number in this name is above the highest one Linux hands out, so no running
  // process can own the file.
  const fs::path stale = dir / ".preferences.json.tmp-999999999-0";
  const fs::path running = dir / (".preferences.json.tmp-" + std::to_string(::getpid()) + "-77");
  const fs::path other = dir / ".other.json.tmp-999999999-0";
  for (const auto& p : {stale, running, other}) WriteRaw(p, "{}");
  Preferences prefs(dir.Path());
  EXPECT_FALSE(prefs.HasKey("x"));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running));  // this process's own save may still be writing it
  EXPECT_TRUE(fs::exists(other));    // another store's
}

// The process-wide store as the engine saves it: after changes settle on the frame clock, and at
// pause and quit, so a killed process loses at most the last moment's changes.
TEST_F(StorageTest, PreferencesAreSavedSoonAfterChangesAndAtPauseAndQuit) {
  Engine engine;
  Preferences& prefs = Preferences::Instance();
  // Points the shared instance at this test's folder and starts it without earlier values.
  prefs.Reset(dir.Path());
  // Waits for queued background saves, then reads through a new store, so it sees the file and
  // never the memory of prefs. A result of -1 means the key has not been saved.
  auto onDisk = [&](const char* key) {
    engine.DrainWorkers();
    return Preferences(dir.Path()).GetInt(key, -1);
  };

  prefs.SetInt("a", 1);
  // Four frames make 0.4 seconds, too short for a save; the three below bring the total to 0.7, by
  // which time it must have happened.
  engine.RunFrames(4, 0.1f);
  EXPECT_EQ(onDisk("a"), -1);  // still within the quiet period
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(onDisk("a"), 1);
  EXPECT_FALSE(prefs.IsDirty());

  // A change every frame still reaches the disk within the longest delay.
  for (int frame = 0; frame < 40; ++frame) {
    prefs.SetInt("b", frame + 1);
    engine.Step(0.1f);
  }
  // The loop lasts 40 * 0.1 = 4 seconds, with a change in each frame, so the store never has a
  // quiet period. A value of at least 20 means that a save took place in the second half even so.
  EXPECT_GE(onDisk("b"), 20);

  prefs.SetInt("c", 3);
  engine.SetApplicationPause(true);
  // Read without draining the workers: the save must be finished by the time the pause call
  // returns, as the process may be stopped right after.
  EXPECT_EQ(Preferences(dir.Path()).GetInt("c"), 3);
  engine.SetApplicationPause(false);

  prefs.SetInt("d", 4);
  engine.Quit();
  // Quit carries the same promise, so this read does not wait for anything either.
  EXPECT_EQ(Preferences(dir.Path()).GetInt("d"), 4);
}

}  // namespace
