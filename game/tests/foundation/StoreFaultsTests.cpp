// The stores under damaged, hostile and special files, failing writes and kills.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Preferences.h"
#include "game/foundation/NrbfReader.h"
#include "game/foundation/NrbfWriter.h"
#include "game/foundation/PopupWindowData.h"
#include "game/foundation/StorageTool.h"
#include "game/progression/LocalUserInfo.h"
#include "game/progression/UserData.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"
#include "platform/crashlytics/Crashlytics.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::FileSystem;

class StoreFaultsTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    PopupWindowData::ResetInstance();
  }
  void TearDown() override {
    PopupWindowData::ResetInstance();
    FoundationTest::TearDown();
  }

  fs::path RecordFile(const std::string& name) const { return dir / (name + "_RELEASE.data"); }
  fs::path PopupFile() const { return dir / "NativeData" / "PopupWindowData.json"; }
  std::vector<fs::path> KeptCopies(const fs::path& file) const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
      if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0)
        out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  engine::Bytes Encoded(const LocalUserInfo& info) {
    StorageTool::SaveClassToLocal(info);
    engine.DrainWorkers();
    return *FileSystem::ReadBytes(RecordFile("LocalUserInfo"));
  }

  engine::LogCapture log;
};

// A damaged device record used to be replaced by a fresh one with nothing kept: the player's
// "vibration disabled" went from on to off for good.
TEST_F(StoreFaultsTest, ADamagedRecordIsKeptBesideItBeforeItsOwnerReplacesIt) {
  LocalUserInfo info;
  info.SetIsDisableVibration(true);
  engine.DrainWorkers();
  engine::Bytes good = *FileSystem::ReadBytes(RecordFile("LocalUserInfo"));
  engine::Bytes damaged(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  ASSERT_TRUE(FileSystem::WriteFileAtomic(RecordFile("LocalUserInfo"), std::span<const std::uint8_t>(damaged)));

  UserInfoManager::Instance().InitLocalUserData();
  EXPECT_FALSE(UserInfoManager::Instance().LocalUserData().IsDisableVibration());
  UserInfoManager::Instance().LocalUserData().SaveLocalUserData();  // the owner writes its fresh record
  engine.DrainWorkers();

  auto kept = KeptCopies(RecordFile("LocalUserInfo"));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(*FileSystem::ReadBytes(kept[0]), damaged);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, kept[0].filename().string()));
}

TEST_F(StoreFaultsTest, SpecialFilesAndLinksOutOfTheFolderAreUnusableNotMissing) {
  engine::TempDir outside;
  const fs::path foreign = outside / "UserData_RELEASE.data";
  UserData data;
  data.SetPlayerLevel(9, false);
  StorageTool::SaveClassToLocal(data);
  engine.DrainWorkers();
  fs::rename(RecordFile("UserData"), foreign);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"a link out of the data folder", [&](const fs::path& p) { fs::create_symlink(foreign, p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& copy : KeptCopies(RecordFile("UserData"))) fs::remove_all(copy);
    c.plant(RecordFile("UserData"));
    engine::LogCapture lines;
    UserData loaded;
    EXPECT_FALSE(StorageTool::LoadClassFromLocal(loaded));
    EXPECT_EQ(loaded.Level(), 1);
    EXPECT_EQ(lines.Count(StorageTool::kLoadFailedTag), 1);
    EXPECT_EQ(KeptCopies(RecordFile("UserData")).size(), 1u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(RecordFile("UserData"))));

    // The same for a record file of the JSON store.
    fs::create_directories(PopupFile().parent_path());
    c.plant(PopupFile());
    PopupWindowData::ResetInstance();
    EXPECT_TRUE(PopupWindowData::Instance().TheDataShowViewName.empty());
    EXPECT_TRUE(lines.Contains(engine::LogLevel::Error, "PopupWindowData Read Persistent File Exception"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(PopupFile())));
    for (const auto& copy : KeptCopies(PopupFile())) fs::remove_all(copy);
  }
  EXPECT_TRUE(fs::is_regular_file(foreign));
}

TEST_F(StoreFaultsTest, AnUnreadablePopupRecordReachesTheLogAndIsKept) {
  fs::create_directories(PopupFile().parent_path());
  ASSERT_TRUE(FileSystem::WriteFileAtomic(PopupFile(), std::string("{\"SaveData\": ")));
  PopupWindowData::Instance();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PopupWindowData Read Persistent File Exception"));
  auto kept = KeptCopies(PopupFile());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(*FileSystem::ReadText(kept[0]), "{\"SaveData\": ");

  // Over the size cap: refused unread, with the reason.
  ASSERT_TRUE(FileSystem::WriteFileAtomic(PopupFile(), std::string("{}")));
  fs::resize_file(PopupFile(), detail::NativeDataFiles::kMaxFileBytes + 1);
  PopupWindowData::ResetInstance();
  PopupWindowData::Instance();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is over the limit of"));
}

