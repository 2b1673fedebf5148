// The developer options page on the debug panel: its switches, its rows and what they change.
#include "devtools/panel/SROptions.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/TimeUtility.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"

namespace devtools::panel {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

// Exercises the developer options through the panel's own calls, without drawing it, and checks
// both the row values and the game state or preferences they change. SetUp loads user data,
// redirects tips into a list, starts the options page and then shows the panel, which builds the
// rows. Tests then set, step or press a member by name. Page, panel, clock shift and preferences
// are shared state, so Relaunch resets the first three by hand and leaves the preferences alone.
class SROptionsTest : public game::testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    game::UserInfoManager::Instance().InitLocalUserData();
    // ShowTip is static while the lambda points at this fixture, so every test must install its
    // own.
    SROptions::ShowTip = [this](const std::string& text) { tips.push_back(text); };
    SROptions::OnStartup();
    panel().Show();
  }
  static DebugPanel& panel() { return DebugPanel::Instance(); }
  // The member must exist and hold a number: Find's result is dereferenced unchecked, and std::get
  // throws for another type.
  static double Number(const std::string& member) { return std::get<double>(panel().Find(member)->value); }
  static std::string Text(const std::string& member) { return std::get<std::string>(panel().Find(member)->value); }
  // A new launch: the page and the panel start anew over the same preferences.
  void Relaunch() {
    panel().Reset();
    SROptions::Reset();
    // A real launch begins with a fresh process; here the shift is a process-wide atomic and must
    // be cleared explicitly.
    game::TimeUtility::CHEAT_TIME_OFFSET.store(0);
    SROptions::ShowTip = [this](const std::string& text) { tips.push_back(text); };
    SROptions::OnStartup();
    panel().Show();
  }
  std::vector<std::string> tips;
};

TEST_F(SROptionsTest, TheSwitchesAreOnOnlyForAStoredOne) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  for (const char* key : {"Cheat_IsOpenCheat", "IsCheatEnableMainReplace"}) {
    auto read = std::string(key) == "Cheat_IsOpenCheat" ? &SROptions::IsOpenCheat : &SROptions::IsCheatEnableMainReplace;
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{std::nullopt, false}}) {
      // Clearing the key first makes the nullopt case read a truly absent key instead of the value
      // left by the case before. Only 1 counts as on; 2 does not.
      engine::Preferences::Instance().DeleteKey(key);
      if (c.stored) engine::Preferences::Instance().SetInt(key, *c.stored);
      EXPECT_EQ(read(), c.on) << key << " " << c.stored.value_or(-1);
    }
  }
  // The row's member name differs from its preference key, so this also checks that the write
  // lands under the right key.
  ASSERT_TRUE(panel().SetValue("EnableMainReplace", true));
  EXPECT_EQ(engine::Preferences::Instance().GetInt("IsCheatEnableMainReplace"), 1);
  EXPECT_EQ(panel().Find("EnableMainReplace")->value, OptionValue(true));
}

TEST_F(SROptionsTest, GroupsFollowTheCategoriesAndRowsTheirPriorities) {
  std::vector<std::string> titles;
  for (const auto& group : panel().Groups()) titles.push_back(group.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"常用功能", "基础信息", "玩家数值", "广告", "评分", "游戏配置", "游戏时间",
                                              DebugPanel::kDefaultGroup}));
  const auto& top = panel().Groups()[0].rows;
  std::vector<std::string> members;
  for (const auto& row : top) members.push_back(row.entry.member);
  EXPECT_EQ(members, (std::vector<std::string>{"DebugView", "IsNoAD", "IsOpenLevelDebugBtn", "MainLevel", "Coin", "Debris", "CurrentLanguage",
                                               "FetchRemoteConfig", "CopyEventPrefix"}));
  EXPECT_EQ(top[0].entry.Shown(), "中台debugview");
  EXPECT_EQ(panel().Find("DeviceID")->entry.Shown(), "DeviceID");  // no display name: the member's
  EXPECT_EQ(panel().Find("MainMaxLevel")->entry.kind, OptionKind::ReadOnly);
  EXPECT_EQ(panel().Find("ConfigEnv")->entry.choices, (std::vector<std::string>{"release", "debug"}));
}

