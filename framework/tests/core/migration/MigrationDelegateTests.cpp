// [LegacySDKMigrationDelegate] the earlier generation's preferences copied into the property store
// once per area, with the markers that keep a finished area from running again.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/log/Log.h"
#include "framework/core/migration/MigrationDelegate.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/tests/core/settings/SettingsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using storage::CommonPropertyKeys;
using storage::PropertyKeys;
using testing::SettingsTest;

// Works on the old preferences and the new property store together. Tests fill the first, run the
// migration, and look at the second as well as at the markers left in the preferences.
class MigrationTest : public SettingsTest {
 protected:
  MigrationTest() { LegacySDKProxy::SetIsDebug(true); }  // every debug line reaches the log
  engine::Preferences& prefs = engine::Preferences::Instance();

  // Runs the whole migration to its end, so a test can look at the stored values right after it.
  void Migrate() {
    Run(LegacySDKMigrationDelegate::Instance().Migrate());
    Quiet();
  }
  // The text the table holds (sealed values as sealed).
  std::optional<std::string> RawRow(const std::string& key) {
    Quiet();
    // Queries the table directly, past the property store, which would open a sealed value before
    // handing it out. No row gives no value, so a missing key is not mistaken for a well-sealed
    // one.
    const storage::QueryResult rows = Run(storage::MavoDatabase::Instance().GetDatabase()->RawQuery(
        "SELECT v FROM properties WHERE k = ?", {key}));
    if (rows.empty()) return std::nullopt;
    return rows[0].Find("v")->ToText();
  }
  // Joins the console lines with the records in memory, so that a secret is found even if only one
  // of the two contains it.
  std::string AllLogText() const {
    std::string text;
    for (const auto& line : log.Lines()) text += line.text + "\n";
    for (const auto& record : Log::DumpRecords()) text += record.Message() + "\n";
    return text;
  }
  // Fills in a complete set of old data, with a value for each of the three areas. Both tokens
  // contain "SECRET", so a single search finds either of them wherever they might leak.
  void PutOldGeneration() {
    BuildInfo("1.2.0-100");
    prefs.SetString("SavedDeviceId", "0c5e11aa-4b2f-4d6e-9a10-7f3e2d1c0b9a");
    prefs.SetString("FIREBASE_ID", "fid-instance-0042");
    prefs.SetString("FIRST_OPEN_TIME", "1600000000000");
    prefs.SetString("_FirstInstallVersion", "1.0.0-10");
    // The old list is separated by commas; the property store gets the same versions separated by
    // "|".
    prefs.SetString("_InstallVersionList", "1.0.0-10,1.1.0-20");
    prefs.SetString("VAV_UID", "uid-7788990011");
    prefs.SetString("VAV_AUTH_TOKEN", "backend-token-SECRET-1");
    prefs.SetString("FIREBASE_AUTH_TOKEN", "cloud-token-SECRET-2");
    prefs.SetInt("VAV_FIREBASE_TOKEN_TIME", 1234567);
    // The date is the middle one of three fields. It carries its own zone, so the expected day
    // does not depend on the machine: 23:30 at -02:00 is 01:30 UTC on the seventh.
    prefs.SetString("mavo_network_monitor_data", "offline|2024-05-06T23:30:00-02:00|3");
    prefs.SetString("AdsModel",
                    R"({"radsRewardCount":7,"tchAd001Value":0.25,"tchAd02Value":1.5,"prevFbAdDate":"2024-02-29 08:00:00Z"})");
    prefs.SetString("revaruv_adjust_ad_rervenue_model", R"({"revenue":2.75,"reportDate":"2024-03-01"})");
    prefs.Save();
  }

  engine::LogCapture log;
};