// Out-of-range parts overflowed a signed sum while the date was built.
TEST_F(StoreFaultsTest, OutOfRangeDatesInThePopupRecordReadAsNoDate) {
  const char* dates[] = {"30000-01-01T00:00:00.0000000", "2024-03-05T17:99999999:00.0000000",
                         "2024-03-2147483647T00:00:00.0000000", "2024-02-30T00:00:00.0000000",
                         "2024-13-01T00:00:00.0000000", "2024-03-05T24:00:00.0000000"};
  for (const char* date : dates) {
    SCOPED_TRACE(date);
    engine::LogCapture lines;
    DateTime parsed = detail::ParseLocalDateTime(date);
    EXPECT_EQ(parsed, DateTime::MinValue());
    EXPECT_TRUE(lines.Contains(engine::LogLevel::Warning, "not a valid date"));
  }
  EXPECT_EQ(detail::ParseLocalDateTime("2024-02-29T23:59:59.0000000").ToString(), "2024-02-29 23:59:59");
  EXPECT_EQ(DateTime::FromCivil(30000, 99, 2147483647, 99999999, 99999999, 99999999).Year(), 9999);
}

TEST_F(StoreFaultsTest, MembersThatDoNotMatchTheClassAreNamed) {
  UserData data;
  data.SetPlayerLevel(12, false);
  StorageTool::SaveClassToLocal(data);
  engine.DrainWorkers();
  engine::Bytes bytes = *FileSystem::ReadBytes(RecordFile("UserData"));
  // One bit: "level" becomes "lewel".
  auto at = std::search(bytes.begin(), bytes.end(), std::begin("level"), std::end("level") - 1);
  ASSERT_NE(at, bytes.end());
  at[2] ^= 'v' ^ 'w';
  ASSERT_TRUE(FileSystem::WriteFileAtomic(RecordFile("UserData"), std::span<const std::uint8_t>(bytes)));

  UserData loaded;
  EXPECT_TRUE(StorageTool::LoadClassFromLocal(loaded));
  EXPECT_EQ(loaded.Level(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "UserData: unknown members _lewel; missing members _level"));
}

// Objects that reuse one class definition used to copy its member list each: a few megabytes of
// stream made gigabytes of memory. Each object here costs 14 bytes of stream for 4,000 members.
TEST_F(StoreFaultsTest, TheRecordReaderBoundsTheMemoryOfOneRead) {
  engine::Bytes s = {0, 1, 0, 0, 0, 255, 255, 255, 255, 1, 0, 0, 0, 0, 0, 0, 0};
  auto i32 = [&](std::int32_t v) {
    for (int b = 0; b < 4; ++b) s.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
  };
  auto text = [&](const std::string& t) {
    s.push_back(static_cast<std::uint8_t>(t.size()));
    s.insert(s.end(), t.begin(), t.end());
  };
  const int members = 4000;
  s.push_back(2);  // a system class with untyped members
  i32(1);
  text("Wide");
  i32(members);
  for (int m = 0; m < members; ++m) text("m" + std::to_string(m));
  s.push_back(14);  // all of them null
  i32(members);
  for (int id = 2; id < 60000; ++id) {
    s.push_back(1);  // another object of the same class
    i32(id);
    i32(1);
    s.push_back(14);
    i32(members);
  }
  s.push_back(11);
  std::string error;
  EXPECT_FALSE(NrbfReader::Read(s, &error));
  EXPECT_NE(error.find("more memory than a record file may use"), std::string::npos) << error;

  // An ordinary record is far inside the budget.
  LocalUserInfo info;
  info.SetIsDisableVibration(true);
  EXPECT_TRUE(NrbfReader::Read(Encoded(info)));
}