TEST_F(SROptionsTest, OptionsWhoseScreenIsMissingFallBack) {
  EXPECT_EQ(Number("BannerHeight2"), 0);  // no banner in the scene
  engine::Preferences::Instance().SetInt("Cheat_IsOpenCheat", 1);
  // Rebuilding the panel makes the rows read their values again, now with the stored switch at 1.
  panel().Destroy();
  panel().Show();
  EXPECT_EQ(panel().Find("IsOpenLevelDebugBtn")->value, OptionValue(true));  // no play screen: the switch
  EXPECT_TRUE(panel().SetValue("IsOpenLevelDebugBtn", false));  // nothing to hide, and no fault
  // With no play screen the row shows the cheat switch, which is still 1, so setting false is
  // accepted but reads back as true.
  EXPECT_EQ(panel().Find("IsOpenLevelDebugBtn")->value, OptionValue(true));
}

TEST_F(SROptionsTest, ALaterTableJoinsThePageAndAChangeRereadsOnlyItsRow) {
  int shown = 7;
  SROptions::AddOptionTable([&](SROptions& page) {
    OptionEntry extra;
    extra.member = "ExtraValue";
    extra.category = "关卡";
    extra.kind = OptionKind::Number;
    extra.get = [&] { return OptionValue(static_cast<double>(shown)); };
    extra.set = [&, p = &page](const OptionValue& v) {
      shown = static_cast<int>(std::get<double>(v));
      // Without this notice the row would keep the value it last read; the name passed selects the
      // one row to read again.
      p->OnPropertyChanged("ExtraValue");
    };
    return std::vector<OptionEntry>{extra};
  });
  panel().Destroy();  // tables join when the panel is next built
  panel().Show();
  ASSERT_NE(panel().Find("ExtraValue"), nullptr);
  // Index 7 is where the default group stands when only the built-in categories are present, so a
  // new category comes in directly after those.
  EXPECT_EQ(panel().Groups()[7].title, "关卡");
  const int coinReads = panel().Find("Coin")->reads;
  ASSERT_TRUE(panel().Increment("ExtraValue", +1));
  // The entry sets no step of its own, and one increment takes 7 to 8.
  EXPECT_EQ(Number("ExtraValue"), 8);
  EXPECT_EQ(panel().Find("Coin")->reads, coinReads);
  EXPECT_FALSE(panel().SetValue("MainMaxLevel", 3.0));  // read only
  EXPECT_FALSE(panel().Press("Coin"));                  // not a button
}

TEST_F(SROptionsTest, MainLevelStaysWithinOneAndTheMaximumAndCoinsStepByAThousand) {
  const int max = static_cast<int>(Number("MainMaxLevel"));
  struct Case {
    int set;
    int level;
  };
  // Values below 1 are raised to 1 and values above the maximum are cut to it, while 5 passes
  // unchanged, which needs a maximum of at least 5.
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{-3, 1}, Case{5, 5}, Case{max + 10, max}}) {
    ASSERT_TRUE(panel().SetValue("MainLevel", static_cast<double>(c.set)));
    EXPECT_EQ(game::UserInfoManager::Instance().Level(), c.level) << c.set;
    EXPECT_EQ(Number("MainLevel"), c.level);
  }
  ASSERT_TRUE(panel().SetValue("Coin", 5000.0));
  ASSERT_TRUE(panel().Increment("Coin", +1));
  EXPECT_EQ(game::UserInfoManager::Instance().Gold(), 6000);
  ASSERT_TRUE(panel().Increment("Coin", -1));
  ASSERT_TRUE(panel().Increment("Coin", -1));
  // 5000 plus one step of 1000 is 6000, and two steps down leave 4000.
  EXPECT_EQ(Number("Coin"), 4000);
}

