/*
 * Tests key-value storage over the preferences, JSON record files with one live object per class,
 * JSON conversions and plain file helpers. The fixtures build on FoundationTest, which supplies
 * the data folder `dir` and the `engine` whose workers run async file work. Preferences, crash log
 * and record objects are reached through Instance() and so are shared within the process, which is
 * why the tests reset them before counting lines or reading a file again. Most checks write
 * through one interface and read back through another, such as a raw file read or the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/foundation/FileTools.h"
#include "game/foundation/LocalStorageKit.h"
#include "game/foundation/NativeDataBase.h"
#include "game/foundation/SerializeTools.h"
#include "platform/crashlytics/Crashlytics.h"
#include "game/tests/FoundationFixture.h"

namespace game {

struct PoolModel {
  int score = 0;
  std::vector<std::string> ignore;
  // Lets EXPECT_EQ compare whole records, also when they sit inside a std::optional.
  bool operator==(const PoolModel&) const = default;
};
// The fields come out in this order, and the tests below compare the JSON as exact text, so
// reordering them breaks those tests.
SPOTDIFF_JSON_FIELDS(PoolModel, score, ignore)

// Its own class of the same name: the game's real pop-up record is another type.
namespace {
class PopupWindowData : public NativeDataBase<PopupWindowData> {
 public:
  int shownCount = 0;
  std::string lastView;
  // Left out of the JSON fields below, so it counts Init runs of the current object only and
  // starts at 0 again after a reload.
  int initRuns = 0;
  void Init() override { ++initRuns; }
};
SPOTDIFF_JSON_FIELDS(PopupWindowData, shownCount, lastView)
}  // namespace

namespace NewEvent {
// Sits in a nested namespace so that the bare file name and the dotted report name differ and can
// be checked apart.
class EventGameData : public NativeDataBase<EventGameData> {
 public:
  int stage = 0;
};
SPOTDIFF_JSON_FIELDS(EventGameData, stage)
}  // namespace NewEvent

namespace {

using engine::LogLevel;
namespace fs = std::filesystem;

class LocalStorageKitTest : public testing::FoundationTest {
 protected:
  engine::Preferences& prefs = engine::Preferences::Instance();
};

TEST_F(LocalStorageKitTest, BooleansAreStoredAsOneOrZero) {
  LocalStorageKit::SetData("flag", true);
  EXPECT_EQ(prefs.GetInt("flag"), 1);
  EXPECT_TRUE(LocalStorageKit::GetData("flag", false));
  // Only a stored 1 reads as true: 2 gives false even though the default is true. The default is
  // used only when the key is missing.
  prefs.SetInt("two", 2);
  EXPECT_FALSE(LocalStorageKit::GetData("two", true));
  EXPECT_TRUE(LocalStorageKit::GetData("missing", true));
  // A string literal converts to bool more readily than to std::string, so reading the text back
  // shows that the literal was not stored as a flag.
  LocalStorageKit::SetData("text", "not a bool");
  EXPECT_EQ(LocalStorageKit::GetData("text", "fallback"), "not a bool");
  EXPECT_EQ(LocalStorageKit::GetData("volume", 0.25f), 0.25f);
}

TEST_F(LocalStorageKitTest, EmptyKeysStoreNothingAndReadTheirDefault) {
  LocalStorageKit::SetData("", 5);
  LocalStorageKit::SetData("", true);
  LocalStorageKit::SetData("", "x");
  LocalStorageKit::SetData("", PoolModel{3, {}});
  EXPECT_TRUE(prefs.Keys().empty());
  EXPECT_EQ(LocalStorageKit::GetData("", 9), 9);
  EXPECT_EQ(LocalStorageKit::GetData("", PoolModel{4, {}}), (PoolModel{4, {}}));
  // Checked again after the reads, because reading a record under a missing key normally stores
  // its default.
  EXPECT_TRUE(prefs.Keys().empty());
}

TEST_F(LocalStorageKitTest, TypedSettersLeaveSavingToTheOwnerAndRecordsSave) {
  LocalStorageKit::SetData(PrefKeys::MusicMute, 1);
  EXPECT_TRUE(prefs.IsDirty());
  // Storing a record saves the preferences as a whole, so the pending MusicMute value stops being
  // dirty too.
  LocalStorageKit::SetData(PrefKeys::PlayerNotUsedPicturePoolModel, PoolModel{7, {"a"}});
  EXPECT_FALSE(prefs.IsDirty());
  EXPECT_EQ(prefs.GetString(PrefKeys::PlayerNotUsedPicturePoolModel), R"({"score":7,"ignore":["a"]})");
  EXPECT_EQ(PrefKeys::MainReplaceConfig("release"), "release_MainReplaceConfig");
}

TEST_F(LocalStorageKitTest, RecordReadsFallBackToTheStoredDefault) {
  const PoolModel fallback{1, {"x"}};
  const std::string fallbackJson = R"({"score":1,"ignore":["x"]})";
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    // Empty only for a stored "null": that is valid JSON for no record, so neither the fallback
    // nor a rewrite applies.
    std::optional<PoolModel> expected;
    // A failed read also writes. With "high" where a number belongs, the fallback is returned and
    // its JSON, score 1 and ignore ["x"], replaces the stored text.
    std::string storedAfter;
  };
  const std::vector<Case> cases = {
      {"never stored", std::nullopt, fallback, fallbackJson},
      {"not JSON", "{broken", fallback, fallbackJson},
      {"another shape", R"({"score":"high"})", fallback, fallbackJson},
      {"a stored record", R"({"score":5,"ignore":[]})", PoolModel{5, {}}, R"({"score":5,"ignore":[]})"},
      {"null", "null", std::nullopt, "null"},
  };
  for (const auto& c : cases) {
    // Without this the fallback written by one case would be what the next one finds.
    prefs.DeleteAll();
    if (c.stored) prefs.SetString("model", *c.stored);
    EXPECT_EQ(LocalStorageKit::GetData("model", fallback), c.expected) << c.name;
    EXPECT_EQ(prefs.GetString("model"), c.storedAfter) << c.name;
  }
}

class NativeDataBaseTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // A record object left from an earlier test would keep its old values and never read this
    // test's folder.
    PopupWindowData::ResetInstance();
    NewEvent::EventGameData::ResetInstance();
  }
  void TearDown() override {
    PopupWindowData::ResetInstance();
    NewEvent::EventGameData::ResetInstance();
    FoundationTest::TearDown();
  }
  platform::firebase::Crashlytics& crash = platform::firebase::Crashlytics::Instance();
};

TEST_F(NativeDataBaseTest, ARecordIsCreatedOnFirstUseAndWrittenOnlyBySave) {
  PopupWindowData& data = PopupWindowData::Instance();
  EXPECT_EQ(PopupWindowData::FilePath(), dir / "NativeData" / "PopupWindowData.json");
  EXPECT_EQ(data.initRuns, 1);
  EXPECT_FALSE(fs::exists(PopupWindowData::FilePath()));

  data.shownCount = 3;
  data.lastView = "EventPopupWindow";
  data.Save();
  EXPECT_EQ(*engine::FileSystem::ReadText(PopupWindowData::FilePath()),
            "{\n  \"shownCount\": 3,\n  \"lastView\": \"EventPopupWindow\"\n}");
  EXPECT_EQ(&PopupWindowData::Instance(), &data);

  // Dropping the object makes the next Instance() read the file, as a new start would. The 3
  // therefore comes from disk, while initRuns is 1 because Init ran once on the new object.
  PopupWindowData::ResetInstance();
  EXPECT_EQ(PopupWindowData::Instance().shownCount, 3);
  EXPECT_EQ(PopupWindowData::Instance().initRuns, 1);
}

TEST_F(NativeDataBaseTest, AnUnreadableFileIsReportedAndGivesAFreshRecord) {
  // Broken text, an empty file and a JSON null all count as unreadable here, unlike the
  // preferences records above, where null is a valid value.
  for (const char* text : {"{ not json", "", "null"}) {
    PopupWindowData::ResetInstance();
    // Cleared on each round so that the exact comparisons below see one line and one report, not a
    // running total.
    crash.Reset();
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(PopupWindowData::FilePath(), std::string_view(text)));
    PopupWindowData& data = PopupWindowData::Instance();
    EXPECT_EQ(data.shownCount, 0) << text;
    EXPECT_EQ(data.initRuns, 1) << text;
    EXPECT_EQ(crash.LogLines(), std::vector<std::string>{"PopupWindowData Read Persistent File Exception"}) << text;
    EXPECT_EQ(crash.PendingReportCount(), 1u) << text;  // held until collection is on
  }
  PopupWindowData::Instance().Save();
  EXPECT_EQ(PopupWindowData::Instance().shownCount, 0);
  EXPECT_NE(engine::FileSystem::ReadText(PopupWindowData::FilePath())->find("shownCount"), std::string::npos);
}

TEST_F(NativeDataBaseTest, NamespacedRecordsUseTheBareFileNameAndTheFullReportName) {
  // The namespace is not part of the file name, so record classes need distinct bare names to get
  // distinct files.
  EXPECT_EQ(NewEvent::EventGameData::FilePath().filename(), "EventGameData.json");
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(NewEvent::EventGameData::FilePath(), std::string_view("[1,")));
  NewEvent::EventGameData::Instance();
  EXPECT_EQ(crash.LogLines(), std::vector<std::string>{"NewEvent.EventGameData Read Persistent File Exception"});
}

TEST_F(NativeDataBaseTest, SaveRecreatesAMissingFolderAndReportsFailures) {
  fs::remove_all(dir / "NativeData");
  NewEvent::EventGameData::Instance().stage = 4;
  NewEvent::EventGameData::Instance().Save();
  EXPECT_TRUE(fs::exists(NewEvent::EventGameData::FilePath()));

  engine::FileSystem::InjectWriteFault(engine::WriteFault::Write, dir.Path());
  NewEvent::EventGameData::Instance().Save();
  EXPECT_EQ(crash.LogLines().back(), "NewEvent.EventGameData Save Exception");
  // A failed save leaves the object in memory untouched, so its values are still there for a later
  // save.
  EXPECT_EQ(NewEvent::EventGameData::Instance().stage, 4);
}

TEST(SerializeTools, ConversionsAndTheirMessages) {
  EXPECT_EQ(SerializeTools::ObjToString(PoolModel{2, {"a"}}), R"({"score":2,"ignore":["a"]})");
  EXPECT_EQ(SerializeTools::ObjToString(PoolModel{2, {}}, Formatting::Indented), "{\n  \"score\": 2,\n  \"ignore\": []\n}");
  // The engine variant accepts the formatting argument but gives the same text with Indented as
  // without it.
  EXPECT_EQ(SerializeTools::EngineJsonObjToString(PoolModel{2, {}}, Formatting::Indented),
            SerializeTools::EngineJsonObjToString(PoolModel{2, {}}));
  EXPECT_EQ(SerializeTools::StringToObj<PoolModel>(R"({"score":3})").score, 3);

  // Caught by hand because the end of the message matters, not just the type; FAIL() covers the
  // case where nothing is thrown.
  try {
    SerializeTools::StringToObj<PoolModel>("null");
    FAIL();
  } catch (const NullReferenceException& e) {
    std::string message = e.what();
    EXPECT_TRUE(message.ends_with("\nDeserialize string is : null")) << message;
  }
  // Empty text is treated like null, while text that starts a value and breaks off is a read
  // error. In the engine variant "[1]" is a read error too: well-formed, but an array instead of
  // an object.
  EXPECT_THROW(SerializeTools::StringToObj<PoolModel>(""), NullReferenceException);
  EXPECT_THROW(SerializeTools::StringToObj<PoolModel>("{"), JsonReadException);
  EXPECT_THROW(SerializeTools::EngineJsonStringToObj<PoolModel>("null"), NullReferenceException);
  EXPECT_THROW(SerializeTools::EngineJsonStringToObj<PoolModel>("[1]"), JsonReadException);
  EXPECT_EQ(SerializeTools::EngineJsonStringToObj<PoolModel>(R"({"score":8})").score, 8);
}

class FileToolsTest : public testing::FoundationTest {
 protected:
  engine::LogCapture log;
};

TEST_F(FileToolsTest, WritesCreateFoldersAndReadsGiveTheContent) {
  fs::path nested = dir / "a" / "b" / "c.txt";
  FileTools::WriteTextFile(nested, "héllo");
  EXPECT_EQ(FileTools::ReadTextFile(nested), "héllo");
  FileTools::WriteBytesFile(dir / "x" / "bytes.bin", engine::Bytes{1, 2, 3});
  EXPECT_EQ(FileTools::ReadBytesFile(dir / "x" / "bytes.bin"), (engine::Bytes{1, 2, 3}));
  EXPECT_THROW(FileTools::ReadTextFile(dir / "missing.txt"), FileIOException);

  FileTools::WriteBytesFileAsync(dir / "y" / "async.bin", engine::Bytes{4});
  // The write must land before the reads below start, and those need a drain of their own before
  // their results are looked at.
  engine.DrainWorkers();
  auto good = FileTools::ReadBytesFileAsync(dir / "y" / "async.bin");
  auto bad = FileTools::ReadBytesFileAsync(dir / "nothing.bin");
  engine.DrainWorkers();
  ASSERT_TRUE(good.IsSucceeded());
  EXPECT_EQ(good.Result(), engine::Bytes{4});
  // An async read of a missing file fails in its task instead of throwing at the call, as
  // ReadTextFile does.
  EXPECT_TRUE(bad.IsFaulted());
}

TEST_F(FileToolsTest, DeletingAMissingFileIsLoggedTwiceAndChangesNothing) {
  fs::path missing = dir / "gone.txt";
  FileTools::DeleteFile(missing);
  // The same line goes to the engine log as an error and to the crash log, once each.
  std::string line = "Delete file fail is not exists : " + missing.string();
  EXPECT_TRUE(log.Contains(LogLevel::Error, line));
  EXPECT_EQ(platform::firebase::Crashlytics::Instance().LogLines(), std::vector<std::string>{line});

  FileTools::WriteTextFile(dir / "here.txt", "x");
  FileTools::DeleteFile(dir / "here.txt");
  EXPECT_FALSE(fs::exists(dir / "here.txt"));
}

TEST_F(FileToolsTest, ListingsGoTopFolderFirstThenDepthFirst) {
  fs::path root = dir / "lib";
  // Created with b before a, so the sorted result can't come from creation order.
  for (const char* file : {"top.json", "b/inner.json", "a/first.json", "a/deep/last.json"})
    FileTools::WriteTextFile(root / file, "{}");
  auto files = FileTools::GetAllFile(root);
  ASSERT_TRUE(files);
  // A folder's own files come before those of its subfolders, and siblings go by name: top.json,
  // then a, a/deep, and b last.
  EXPECT_EQ(*files, (std::vector<fs::path>{root / "top.json", root / "a/first.json", root / "a/deep/last.json",
                                           root / "b/inner.json"}));
  EXPECT_EQ(FileTools::GetAllDirectory(root), (std::vector<fs::path>{root / "a", root / "a/deep", root / "b"}));
  EXPECT_TRUE(FileTools::GetAllDirectory(dir / "none").empty());

  // Clears whatever the directory listing may have logged, so the count of 1 belongs to GetAllFile
  // alone. For a missing folder that one returns no list at all, whereas GetAllDirectory returns
  // an empty one.
  log.Clear();
  EXPECT_FALSE(FileTools::GetAllFile(dir / "none"));
  EXPECT_EQ(log.Count("不存在的文件夹："), 1);
}

}  // namespace
}  // namespace game
