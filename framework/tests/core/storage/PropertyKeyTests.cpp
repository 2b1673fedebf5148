// [PropertyKey] keys as group@name with their scope and usage, the process-wide registry that
// warns when a key comes back with another scope or usage, and keys rebuilt from stored rows.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/core/storage/PropertyKey.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/tests/core/storage/StorageTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::StorageTest;

// Builds keys by the factories, from stored rows and from the catalogues, and checks the parts
// each one carries. The combined text, group@name, is a key's identity: equality and the registry
// lookup go by it, while scope, usage and tag are attributes that may differ between two
// definitions of the same key. Building a key through a factory also registers it, so merely
// making one can log a warning.
class PropertyKeyTest : public StorageTest {};

TEST_F(PropertyKeyTest, EachFactoryGivesItsScopeAndUsage) {
  struct Case {
    PropertyKey key;
    PropertyUsage usage;
    PropertyScope scope;
  };
  // The second argument is the tag, not the group: the combined key still starts with "mavo@" in
  // all four cases.
  const Case cases[] = {
      {PropertyKey::General("pk_general", "ads"), PropertyUsage::General, PropertyScope::Isolation},
      {PropertyKey::Setting("pk_setting", "ads"), PropertyUsage::Setting, PropertyScope::Isolation},
      {PropertyKey::DeviceScopeGeneral("pk_device", "ads"), PropertyUsage::General, PropertyScope::Device},
      {PropertyKey::DeviceScopeSetting("pk_device_setting", "ads"), PropertyUsage::Setting, PropertyScope::Device},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key.Usage(), c.usage) << c.key.Name();
    EXPECT_EQ(c.key.Scope(), c.scope) << c.key.Name();
    EXPECT_EQ(c.key.IsDeviceSharedProperty(), c.scope == PropertyScope::Device) << c.key.Name();
    EXPECT_EQ(c.key.Key(), "mavo@" + c.key.Name());
  }
  // A group given explicitly replaces "mavo" in the combined key, so this "level" is a different
  // key from the two compared below.
  const PropertyKey property = PropertyKey::General("level", "user_property", "user_property", true);
  EXPECT_EQ(property.Key(), "user_property@level");
  EXPECT_TRUE(property.IsSyncProperty());
  EXPECT_EQ(property.ToString(), "#level#[user_property](user_property)");
  // The usages differ and the keys are still equal, so equality cannot tell whether a definition
  // has changed.
  EXPECT_EQ(PropertyKey::General("level"), PropertyKey::Setting("level")) << "keys compare by their combined key";
}

TEST_F(PropertyKeyTest, AKeyRegisteredAgainWithAnotherScopeWarnsAndTheLaterDefinitionHolds) {
  (void)PropertyKey::General("x");
  (void)PropertyKey::General("x");
  EXPECT_FALSE(Logged("Key x already exists with different scope or usage")) << "the same definition again is quiet";
  (void)PropertyKey::DeviceScopeGeneral("x");
  // Of the three definitions only the last differs from the one before it, hence exactly one
  // record.
  const auto records = Log::DumpRecords("PropertyKey");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Message(), "Key x already exists with different scope or usage");
  EXPECT_EQ(PropertyKey::Registered("mavo@x")->Scope(), PropertyScope::Device);
}

TEST_F(PropertyKeyTest, AStoredRowGivesItsKeyBackAndARowOfAnotherGroupIsRefused) {
  // The fields follow the table's columns k, v, g, u, t, s, upt: usage 1 is Setting and scope 1 is
  // Device. The name is all that follows the group and its "@", so a name may itself contain "@".
  const PropertyKey key = PropertyKey::From({"abc@name@more", "v", "abc", 1, "consent", 1, 5});
  EXPECT_EQ(key.Name(), "name@more");
  EXPECT_EQ(key.Group(), "abc");
  EXPECT_EQ(key.Tag(), "consent");
  EXPECT_EQ(key.Usage(), PropertyUsage::Setting);
  EXPECT_EQ(key.Scope(), PropertyScope::Device);
  // The key text starts with "mavo" while the row's group says "abc".
  EXPECT_THROW(PropertyKey::From({"mavo@name", "", "abc", 0, "", 0, 0}), std::invalid_argument);
  // Here the group matches, and it is the usage 7, which maps to no PropertyUsage, that is
  // refused.
  EXPECT_THROW(PropertyKey::From({"mavo@name", "", "mavo", 7, "", 0, 0}), std::invalid_argument);
}

// Stored rows are found by these texts, so renaming a key would leave values saved under the old
// name unread.
TEST_F(PropertyKeyTest, TheCataloguesKeysCarryTheirTagsAndScopes) {
  EXPECT_EQ(CommonPropertyKeys::DeviceId().Scope(), PropertyScope::Device);
  EXPECT_EQ(CommonPropertyKeys::LtDays().Scope(), PropertyScope::Isolation);
  EXPECT_EQ(CommonPropertyKeys::LatestLtDate().Key(), "mavo@latest_lt_date");
  EXPECT_EQ(PropertyKeys::AnalyticsDeviceId().Scope(), PropertyScope::Device);
  EXPECT_EQ(PropertyKeys::AnalyticsUserId().Scope(), PropertyScope::Isolation);
  EXPECT_EQ(PropertyKeys::AttResult().Tag(), "ios_att");
  // The caller's name goes in a different place in each pattern: "Game" leads here, but follows
  // "discrete_" and "bind_" in the next two.
  EXPECT_EQ(PropertyKeys::AuthCredential("Game").Key(), "mavo@Game_auth_credential");
  EXPECT_EQ(PropertyKeys::DiscreteAuthCredential("Game").Name(), "discrete_Game_auth_credential");
  EXPECT_EQ(PropertyKeys::BindCredentialStrategy("Game").Name(), "bind_Game_credential_strategy");
  EXPECT_EQ(PropertyKeys::DeletedAccountHeaders("u1").Tag(), "deleted_account");
  EXPECT_EQ(PropertyKeys::TotalAdRevenue("050").Name(), "total_ad_revenue_050");
  EXPECT_EQ(PropertyKeys::AbActivation("wheel").Tag(), "mavo_ab");
  // A key made without a tag answers an empty text.
  EXPECT_EQ(PropertyKeys::GoogleDma().Tag(), "");
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