TEST_F(SROptionsTest, TheClockShiftMovesGameTimeAndEveryLaunchStartsWithoutIt) {
  SetNow(2024, 3, 4, 9, 5, 0);  // a Monday
  ASSERT_TRUE(panel().Press("RefreshGameTime"));
  // Hour and minute are printed without padding, so 09:05 reads "9:5".
  EXPECT_EQ(Text("GameTime"), "Monday 9:5");
  // Offset is the step in seconds and changes nothing by itself; AddOffset and MinusOffset apply
  // it to TimeOffset.
  ASSERT_TRUE(panel().SetValue("Offset", 3600.0));
  ASSERT_TRUE(panel().Press("AddOffset"));
  EXPECT_EQ(Number("TimeOffset"), 3600);
  EXPECT_EQ(Text("GameTime"), "Monday 10:5");
  ASSERT_TRUE(panel().Press("InitTimeOffset"));  // after a read: nothing
  EXPECT_EQ(game::TimeUtility::CHEAT_TIME_OFFSET.load(), 3600);
  ASSERT_TRUE(panel().Press("MinusOffset"));
  ASSERT_TRUE(panel().Press("MinusOffset"));
  // From 3600, two steps down give 3600 - 2 * 3600 = -3600, an hour before the set clock. The two
  // AddOffset presses below bring it back to 3600.
  EXPECT_EQ(Number("TimeOffset"), -3600);
  EXPECT_EQ(Text("GameTime"), "Monday 8:5");

  ASSERT_TRUE(panel().Press("AddOffset"));
  ASSERT_TRUE(panel().Press("AddOffset"));
  EXPECT_EQ(engine::Preferences::Instance().GetInt("PROFILE_DAY_OFFSET"), 3600);
  game::TimeUtility::CHEAT_TIME_OFFSET.store(3600);  // as if it had survived
  Relaunch();
  EXPECT_EQ(Number("TimeOffset"), 0);
  // The stored offset outlives the relaunch although the active shift reads 0, so the two must not
  // be taken for the same value.
  EXPECT_EQ(engine::Preferences::Instance().GetInt("PROFILE_DAY_OFFSET"), 3600);
}

TEST_F(SROptionsTest, ChangeAdsGroupFlipsTheNextLaunchAndNamesBothSides) {
  ASSERT_TRUE(panel().Press("ChangeAdsGroup"));
  // The left side is the group of the running launch and stays MAX throughout; only the right
  // side, the next launch's group, flips.
  EXPECT_EQ(Text("CurrentAdsGroup"), "MAX 下次: QX");
  ASSERT_TRUE(panel().Press("ChangeAdsGroup"));
  EXPECT_EQ(Text("CurrentAdsGroup"), "MAX 下次: MAX");
  ASSERT_TRUE(panel().Press("ChangeAdsGroup"));
  // The third change has left QX as the next group, so the reset has something to undo. It adds a
  // tip of its own, making four in all.
  ASSERT_TRUE(panel().Press("ResetAdsGroup"));
  EXPECT_EQ(Text("CurrentAdsGroup"), "MAX 下次: MAX");
  EXPECT_EQ(tips, (std::vector<std::string>{"AdsGroup: MAX -> QX, 重启后生效", "AdsGroup: QX -> MAX, 重启后生效",
                                            "AdsGroup: MAX -> QX, 重启后生效",
                                            "AdsGroup缓存已重置, 下次启动使用默认MAX"}));
}

TEST_F(SROptionsTest, FetchRemoteConfigPressedThreeTimesTipsOncePerSuccessfulFetch) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(panel().Press("FetchRemoteConfig"));
  // A failed fetch gives no tip and does not use up the wait: the success that follows still gives
  // one, and just one despite three presses.
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(false);
  EXPECT_TRUE(tips.empty());
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(true);
  EXPECT_EQ(tips, std::vector<std::string>{"RemoteConfig拉取成功"});
}

TEST_F(SROptionsTest, SubscriptionsFromManyThreadsAreAllKeptAndRemoved) {
  SROptions& page = *SROptions::Current();
  std::atomic<int> heard{0};
  std::vector<std::thread> threads;
  // Sized in advance so that each thread writes only its own element and the vector never
  // reallocates under them.
  std::vector<int> ids(8);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      ids[t] = page.SubscribeInterfacePropertyChanged([&](const SROptions&, const std::string&) { ++heard; });
    });
  // All subscriptions must be finished before the notification, or the count could fall short of
  // 8.
  for (auto& thread : threads) thread.join();
  page.OnPropertyChanged("Coin");
  EXPECT_EQ(heard.load(), 8);
  threads.clear();
  for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { page.UnsubscribeInterfacePropertyChanged(ids[t]); });
  for (auto& thread : threads) thread.join();
  page.OnPropertyChanged("Coin");
  // Still 8 after a second notification: every id removed its own subscription, and none was lost
  // or left behind.
  EXPECT_EQ(heard.load(), 8);
}

}  // namespace
}  // namespace devtools::panel
