// [MavoDatabase] the framework database's first start (the property table, its three indexes,
// user version 1, mode 640), a file from a newer build and a damaged file kept aside before the
// database is made anew, and the checkpoint that leaves the file holding every write alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/tests/core/storage/StorageTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::StorageTest;

class MavoDatabaseTest : public StorageTest {
 protected:
  static std::vector<std::string> Names(SqliteDatabase& db, const std::string& type) {
    std::vector<std::string> names;
    for (const QueryRow& row : Await(db.RawQuery("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name", {type})))
      names.push_back(row.Find("name")->ToText());
    return names;
  }
};

TEST_F(MavoDatabaseTest, TheFirstStartMakesThePropertyTableWithItsIndexesAtVersionOneAndMode640) {
  MavoDatabase& db = MavoDatabase::Instance();
  Await(db.InitDatabase());
  const std::filesystem::path file = dir / "revaruv" / "mavo.db";
  EXPECT_EQ(db.GetDatabasePath(), file);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  EXPECT_TRUE(Logged("设置数据库文件权限成功: " + file.string()));
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path companion = file.string() + suffix;
    if (std::filesystem::exists(companion))
      EXPECT_EQ(std::filesystem::status(companion).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read)
          << suffix;
  }
  SqliteDatabase& open = *db.GetDatabase();
  EXPECT_EQ(Names(open, "table"), std::vector<std::string>{"properties"});
  EXPECT_EQ(Names(open, "index"), (std::vector<std::string>{"property_group_idx", "property_idx", "property_usage_idx"}));
  EXPECT_EQ(Await(GetVersion(open)), 1);
  auto columns = Await(open.RawQuery("SELECT name, dflt_value FROM pragma_table_info('properties') ORDER BY cid"));
  std::vector<std::string> described;
  for (const QueryRow& row : columns) described.push_back(row.Find("name")->ToText() + "=" + row.Find("dflt_value")->ToText());
  EXPECT_EQ(described, (std::vector<std::string>{"k=", "v=''", "g=''", "u=0", "t=''", "s=0", "upt=0"}));
  EXPECT_EQ(db.GetDatabasePath("uid42"), dir / "revaruv" / "mavo.uid42.db");
}

TEST_F(MavoDatabaseTest, AFileFromANewerBuildIsKeptAsideAndTheDatabaseMadeAnew) {
  MavoDatabase& db = MavoDatabase::Instance();
  Await(db.InitDatabase());
  SqliteDatabase& first = *db.GetDatabase();
  Await(first.Execute("INSERT INTO properties (k, v) VALUES ('mavo@account_saas_user', 'record')"));
  Await(first.Execute("PRAGMA user_version = 2"));
  Await(first.Close());
  db.Forget();

  Await(db.InitDatabase());
  EXPECT_TRUE(LoggedStarting("Database file version 2 is newer than 1; kept aside as: "));
  EXPECT_TRUE(Await(db.GetDatabase()->RawQuery("SELECT * FROM properties")).empty());
  EXPECT_EQ(Await(GetVersion(*db.GetDatabase())), 1);

  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "revaruv"))
    if (entry.path().filename().string().starts_with("mavo.db.newer-v2-")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  // What the newer build wrote is still there.
  OpenDatabaseOptions plain;
  auto kept = Await(Sqlite::OpenDatabase(aside[0].string(), plain));
  auto rows = Await(kept->RawQuery("SELECT v FROM properties"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Find("v")->ToText(), "record");
}

// A damaged file failed every start (no property store at all): it is kept aside with a line naming
// it and what is lost, and the start goes on with a new database.
TEST_F(MavoDatabaseTest, ADamagedFileIsKeptAsideWithALineAndTheDatabaseMadeAnew) {
  const std::filesystem::path file = dir / "revaruv" / "mavo.db";
  const struct {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"not a database", [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'x'); }},
      {"cut short", [&] { std::filesystem::resize_file(file, 1000); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MavoDatabase& db = MavoDatabase::Instance();
    Await(db.InitDatabase());
    Await(db.GetDatabase()->Execute("INSERT OR REPLACE INTO properties (k, v) VALUES ('mavo@device_id', 'd1')"));
    Await(db.GetDatabase()->Close());
    db.Forget();
    c.damage();

    engine::LogCapture log;
    Await(db.InitDatabase());
    ASSERT_TRUE(db.GetDatabase());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, file.string() + " is damaged"));
    EXPECT_TRUE(log.Contains("every table of the mavo database is lost"));
    EXPECT_TRUE(Await(db.GetDatabase()->RawQuery("SELECT * FROM properties")).empty());
    Await(db.GetDatabase()->Execute("INSERT INTO properties (k, v) VALUES ('mavo@device_id', 'd2')"));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "revaruv"))
      aside += entry.path().filename().string().starts_with("mavo.db.corrupt-");
    EXPECT_GE(aside, 1);
    Await(db.GetDatabase()->Close());
    db.Forget();
  }
}

// What the write-ahead log held is in the file after the checkpoint of a pause or quit: the file
// alone, its log lost, still holds the device's identity.
TEST_F(MavoDatabaseTest, AfterTheCheckpointTheFileAloneHoldsEveryWrite) {
  MavoDatabase& db = MavoDatabase::Instance();
  Await(db.InitDatabase());
  Await(db.GetDatabase()->Execute("INSERT INTO properties (k, v) VALUES ('mavo@device_id', 'd1')"));
  const std::filesystem::path file = dir / "revaruv" / "mavo.db";
  const auto alone = [&] {
    const std::filesystem::path copy = dir / "alone.db";
    std::filesystem::remove(copy);
    std::filesystem::copy_file(file, copy);
    OpenDatabaseOptions plain;
    auto opened = Await(Sqlite::OpenDatabase(copy.string(), plain));
    std::string value;
    try {  // without its log the file may not even hold the table
      const auto rows = Await(opened->RawQuery("SELECT v FROM properties WHERE k = 'mavo@device_id'"));
      if (!rows.empty()) value = rows[0].Find("v")->ToText();
    } catch (const std::exception&) {
    }
    Await(opened->Close());
    return value;
  };
  ASSERT_EQ(alone(), "") << "the write lies in the log only, as before a pause";
  AppDatabase::CheckpointAll();
  Await(db.GetDatabase()->RawQuery("SELECT 1"));  // queued behind the checkpoint
  EXPECT_EQ(alone(), "d1");
  EXPECT_EQ(std::filesystem::file_size(file.string() + "-wal"), 0u);

  // The quit's checkpoint is done when it returns: nothing runs after it.
  Await(db.GetDatabase()->Execute("UPDATE properties SET v = 'd2' WHERE k = 'mavo@device_id'"));
  ASSERT_EQ(alone(), "d1");
  AppDatabase::CheckpointAllNow();
  EXPECT_EQ(alone(), "d2");
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
