#pragma once
// What the account tests share: an engine in lockstep with the framework database and the app
// property store opened in the test's own data folder.
#include <memory>

#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqlitePropertyStorage.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework::testing {

class AccountTest : public HttpTest {
 protected:
  AccountTest() {
    Run(storage::MavoDatabase::Instance().InitDatabase());
    storageBackend = std::make_shared<storage::SqlitePropertyStorage>(storage::MavoDatabase::Instance().GetDatabase());
    Run(storage::AppProperty::Initialize(storageBackend, 256));
  }
  // The stored text of a key, as the table holds it (sealed values stay sealed).
  std::string StoredText(const std::string& combinedKey) {
    auto rows = Run(storage::MavoDatabase::Instance().GetDatabase()->RawQuery("SELECT v FROM properties WHERE k = ?",
                                                                                {combinedKey}));
    return rows.Result().empty() ? std::string() : rows.Result()[0].Find("v")->ToText();
  }
  void PutRow(const std::string& key, const std::string& value, const std::string& tag = "account") {
    Run(storage::MavoDatabase::Instance().GetDatabase()->Execute(
        "INSERT OR REPLACE INTO properties (k, v, g, u, t, s, upt) VALUES (?, ?, 'mavo', 0, ?, 0, 0)", {key, value, tag}));
  }
  std::shared_ptr<storage::SqlitePropertyStorage> storageBackend;
};

}  // namespace mavo::sdk::framework::testing