TEST_F(MigrationTest, TheEarlierGenerationMovesOnceWithItsSecretsSealedAndNeverLogged) {
  PutOldGeneration();
  // One migrator for each area that has no marker yet; with nothing marked, all three are due.
  ASSERT_EQ(LegacySDKMigrationDelegate::Instance().Migrators().size(), 3u);
  Migrate();

  const std::string deviceId = "0c5e11aa-4b2f-4d6e-9a10-7f3e2d1c0b9a";
  EXPECT_EQ(Stored(CommonPropertyKeys::DeviceId()), deviceId);
  EXPECT_EQ(Stored(PropertyKeys::AnonymousSecretKey()), deviceId) << "the old account was made with it";
  EXPECT_EQ(Stored(CommonPropertyKeys::AppInstanceId()), "fid-instance-0042");
  EXPECT_EQ(Stored(CommonPropertyKeys::FirstInstallTime()), "1600000000000");
  // The build info "1.2.0-100" is split at the dash into version and build number.
  EXPECT_EQ(Stored(CommonPropertyKeys::Version()), "1.2.0");
  EXPECT_EQ(Stored(CommonPropertyKeys::BuildNumber()), "100");
  EXPECT_EQ(Stored(CommonPropertyKeys::FirstInstallVersion()), "1.0.0-10");
  EXPECT_EQ(Stored(CommonPropertyKeys::PreviousInstalledVersion()), "1.0.0-10|1.1.0-20");
  EXPECT_EQ(Stored(CommonPropertyKeys::LatestMavoOfflineDate()), "20240507") << "23:30 at -02:00 is the next UTC day";
  EXPECT_EQ(Stored(PropertyKeys::TotalAdRevenue001()), "0.25");
  // The old name tchAd02Value ends up in the 020 total, so the two revenue fields must not be
  // swapped: 0.25 belongs to 001 and 1.5 to 020.
  EXPECT_EQ(Stored(PropertyKeys::TotalAdRevenue020()), "1.5");
  EXPECT_EQ(Stored(PropertyKeys::UserRewardedCount()), "7");
  EXPECT_EQ(Stored(PropertyKeys::FbAdRevenuePreviousDate()), "20240229");
  EXPECT_EQ(Stored(PropertyKeys::DeferredTotalAdRevenue()), "2.75");
  EXPECT_EQ(Stored(PropertyKeys::AccountSaasUser()),
            R"({"uid":"uid-7788990011","token":"backend-token-SECRET-1","newUser":false,)"
            R"("firebaseToken":"cloud-token-SECRET-2","createdAtTimestamp":1234567,"uid2Identity":""})");

  // Sealed at rest, gone from the preferences, absent from every log line.
  for (const auto& key : {"mavo@account_saas_user", "mavo@anonymous_secret_key"}) {
    // Reads the stored form of the two properties that hold secrets. The tokens sit in the user
    // record and the device id serves as the anonymous secret, so both texts are searched for in
    // both rows.
    const auto raw = RawRow(key);
    ASSERT_TRUE(raw) << key;
    EXPECT_EQ(raw->find("SECRET"), std::string::npos) << key;
    EXPECT_EQ(raw->find(deviceId), std::string::npos) << key;
  }
  // Only the two tokens are deleted from the preferences once they are stored; the user id may
  // stay.
  EXPECT_FALSE(prefs.HasKey("VAV_AUTH_TOKEN"));
  EXPECT_FALSE(prefs.HasKey("FIREBASE_AUTH_TOKEN"));
  EXPECT_TRUE(prefs.HasKey("VAV_UID"));
  const std::string logged = AllLogText();
  for (const char* secret : {"SECRET", "0c5e11aa-4b2f", "uid-7788990011", "fid-instance-0042"})
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
  // The line about the user must be there. Otherwise the searches above could pass just because
  // nothing was logged about it.
  EXPECT_NE(logged.find("Migrate user: "), std::string::npos);

  // The marker's key is a fixed prefix and the id of the area. These keys decide at the next start
  // whether an area runs, so a changed id would make a finished area run again.
  for (const char* id : {"firebase", "Ads", "Adjust"})
    EXPECT_EQ(prefs.GetString(std::string("revaruv_v2_") + id), "Migrated") << id;

  // The next start finds every area done and touches nothing.
  Restart();
  // The old preferences still lead to version 1.2.0, so a second run would overwrite this value.
  // That it survives shows that the area was skipped.
  Run(storage::AppProperty::Instance().SetString(CommonPropertyKeys::Version(), "changed"));
  EXPECT_TRUE(LegacySDKMigrationDelegate::Instance().Migrators().empty());
  Migrate();
  EXPECT_EQ(Stored(CommonPropertyKeys::Version()), "changed");
  for (const char* line : {"SDKMigrator already migrated", "AdsMigrator already migrated", "AdjustMigrator already migrated"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(MigrationTest, PartsThatDoNotReadAreLeftOutAndTheRestMoves) {
  struct Case {
    const char* name;
    std::function<void(engine::Preferences&)> put;
    std::function<void()> check;
  };
  // Each case starts from empty stores, puts in only what it needs and checks what became of it.
  // In every one the first area must still end as migrated, since an unreadable part is left out
  // and does not count as a failure.
  const std::vector<Case> cases = {
      {"a first open time that is not a number",
       [](auto& p) {
         // The bad time is skipped on its own: the instance id beside it, which belongs to the
         // same area, still moves.
         p.SetString("FIRST_OPEN_TIME", "yesterday");
         p.SetString("FIREBASE_ID", "fid-1");
       },
       [this] {
         EXPECT_EQ(Stored(CommonPropertyKeys::FirstInstallTime()), std::nullopt);
         EXPECT_EQ(Stored(CommonPropertyKeys::AppInstanceId()), "fid-1");
       }},
      {"monitor data with one field",
       [](auto& p) { p.SetString("mavo_network_monitor_data", "2024-05-06"); },
       [this] { EXPECT_EQ(Stored(CommonPropertyKeys::LatestMavoOfflineDate()), std::nullopt); }},
      {"a user without its cloud token",
       [](auto& p) {
         // The user record needs the id and both tokens. With one missing, no record is written,
         // and the token that does exist has to stay in the preferences.
         p.SetString("VAV_UID", "u1");
         p.SetString("VAV_AUTH_TOKEN", "t1");
       },
       [this] {
         EXPECT_EQ(Stored(PropertyKeys::AccountSaasUser()), std::nullopt);
         EXPECT_TRUE(prefs.HasKey("VAV_AUTH_TOKEN")) << "nothing moved, nothing deleted";
       }},
      {"a fresh install",
       [](auto&) {},
       [this] {
         // With no old id to carry over, the device's own id is stored, but it is not used as the
         // anonymous secret, as there is no old account that was made with it.
         EXPECT_EQ(Stored(CommonPropertyKeys::DeviceId()), engine::DeviceInfo::Instance().UniqueDeviceId());
         EXPECT_EQ(Stored(PropertyKeys::AnonymousSecretKey()), std::nullopt)
             << "the account store makes a random secret";
         EXPECT_EQ(Stored(CommonPropertyKeys::Version()), engine::DeviceInfo::Instance().AppVersion())
             << "no build_info: the platform's version";
         EXPECT_EQ(Stored(CommonPropertyKeys::BuildNumber()), std::nullopt);
       }},
      {"unreadable ad records",
       [](auto& p) {
         // One text is no JSON at all; the other is valid JSON but an array where an object is
         // needed. Both are treated as if there were no data.
         p.SetString("AdsModel", "{not json");
         p.SetString("revaruv_adjust_ad_rervenue_model", "[1,2]");
       },
       [this] {
         EXPECT_EQ(Stored(PropertyKeys::UserRewardedCount()), std::nullopt);
         EXPECT_EQ(Stored(PropertyKeys::DeferredTotalAdRevenue()), std::nullopt);
         EXPECT_EQ(prefs.GetString("revaruv_v2_Ads"), "Migrated") << "no data is a finished area";
         EXPECT_EQ(prefs.GetString("revaruv_v2_Adjust"), "Migrated");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting all preferences also removes the markers of the case before; if they stayed, the
    // areas would be skipped and the case would test nothing.
    Restart();
    prefs.DeleteAll();
    Run(storage::AppProperty::Instance().ClearProperties());
    c.put(prefs);
    Migrate();
    EXPECT_EQ(prefs.GetString("revaruv_v2_firebase"), "Migrated");
    c.check();
  }
}

TEST_F(MigrationTest, AnAreaThatFailsIsLoggedLeftUnmarkedAndRunsAgainAtTheNextStart) {
  PutOldGeneration();
  // Done after the old data is in place and before the run, so each area can read its values but
  // has nowhere to store them.
  storage::AppProperty::Reset();  // the store is not open
  Migrate();
  // All three warnings are needed: a failure in one area must not keep the following ones from
  // being tried.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SDKMigrator failed "));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AdsMigrator failed "));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AdjustMigrator failed ")) << "each area ran";
  // The marker is written only after success. Setting it earlier would lose the old data for good,
  // because the area would never run again.
  EXPECT_FALSE(prefs.HasKey("revaruv_v2_firebase"));
  EXPECT_TRUE(prefs.HasKey("VAV_AUTH_TOKEN")) << "the tokens stay until the user record is stored";

  Restart();
  // Without markers, all three areas are due once more, and since the old preferences are
  // untouched the second run has everything it needs.
  EXPECT_EQ(LegacySDKMigrationDelegate::Instance().Migrators().size(), 3u);
  Migrate();
  EXPECT_EQ(prefs.GetString("revaruv_v2_firebase"), "Migrated");
  EXPECT_EQ(Stored(CommonPropertyKeys::AppInstanceId()), "fid-instance-0042");
}

}  // namespace
}  // namespace mavo::sdk::framework
