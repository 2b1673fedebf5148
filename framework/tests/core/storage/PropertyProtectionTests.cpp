// [PropertyProtection] the values that carry tokens or secrets are sealed by the key store in the
// table and opened when read; a value stored in the clear by an earlier version still loads and is
// sealed at its next write; no other key is sealed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/storage/PropertyProtection.h"
#include "framework/tests/core/storage/PropertyTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::PropertyStoreTest;

// These tests check which property values are sealed in the table and how they come back through
// the storage's read calls. The fixture's storage writes and reads values, while RowOf, PutRow and
// FileBytes go past it to the raw row and the raw file. Comparing the two views shows where
// sealing happens: the row holds a "v1:" text while the storage answers the value that was set.
// Rows put in with PutRow stand for states the storage would not write itself, such as a clear
// secret or a sealed text that does not open.
class PropertyProtectionTest : public PropertyStoreTest {
 protected:
  // Every byte SQLite keeps for the database on disk.
  std::string FileBytes() {
    std::string bytes;
    // A fresh write may still sit in the write-ahead log or journal, so the main file alone could
    // hide a leak. A companion that does not exist adds no bytes, because the stream fails to
    // open.
    for (const char* suffix : {"", "-wal", "-journal"}) {
      std::ifstream in(MavoDatabase::Instance().GetDatabasePath().string() + suffix, std::ios::binary);
      bytes.append(std::istreambuf_iterator<char>(in), {});
    }
    return bytes;
  }
};

TEST_F(PropertyProtectionTest, TheSecretKeysAndOnlyThoseAreSealed) {
  struct Case {
    PropertyKey key;
    bool sealed;
  };
  // The last two rows come close to a secret key without being one: a bare "_auth_credential", and
  // the name account_saas_user under other arguments. They fail if the check goes by a name or a
  // suffix alone.
  const Case cases[] = {
      {PropertyKeys::AccountSaasUser(), true},
      {PropertyKeys::AnonymousSecretKey(), true},
      {PropertyKeys::AuthCredential("Game"), true},
      {PropertyKeys::DiscreteAuthCredential("Facebook"), true},
      {PropertyKeys::DeletedAccountHeaders("uid7"), true},
      {PropertyKeys::AccountDevice(), false},
      {PropertyKeys::BindCredentialStrategy("Game"), false},
      {PropertyKeys::HistoricalSocialAuths(), false},
      {PropertyKey::General("_auth_credential", "account"), false},
      {PropertyKey::General("account_saas_user", "user_property", "user_property"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(PropertyProtection::IsProtected(c.key), c.sealed) << c.key.Key();
}

TEST_F(PropertyProtectionTest, AProtectedValueIsNotReadableInTheFileAndReadsBackWhole) {
  const std::string user = R"({"uid":"u-1","accessToken":"tok-SECRET-123"})";
  ASSERT_TRUE(Await(storage->SetProperty(PropertyKeys::AccountSaasUser(), user)));
  ASSERT_TRUE(Await(storage->SetProperty(PropertyKeys::AnonymousSecretKey(), "anon-SECRET-456")));
  ASSERT_TRUE(Await(storage->SetProperty(PropertyKeys::AccountDevice(), "device-plain")));
  // Both secrets contain "SECRET", so one search covers the two writes.
  EXPECT_EQ(FileBytes().find("SECRET"), std::string::npos);
  // This also proves that FileBytes sees what was written; with an empty read the search above
  // would pass for nothing.
  EXPECT_NE(FileBytes().find("device-plain"), std::string::npos) << "other values stay as they are";
  EXPECT_TRUE(RowOf("mavo@account_saas_user")->v.starts_with("v1:"));
  // The bulk record read must open values as well, so the "v1:" marker may not show up in a
  // record.
  for (const auto& record : Await(storage->LoadAllPropertyRecords())) {
    EXPECT_EQ(record.value.find("v1:"), std::string::npos) << record.key;
  }

  EXPECT_EQ(Await(storage->GetProperty(PropertyKeys::AccountSaasUser())), user);
  const auto all = Await(storage->LoadAllProperties());
  EXPECT_EQ(all.GetString(PropertyKeys::AnonymousSecretKey(), ""), "anon-SECRET-456");
  const auto byTag = Await(storage->GetPropertiesByTag("account"));
  EXPECT_EQ(byTag.GetString(PropertyKeys::AccountSaasUser(), ""), user);
}

TEST_F(PropertyProtectionTest, APlainValueOfAnEarlierVersionLoadsAndIsSealedAtItsNextWrite) {
  const std::string legacy = R"({"uid":"u-2","accessToken":"old-token"})";
  // PutRow inserts by plain SQL and so skips the sealing, which leaves the JSON in the clear as
  // the starting state.
  PutRow("mavo@account_saas_user", legacy, "mavo", 0, "account");
  EXPECT_EQ(Await(storage->GetProperty(PropertyKeys::AccountSaasUser())), legacy);
  EXPECT_EQ(Await(storage->LoadAllProperties()).GetString(PropertyKeys::AccountSaasUser(), ""), legacy);
  EXPECT_EQ(RowOf("mavo@account_saas_user")->v, legacy) << "reading changes nothing";

  ASSERT_TRUE(Await(storage->SetProperty(PropertyKeys::AccountSaasUser(), legacy)));
  // The text written is the same as before, so a changed row can only come from sealing.
  EXPECT_NE(RowOf("mavo@account_saas_user")->v, legacy);
  EXPECT_EQ(Await(storage->GetProperty(PropertyKeys::AccountSaasUser())), legacy);
}

TEST_F(PropertyProtectionTest, ASealedValueThisInstallationCannotOpenReadsAsMissing) {
  // The "v1:" prefix makes the storage treat the text as sealed and not as an old clear value.
  // Opening then fails, and the caller gets no value instead of the raw text.
  PutRow("mavo@anonymous_secret_key", "v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "mavo", 0, "account");
  EXPECT_FALSE(Await(storage->GetProperty(PropertyKeys::AnonymousSecretKey())));
  EXPECT_TRUE(Logged("A protected value of anonymous_secret_key cannot be opened"));
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
