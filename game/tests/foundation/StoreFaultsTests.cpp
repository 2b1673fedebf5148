// The stores under damaged, hostile and special files, failing writes and kills.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/StorePath.h"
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

  // One of each kind of store: its file, a save of one value, and a fresh read of it.
  struct Store {
    const char* name;
    fs::path file;
    std::function<void(const std::string&)> save;
    std::function<std::string()> load;  // a fresh read, as the next start makes it
  };
  std::vector<Store> Stores() {
    return {
      {"player record", RecordFile("UserData"),
       [&](const std::string& v) {
         UserData data;
         data.SetPlayerName(v, false);
         StorageTool::SaveClassToLocal(data);
         engine.DrainWorkers();
       },
       [] {
         UserData data;
         return StorageTool::LoadClassFromLocal(data) ? data.Name() : std::string();
       }},
      {"JSON record", PopupFile(),
       [&](const std::string& v) {
         PopupWindowData::Instance().TheDataShowViewName = {v};
         PopupWindowData::Instance().Save();
         engine.DrainWorkers();
       },
       [] {
         PopupWindowData::ResetInstance();
         const auto& names = PopupWindowData::Instance().TheDataShowViewName;
         return names.empty() ? std::string() : names.front();
       }},
      {"preferences", dir / engine::Preferences::kFileName,
       [&](const std::string& v) {
         engine::Preferences prefs(dir.Path());
         prefs.SetString("mark", v);
         prefs.Save();
       },
       [&] { return engine::Preferences(dir.Path()).GetString("mark"); }},
    };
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

// The records' folder as a link (or a file where it belongs) used to take every record out of the
// data folder: the link is moved aside, named, and a real folder takes the records.
TEST_F(StoreFaultsTest, ARecordFolderThatIsNotARealFolderInsideIsMovedAside) {
  engine::TempDir outside;
  ASSERT_TRUE(FileSystem::WriteFileAtomic(outside / "PopupWindowData.json", std::string(R"({"TheDataShowViewName": ["x"]})")));
  const std::string foreign = *FileSystem::ReadText(outside / "PopupWindowData.json");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"a link out of the data folder", [&](const fs::path& p) { fs::create_symlink(outside.Path(), p); }},
      {"a file", [](const fs::path& p) { ASSERT_TRUE(FileSystem::WriteFileAtomic(p, std::string("x"))); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = PopupFile().parent_path();
    fs::remove_all(folder);
    for (const auto& copy : KeptCopies(folder)) fs::remove_all(copy);
    c.plant(folder);
    engine::LogCapture lines;
    PopupWindowData::ResetInstance();
    EXPECT_TRUE(PopupWindowData::Instance().TheDataShowViewName.empty());
    EXPECT_TRUE(lines.Contains(engine::LogLevel::Error, "PopupWindowData Read Persistent File Exception"));
    ASSERT_EQ(KeptCopies(folder).size(), 1u);
    EXPECT_TRUE(lines.Contains(engine::LogLevel::Error, KeptCopies(folder)[0].filename().string()));

    PopupWindowData::Instance().TheDataShowViewName = {"mine"};
    PopupWindowData::Instance().Save();
    engine.DrainWorkers();
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    EXPECT_NE(FileSystem::ReadText(PopupFile())->find("mine"), std::string::npos);
    EXPECT_EQ(*FileSystem::ReadText(outside / "PopupWindowData.json"), foreign);
  }
}

// Every store against every kind of damage: each start reads the good value or starts fresh
// with the damaged file kept, never hangs on a special file, never writes through a link out of
// the folder, and the next save works.
TEST_F(StoreFaultsTest, EveryStoreSurvivesEveryDamageWithoutLossHangOrWritesOutside) {
  const std::vector<Store> stores = Stores();
  struct Damage {
    const char* what;
    std::function<void(const fs::path& file, const fs::path& outside)> apply;
    bool keepsBytes;  // the damaged file itself must be kept aside when it is not read
    bool mayMisread = false;  // a flipped byte inside a text reads as another text: no checksum to tell
  };
  const std::vector<Damage> damages = {
      {"truncated", [](const fs::path& f, const fs::path&) { fs::resize_file(f, fs::file_size(f) / 2); }, true},
      {"a flipped byte",
       [](const fs::path& f, const fs::path&) {
         engine::Bytes bytes = *FileSystem::ReadBytes(f);
         bytes[bytes.size() / 2] ^= 0xFF;
         ASSERT_TRUE(FileSystem::WriteFileAtomic(f, std::span<const std::uint8_t>(bytes)));
       },
       true, true},
      {"oversized", [](const fs::path& f, const fs::path&) { fs::resize_file(f, std::uintmax_t{64} << 20); }, true},
      {"a FIFO", [](const fs::path& f, const fs::path&) { fs::remove(f); ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false},
      {"a link to a device", [](const fs::path& f, const fs::path&) { fs::remove(f); fs::create_symlink("/dev/zero", f); }, false},
      {"a link out of the folder",
       [](const fs::path& f, const fs::path& outside) {
         fs::rename(f, outside / "target");
         fs::create_symlink(outside / "target", f);
       },
       false},
  };
  for (const Store& store : stores) {
    for (const Damage& damage : damages) {
      SCOPED_TRACE(std::string(store.name) + ", " + damage.what);
      engine::TempDir outside;
      fs::create_directories(store.file.parent_path());
      for (const auto& copy : KeptCopies(store.file)) fs::remove_all(copy);
      store.save("good");
      ASSERT_EQ(store.load(), "good");
      damage.apply(store.file, outside.Path());
      const bool outsideTarget = fs::exists(outside / "target");
      const std::string outsideBefore = outsideTarget ? *FileSystem::ReadText(outside / "target") : "";

      const std::string read = store.load();
      if (!damage.mayMisread) EXPECT_TRUE(read == "good" || read.empty()) << read;
      const auto kept = KeptCopies(store.file);
      if (read.empty()) EXPECT_EQ(kept.size(), 1u) << "started fresh with nothing kept";
      if (read.empty() && damage.keepsBytes && !kept.empty())
        EXPECT_GT(fs::file_size(kept.back()), 0u);

      store.save("after");
      EXPECT_EQ(store.load(), "after");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store.file))) << "the store's file is its own again";
      if (outsideTarget) EXPECT_EQ(*FileSystem::ReadText(outside / "target"), outsideBefore) << "written through the link";
      for (const auto& copy : KeptCopies(store.file)) fs::remove_all(copy);
    }
  }
  bool sanitized = false;  // AddressSanitizer's shadow memory is no part of the budget
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  sanitized = true;
#endif
#endif
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  if (!sanitized) EXPECT_LT(usage.ru_maxrss, 400 * 1024) << "peak memory in KB";
}

