// [BasicSettings] the refresh from the stored settings and the record of installed versions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/settings/MavoSettings.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/MavoUtils.h"
#include "framework/tests/core/settings/SettingsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using storage::CommonPropertyKeys;
using testing::SettingsTest;

class BasicSettingsTest : public SettingsTest {
 protected:
  // Kept across Launch, so the same settings object serves all the runs of a test.
  MavoSettings& settings = MavoSettings::Instance();
  // The build info is set after the restart and before the refresh, which is the step that reads
  // and records it.
  void Launch(const std::string& buildInfo) {
    Restart();
    BuildInfo(buildInfo);
    Run(settings.Refresh());
  }
};

TEST_F(BasicSettingsTest, AFreshInstallRecordsItsVersionAndNoHistory) {
  BuildInfo("1.2.0-100");
  Run(settings.Refresh());
  // "1.2.0-100" is split at the dash into version and build number, while the install records
  // below keep the whole text.
  EXPECT_EQ(settings.Version.Get(), "1.2.0");
  EXPECT_EQ(settings.BuildNumber.Get(), "100");
  EXPECT_EQ(settings.FirstInstallVersion.Get(), "1.2.0-100");
  EXPECT_EQ(settings.FirstInstallTime.Get(), kNow);
  EXPECT_EQ(MavoUtils::FirstInstallTime.load(), kNow);
  EXPECT_EQ(Stored(CommonPropertyKeys::Version()), "1.2.0");
  EXPECT_EQ(Stored(CommonPropertyKeys::BuildNumber()), "100");
  EXPECT_EQ(Stored(CommonPropertyKeys::FirstInstallVersion()), "1.2.0-100");
  EXPECT_EQ(Stored(CommonPropertyKeys::LatestInstallVersion()), "1.2.0-100");
  EXPECT_EQ(Stored(CommonPropertyKeys::FirstInstallTime()), std::to_string(kNow));
  // With no earlier version the two history keys are absent, not stored as empty texts.
  EXPECT_EQ(Stored(CommonPropertyKeys::PrevInstallVersion()), std::nullopt);
  EXPECT_EQ(Stored(CommonPropertyKeys::PreviousInstalledVersion()), std::nullopt);
}

TEST_F(BasicSettingsTest, UpdatesAppendToAHistoryOfAtMostFifteenVersions) {
  BuildInfo("1.2.0-100");
  Run(settings.Refresh());
  // The clock moves on by a second, so a first install time still at kNow shows that it was loaded
  // and not taken again.
  DateTimeUtils::Clock().SetFixedUnixMs(kNow + 1000);
  Launch("1.3.0-105");
  EXPECT_EQ(settings.Version.Get(), "1.3.0");
  EXPECT_EQ(settings.FirstInstallVersion.Get(), "1.2.0-100") << "taken from the store, not made again";
  EXPECT_EQ(settings.FirstInstallTime.Get(), kNow);
  EXPECT_EQ(Stored(CommonPropertyKeys::LatestInstallVersion()), "1.3.0-105");
  EXPECT_EQ(Stored(CommonPropertyKeys::PrevInstallVersion()), "1.2.0-100");
  EXPECT_EQ(Stored(CommonPropertyKeys::PreviousInstalledVersion()), "1.2.0-100|1.3.0-105");

  Launch("1.3.0-105");  // the same build again adds nothing
  EXPECT_EQ(Stored(CommonPropertyKeys::PreviousInstalledVersion()), "1.2.0-100|1.3.0-105");

  std::vector<std::string> history = {"1.2.0-100", "1.3.0-105"};
  // Builds 106 to 119 are fourteen launches; with the two before them that makes sixteen versions,
  // one over the limit of fifteen.
  for (int build = 106; build < 120; ++build) {
    Launch("1.4.0-" + std::to_string(build));
    history.push_back("1.4.0-" + std::to_string(build));
  }
  history.erase(history.begin());  // the sixteenth entry drops the oldest
  std::string joined;
  for (const auto& version : history) joined += (joined.empty() ? "" : "|") + version;
  EXPECT_EQ(Stored(CommonPropertyKeys::PreviousInstalledVersion()), joined);
  // The last launch was build 119, so the version before it is 118.
  EXPECT_EQ(Stored(CommonPropertyKeys::PrevInstallVersion()), "1.4.0-118");
}