// Every store keeps its last good file when a write fails half-way, and says so.
TEST_F(StoreFaultsTest, AFailedWriteKeepsTheLastGoodFileOfEveryStore) {
  auto& prefs = engine::Preferences::Instance();
  UserData data;
  auto saveAll = [&](int value) {
    prefs.SetInt("v", value);
    prefs.Save();
    data.SetPlayerLevel(value, false);
    StorageTool::SaveClassToLocal(data);
    PopupWindowData::Instance().TheDataShowViewName = {std::to_string(value)};
    PopupWindowData::Instance().Save();
    engine.DrainWorkers();
  };
  auto readAll = [&] {
    UserData loaded;
    StorageTool::LoadClassFromLocal(loaded);
    PopupWindowData::ResetInstance();
    std::string shown = PopupWindowData::Instance().TheDataShowViewName.at(0);
    return std::to_string(engine::Preferences(dir.Path()).GetInt("v")) + " " + std::to_string(loaded.Level()) + " " +
           shown;
  };
  saveAll(5);
  ASSERT_EQ(readAll(), "5 5 5");
  for (auto fault : {engine::WriteFault::DiskFull, engine::WriteFault::Write, engine::WriteFault::Sync,
                     engine::WriteFault::Rename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    engine::LogCapture lines;
    FileSystem::InjectWriteFault(fault, dir.Path());
    saveAll(6);
    FileSystem::ClearWriteFault();
    EXPECT_EQ(readAll(), "5 5 5");
    EXPECT_TRUE(lines.Contains(engine::LogLevel::Error, "Preferences: save failed"));
    EXPECT_TRUE(lines.Contains(engine::LogLevel::Error, StorageTool::kSaveFailedTag));
    EXPECT_TRUE(platform::firebase::Crashlytics::Instance().LogLines().back().find("Save Exception") !=
                std::string::npos);
    std::vector<fs::path> leftovers;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
      if (entry.path().filename().string().find(".tmp-") != std::string::npos) leftovers.push_back(entry.path());
    EXPECT_TRUE(leftovers.empty());
  }
}

// Developer mode lives in the device record and in the preferences. The record is written at
// once and the preferences shortly after, so a kill can fall between the two; after the next
// start they agree again, wherever the kill fell.
TEST_F(StoreFaultsTest, AKillAtAnyMomentLeavesTheSettingsStoresAgreeingAfterTheNextStart) {
  for (int killAfterFrames = 0; killAfterFrames <= 40; killAfterFrames += 4) {
    SCOPED_TRACE(killAfterFrames);
    engine::TempDir run;
    engine::Paths::SetPersistentDataPath(run.Path());
    engine::Preferences::Instance().Reset(run.Path());
    StorageTool::Init();
    UserInfoManager::Instance().InitLocalUserData();
    UserInfoManager::Instance().LocalUserData().SetIsCheatModule(true);
    engine.RunFrames(killAfterFrames, 1.0f / 60);
    // The kill: whatever reached the disk stays, nothing in memory is saved.
    engine.DrainWorkers();
    engine::ResetRegistry::ResetAll();
    engine::Preferences::Instance().Reset(run.Path());
    StorageTool::Init();

    UserInfoManager::Instance().InitLocalUserData();
    const bool record = UserInfoManager::Instance().LocalUserData().IsCheatModule();
    EXPECT_EQ(engine::Preferences::Instance().GetInt("Cheat_IsOpenCheat") == 1, record);
    EXPECT_EQ(engine::Preferences(run.Path()).GetInt("Cheat_IsOpenCheat") == 1, record);
    if (killAfterFrames >= 40) EXPECT_TRUE(record);  // by then both writes had landed
  }
  engine::Paths::SetPersistentDataPath(dir.Path());
  engine::Preferences::Instance().Reset(dir.Path());
  StorageTool::Init();
}

TEST_F(StoreFaultsTest, TemporariesOfAKilledRecordSaveAreRemovedAtStart) {
  const fs::path stale = dir / ".UserData_RELEASE.data.tmp-999999999-3";
  const fs::path staleJson = dir / "NativeData" / ".PopupWindowData.json.tmp-999999999-4";
  // Those of stores not read at start and of downloaded files, in folders of their own.
  const std::vector<fs::path> staleElsewhere = {
      dir / "NativeData" / ".SpecialLocalData.json.tmp-999999999-1",
      dir / "LevelAssets" / "main_12" / ".level.bundle.tmp-999999999-7",
      dir / "Assets" / "atlas1" / ".cover.png.tmp-999999999-2",
      dir / "SpecialLevelAssets" / ".thumb_3.png.tmp-999999999-0",
  };
  // Not a temporary, or one of a save this process is still running.
  const std::vector<fs::path> kept = {
      dir / "LevelAssets" / "main_12" / "level.bundle",
      dir / "Assets" / ".notes.tmp-x-1",
      dir / "Assets" / (".cover.png.tmp-" + std::to_string(::getpid()) + "-9"),
  };
  for (const auto& p : {stale, staleJson}) ASSERT_TRUE(FileSystem::WriteFileAtomic(p, std::string("x")));
  for (const auto& p : staleElsewhere) ASSERT_TRUE(FileSystem::WriteFileAtomic(p, std::string("x")));
  for (const auto& p : kept) ASSERT_TRUE(FileSystem::WriteFileAtomic(p, std::string("x")));
  StorageTool::Init();
  PopupWindowData::Instance();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(staleJson));
  for (const auto& p : staleElsewhere) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

}  // namespace
}  // namespace game