// A record the process may not read was taken for a damaged one: a fresh record (level 43 became
// level 1) and the first save replaced it. It is left as it is, the run goes on on defaults and
// says so, and once it reads again the old value is back. (Reads are refused by injection: the
// suite may run as a user whom permissions do not stop.)
TEST_F(StoreFaultsTest, AFileThatCannotBeReadIsLeftAsItIsAndNoSaveReplacesIt) {
  for (const Store& store : Stores()) {
    SCOPED_TRACE(store.name);
    fs::create_directories(store.file.parent_path());
    store.save("good");
    const std::string before = *FileSystem::ReadText(store.file);
    engine::InjectReadDenied(store.file);
    engine::LogCapture lines;
    EXPECT_EQ(store.load(), "");
    EXPECT_TRUE(lines.Contains(engine::LogLevel::Error, "Permission denied")) << "the run says why it is fresh";
    store.save("after");
    // Read past the injected refusal, as the file's owner would.
    std::ifstream file(store.file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), before) << "saved over a file it could not read";
    EXPECT_TRUE(KeptCopies(store.file).empty()) << "not damage, nothing to keep";
    engine::InjectReadDenied({});
    EXPECT_EQ(store.load(), "good");
    store.save("after");
    EXPECT_EQ(store.load(), "after") << "saves go on once it reads";
  }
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
