#pragma once
// What the property store's tests share: the framework database opened in the test's own folder,
// a SQLite storage over it, its rows read straight from the table, and a clock the store's
// timestamps and day counts follow.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqlitePropertyStorage.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/tests/core/storage/StorageTestSupport.h"

namespace mavo::sdk::framework::storage::testing {

class PropertyStoreTest : public StorageTest {
 protected:
  PropertyStoreTest() {
    // No engine runs here: the store's time is the process clock, fixed for the test.
    DateTimeUtils::Clock().SetFixedUnixMs(kStart);
    Await(MavoDatabase::Instance().InitDatabase());
    storage = std::make_shared<SqlitePropertyStorage>(MavoDatabase::Instance().GetDatabase());
  }
  ~PropertyStoreTest() override { DateTimeUtils::Clock().UseSystem(); }

  SqliteDatabase& Db() { return *MavoDatabase::Instance().GetDatabase(); }

  // The stored row of a combined key, as the table holds it.
  struct Row {
    std::string v;
    int64_t s = 0;
    int64_t upt = 0;
  };
  std::optional<Row> RowOf(const std::string& key) {
    const QueryResult rows = Await(Db().RawQuery("SELECT v, s, upt FROM properties WHERE k = ?", {key}));
    if (rows.empty()) return std::nullopt;
    return Row{rows[0].Find("v")->ToText(), std::stoll(rows[0].Find("s")->ToText()),
               std::stoll(rows[0].Find("upt")->ToText())};
  }
  int64_t RowCount() {
    return std::stoll(Await(Db().RawQuery("SELECT COUNT(*) AS n FROM properties"))[0].Find("n")->ToText());
  }
  void PutRow(const std::string& k, const std::string& v, const std::string& g = "mavo", int32_t u = 0,
              const std::string& t = "", int32_t s = 0) {
    Await(Db().Execute("INSERT OR REPLACE INTO properties (k, v, g, u, t, s, upt) VALUES (?, ?, ?, ?, ?, ?, 0)",
                       {k, v, g, u, t, s}));
  }
  // The app property store over the storage, as start-up makes it.
  AppProperty& Initialized(int32_t cacheSize = 256) {
    Await(AppProperty::Initialize(storage, cacheSize));
    return AppProperty::Instance();
  }

  static constexpr int64_t kStart = 1767225600000;  // 2026-01-01 00:00 UTC
  std::shared_ptr<SqlitePropertyStorage> storage;
};

}  // namespace mavo::sdk::framework::storage::testing