TEST_F(BasicSettingsTest, ALaterRefreshOnlyReloadsTheValues) {
  BuildInfo("1.2.0-100");
  Run(settings.Refresh());
  // No restart comes before the second refresh, so it belongs to the same run. The odd version
  // would show up in the store if it were recorded again.
  BuildInfo("9.9.9-999");
  storage::PropertyBundle other;  // another account's settings
  other.SetBool(CommonPropertyKeys::Music(), false);
  // The values come from the given bundle here and not from the store. The bundle holds only
  // Music, which is why the version in memory turns empty while the stored one stays.
  Run(settings.Refresh(other));
  EXPECT_FALSE(settings.Music.Get());
  EXPECT_TRUE(settings.SoundEffect.Get()) << "a key the bundle lacks takes its default";
  EXPECT_EQ(settings.Version.Get(), "") << "the version is not recorded again";
  EXPECT_EQ(Stored(CommonPropertyKeys::Version()), "1.2.0");
  EXPECT_EQ(Stored(CommonPropertyKeys::LatestInstallVersion()), "1.2.0-100");

  MavoUtils::Testing = true;  // tests record the version at every refresh
  Run(settings.Refresh());
  EXPECT_EQ(Stored(CommonPropertyKeys::LatestInstallVersion()), "9.9.9-999");
}

TEST_F(BasicSettingsTest, StoredSettingsComeBackAtTheNextLaunch) {
  BuildInfo("1.2.0-100");
  Run(settings.Refresh());
  // The three changed settings have to come back from the store after the restart; Music is left
  // alone and has to keep its default.
  settings.Vibration.Set(false);
  settings.ApiDebugMode.Set(true);
  settings.DebugMode.Set(true);
  Launch("1.2.0-100");
  EXPECT_FALSE(settings.Vibration.Get());
  EXPECT_TRUE(settings.ApiDebugMode.Get());
  EXPECT_TRUE(settings.DebugMode.Get());
  EXPECT_TRUE(settings.Music.Get());
  // Both Instance calls have to lead to one object, or code using the base class would see other
  // values than code using MavoSettings.
  EXPECT_EQ(&BasicSettings::Instance(), static_cast<BasicSettings*>(&settings));
}

TEST_F(BasicSettingsTest, TheEarlierDebugSwitchIsReadOnceIntoTheStore) {
  struct Case {
    const char* name;
    int old;
    std::optional<bool> stored;
    bool expected;
  };
  // The old switch counts only when the store has no value yet: in the last case it is on, but the
  // stored false decides.
  for (const Case& c : {Case{"old on", 1, std::nullopt, true}, Case{"old off", 0, std::nullopt, false},
                        Case{"stored wins", 1, false, false}}) {
    SCOPED_TRACE(c.name);
    Restart();
    // The store is emptied for each case, since the case before it has left a debug mode there.
    Run(storage::AppProperty::Instance().ClearProperties());
    if (c.stored) Run(storage::AppProperty::Instance().SetBool(CommonPropertyKeys::DebugMode(), *c.stored));
    engine::Preferences::Instance().SetInt(BasicSettings::kOldDebugModeKey, c.old);
    Run(settings.Refresh());
    EXPECT_EQ(settings.DebugMode.Get(), c.expected);
    // The old key goes in all three cases, even where its value was not used, so a later launch
    // cannot read it again.
    EXPECT_FALSE(engine::Preferences::Instance().HasKey(BasicSettings::kOldDebugModeKey));
    // Bools are stored as "1" and "0". An old value of off is written as well, not just left out.
    EXPECT_EQ(Stored(CommonPropertyKeys::DebugMode()), c.expected ? "1" : "0");
  }
}

TEST_F(BasicSettingsTest, AStoreThatIsNotOpenFailsTheRefresh) {
  // Closes the store first, so the refresh has nothing to read from. It has to end as a faulted
  // task, neither hanging nor passing for a success.
  storage::AppProperty::Reset();
  const auto task = settings.Refresh();
  ASSERT_TRUE(Finish(task));
  EXPECT_TRUE(task.IsFaulted());
  settings.Music.Set(false);  // a write that cannot land keeps the value in memory
  EXPECT_FALSE(settings.Music.Get());
}

}  // namespace
}  // namespace mavo::sdk::framework
