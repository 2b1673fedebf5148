/*
 * Checks the ad settings records: how JSON text becomes a record and back, which gap a scene gets,
 * and whether a show or a preload is allowed. The first tests need no fixture. The one further
 * down adds the engine and a property store, because the show checks compare a stored install time
 * with the clock and answer through tasks. The gap and check tables run the interstitial and the
 * native form side by side, since both must follow the same rules.
 */
#include "framework/core/ads/records/AdsConfig.h"

#include <gtest/gtest.h>

#include <optional>

#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace mavo::sdk::framework {
namespace {

// Two kinds of input behave differently. A missing or null member keeps its own default, while one
// unreadable member throws away the whole record: with "free_s": "soon" the valid "scene": "win"
// is lost too. Whole numbers and booleans may arrive as text, but 1.5, 3000000000 (above the
// int32_t limit of 2147483647) and 1 for a boolean count as unreadable.
TEST(AdsConfigTest, AbsentMembersKeepTheirDefaultsAndBadTextsGiveTheDefaultsWhole) {
  struct Case {
    const char* text;
    int32_t freeS, retryMin, retryMax;
    bool amazon;
    // Split at '|', with blank pieces dropped and spaces around a kept name left as they are: " a
    // |b" gives " a " and "b".
    std::vector<std::string> scenes;
  } cases[] = {
      {"", 600, 4, 600, true, {}},
      {"null", 600, 4, 600, true, {}},
      {"{}", 600, 4, 600, true, {}},
      {"{\"free_s\": 30, \"scene\": \"win|| |home\", \"amazon_enable\": false}", 30, 4, 600, false, {"win", "home"}},
      {"{\"scene\": \"a||b| \"}", 600, 4, 600, true, {"a", "b"}},
      {"{\"scene\": \" a |b\"}", 600, 4, 600, true, {" a ", "b"}},
      {"{\"free_s\": \"45\", \"retry_min_s\": 2, \"retry_max_s\": 90, \"amazon_enable\": \"False\"}", 45, 2, 90, false, {}},
      {"{\"free_s\": null, \"scene\": null}", 600, 4, 600, true, {}},
      // Unreadable: the whole record falls back.
      {"{\"free_s\": \"soon\", \"scene\": \"win\"}", 600, 4, 600, true, {}},
      {"{\"free_s\": 1.5}", 600, 4, 600, true, {}},
      {"{\"free_s\": 3000000000}", 600, 4, 600, true, {}},
      {"{\"amazon_enable\": 1}", 600, 4, 600, true, {}},
      {"{\"scene\": 5}", 600, 4, 600, true, {}},
      {"[1, 2]", 600, 4, 600, true, {}},
      {"{\"free_s\": 30", 600, 4, 600, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AdInterstitialConfig config = AdInterstitialConfig::FromJson(c.text);
    EXPECT_EQ(config.FreeInSecond, c.freeS);
    EXPECT_EQ(config.Retry(), (RetryConfig{c.retryMin, c.retryMax}));
    EXPECT_EQ(config.AmazonEnable, c.amazon);
    EXPECT_EQ(config.Scenes(), c.scenes);
  }
}

TEST(AdsConfigTest, EachFormHasItsOwnDefaults) {
  EXPECT_FALSE(AdBannerConfig::Default().AmazonEnable);
  EXPECT_EQ(AdBannerConfig::Default().AutoDisposeIntervalInMinutes, 5);
  EXPECT_TRUE(AdRewardedConfig::Default().ResetAds);
  EXPECT_TRUE(AdRewardedConfig::Default().AmazonEnable);
  EXPECT_FALSE(AdNativeInterstitialConfig::Default().ImpGapInSeconds);
  EXPECT_TRUE(AdNativeInterstitialConfig::Default().Scenes().empty());
  EXPECT_EQ(AdsConfig::Default().InterstitialConfig.FreeInSecond, 600);

  // A free_s of 0 is a real value and does not fall back to the default.
  const auto banner = AdBannerConfig::FromJson(R"({"free_s": 0, "pubmatic_enable": true, "validation": "v1"})");
  EXPECT_EQ(banner.ToString(),
            "AdBannerConfig{FreeInSecond: 0, Validation: v1, AmazonEnable: False, PubmaticEnable: True, "
            "AutoDisposeIntervalInMinutes: 5}");
  const auto rewarded = AdRewardedConfig::FromJson(R"({"reset_ads": false, "retry_max_s": 30})");
  EXPECT_EQ(rewarded.ToString(),
            "AdRewardedConfig{RetryMinTimeInSecond: 4, RetryMaxTimeInSecond: 30, ResetAds: False, amazonEnable: True}");
  // The native form has no Amazon switch of its own: the member is not read.
  const auto native = AdNativeInterstitialConfig::FromJson(R"({"scene": "a|b", "imp_gap_s": 20, "amazon_enable": 1})");
  EXPECT_EQ(native.ToString(),
            "AdNativeInterstitialConfig{freeInSecond: 600, validation: , scenes: a|b, retryMinTimeInSecond: 4, "
            "retryMaxTimeInSecond: 600}");
  EXPECT_EQ(native.ImpGapInSeconds, 20);
}

// Pairs are split at ';' and then at ':', and a piece that isn't one name with one whole number is
// skipped without losing the others. Empty pieces don't count, so "win::30" is read as win with
// 30, while "d:1:2" has a part too many. A repeated name takes the last value, and the written
// text is in name order.
TEST(AdsConfigTest, SpecialScenesKeepOnlyNameAndWholeSecondPairs) {
  struct Case {
    const char* text;
    std::map<std::string, int32_t> scenes;
    const char* written;
  } cases[] = {
      {"", {}, ""},
      {"win:30;home:10", {{"home", 10}, {"win", 30}}, "home:10;win:30"},
      {"win:30;;win:40", {{"win", 40}}, "win:40"},
      {"win::30;a:b;c;d:1:2;e:2.5", {{"win", 30}}, "win:30"},
      {"game_start:60;bad;x:y;win:0", {{"game_start", 60}, {"win", 0}}, "game_start:60;win:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdInterstitialConfig config;
    config.SetSpecialScenesString(c.text);
    EXPECT_EQ(config.SpecialScenes(), c.scenes);
    EXPECT_EQ(config.SpecialScenesString(), c.written);
  }
}

TEST(AdsConfigTest, WrittenJsonReadsBackToTheSameRecord) {
  auto config = AdInterstitialConfig::FromJson(
      R"({"free_s": 12, "scene": "win|home", "sp_scene": "win:30", "imp_gap_s": 8, "ignore_scene_check": true,
          "amazon_enable": false, "validation": "x"})");
  const auto back = AdInterstitialConfig::FromJson(config.ToJson());
  EXPECT_EQ(back.ToJson(), config.ToJson());
  // Comparing the two texts can't reveal a member that both leave out, so some values are checked
  // directly.
  EXPECT_EQ(back.SpecialScenes().at("win"), 30);
  EXPECT_TRUE(back.IgnoreSceneCheck);
  EXPECT_EQ(AdInterstitialConfig::FromJson(AdInterstitialConfig().ToJson()).Scenes(), std::vector<std::string>{});
  EXPECT_EQ(AdBannerConfig::FromJson(AdBannerConfig::FromJson(R"({"amazon_enable": true})").ToJson()).AmazonEnable,
            true);
  EXPECT_EQ(AdRewardedConfig::FromJson(AdRewardedConfig::FromJson(R"({"retry_min_s": 9})").ToJson()).RetryMinTimeInSecond,
            9);
}

// The first source present wins, and only then is the result clamped. So "win:0" gives 5 and does
// not move on to the next source, "big:1000" gives 600, and "x:y" is no valid pair, so x gets the
// deployment's 10.
TEST(AdsConfigTest, ASceneGapIsItsOwnElseTheConfiguredElseTheDeploymentsClampedToFiveToSixHundred) {
  const int32_t appGap = MavoSpecFactory::Create("main")->Deployment().FullscreenAdsMinInterval();
  ASSERT_EQ(appGap, 10);
  struct Case {
    const char* json;
    const char* scene;
    int32_t deploymentGap;
    int32_t seconds;
  } cases[] = {
      {R"({"sp_scene": "game_start:60;bad;x:y;win:0;big:1000"})", "game_start", appGap, 60},
      {R"({"sp_scene": "game_start:60;bad;x:y;win:0;big:1000"})", "win", appGap, 5},
      {R"({"sp_scene": "game_start:60;bad;x:y;win:0;big:1000"})", "big", appGap, 600},
      {R"({"sp_scene": "game_start:60;bad;x:y;win:0;big:1000"})", "x", appGap, 10},
      {R"({"sp_scene": "win:20", "imp_gap_s": 30})", "home", appGap, 30},
      {R"({"sp_scene": "win:20", "imp_gap_s": 30})", "win", appGap, 20},
      {R"({"imp_gap_s": 2})", "home", appGap, 5},
      {"{}", "home", 0, 5},
      {"{}", "home", 5000, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.json) + " " + c.scene);
    EXPECT_EQ(AdInterstitialConfig::FromJson(c.json).GetSceneImpGapInSeconds(c.scene, c.deploymentGap), c.seconds);
    EXPECT_EQ(AdNativeInterstitialConfig::FromJson(c.json).GetSceneImpGapInSeconds(c.scene, c.deploymentGap), c.seconds);
  }
}

// The show checks over a stored first-install time on the engine's clock.
class AdsConfigCheckTest : public testing::AdsTest {
 protected:
  // Stores the install time as milliseconds in text, so 599 becomes kStart - 599000. Without a
  // value nothing is stored, which stands for an unknown install time.
  void Installed(std::optional<int64_t> secondsAgo) {
    if (secondsAgo)
      (void)properties->SetProperty(storage::CommonPropertyKeys::FirstInstallTime(),
                                    std::to_string(kStart - *secondsAgo * 1000));
  }
  template <class T>
  T Await(engine::Task<T> task) {
    RunUntil([&task] { return task.IsCompleted(); }, 1);
    return task.Result();
  }
};

// A failed step ends the check, so the validator is not asked for a wrong scene or inside the free
// time. The free time ends exactly at its limit: 599 s of 600 is refused, 600 passes, and an
// unknown install time passes as well.
TEST_F(AdsConfigCheckTest, TheChecksRunSceneThenFreeTimeThenValidatorAndTheDiagnosticScenePassesThemAll) {
  enum Validator { None, Yes, No };
  struct Case {
    const char* json;
    const char* scene;
    std::optional<int64_t> installedSecondsAgo;
    Validator validator;
    AdCause cause;
    bool validatorAsked;
  } cases[] = {
      {R"({"scene": "win|home", "free_s": 0})", "win", 0, None, AdCause::Success, false},
      {R"({"scene": "win|home", "free_s": 0})", "home", 0, Yes, AdCause::Success, true},
      {R"({"scene": "win|home", "free_s": 0})", "lose", 0, Yes, AdCause::DisabledScene, false},
      {R"({"scene": "win|home", "free_s": 0})", "", 0, None, AdCause::DisabledScene, false},
      {R"({"scene": "win|home", "free_s": 0, "ignore_scene_check": true})", "", 0, None, AdCause::Success, false},
      {R"({"scene": "win", "free_s": 600})", "win", 599, Yes, AdCause::InvalidRequest, false},
      {R"({"scene": "win", "free_s": 600})", "win", 600, None, AdCause::Success, false},
      {R"({"scene": "win", "free_s": 600})", "win", std::nullopt, None, AdCause::Success, false},
      {R"({"scene": "win", "free_s": 0})", "win", 0, No, AdCause::InvalidRequest, true},
      {R"({"free_s": 600})", "diagnostic", 1, No, AdCause::Success, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.json) + " '" + c.scene + "'");
    // Each case needs a fresh store, or the case without an install time would find that of the
    // case before.
    FreshStore();
    Installed(c.installedSecondsAgo);
    int asked = 0;
    AdsValidator validator;
    if (c.validator != None)
      validator = [&asked, yes = c.validator == Yes] {
        ++asked;
        return engine::FromResult(yes);
      };
    EXPECT_EQ(Await(AdInterstitialConfig::FromJson(c.json).Check(c.scene, validator)), c.cause);
    EXPECT_EQ(Await(AdNativeInterstitialConfig::FromJson(c.json).Check(c.scene, validator)), c.cause);
    EXPECT_EQ(asked > 0, c.validatorAsked) << "the validator is asked last";
  }
}

// Preloading has no scene to check. With an install 100 s ago, a free time of 600 refuses and 100
// allows, unless the validator says no. The rewarded form has no free time, so only the validator
// holds it back.
TEST_F(AdsConfigCheckTest, PreloadingWaitsForTheFreeTimeAndTheValidatorAndRewardedOnlyForTheValidator) {
  Installed(100);
  const auto config = AdInterstitialConfig::FromJson(R"({"free_s": 600})");
  EXPECT_FALSE(Await(config.CanPreload()));
  EXPECT_TRUE(Await(AdInterstitialConfig::FromJson(R"({"free_s": 100})").CanPreload()));
  EXPECT_FALSE(Await(AdInterstitialConfig::FromJson(R"({"free_s": 100})").CanPreload([] { return engine::FromResult(false); })));
  const AdRewardedConfig rewarded;
  EXPECT_TRUE(Await(rewarded.CanPreloadAsync()));
  EXPECT_FALSE(Await(rewarded.CanPreloadAsync([] { return engine::FromResult(false); })));
  EXPECT_EQ(Await(rewarded.Check("win")), AdCause::Success);
  EXPECT_EQ(Await(rewarded.Check("win", [] { return engine::FromResult(false); })), AdCause::InvalidRequest);
  EXPECT_EQ(Await(rewarded.Check("diagnostic", [] { return engine::FromResult(false); })), AdCause::Success);
}

// The record is destroyed at the end of the inner block while its check still waits for the
// validator, so the check has to own what it needs after that point and must not reach back into
// the record.
TEST_F(AdsConfigCheckTest, ACheckOutlivesTheRecordItWasAskedOf) {
  engine::TaskCompletionSource<bool> answer;
  engine::Task<AdCause> check;
  {
    const auto config = AdInterstitialConfig::FromJson(R"({"scene": "win", "free_s": 0})");
    // Captures a copy of the source. Setting the result on the original below still completes the
    // waiting task, as both share it.
    check = config.Check("win", [answer] { return answer.GetTask(); });
  }
  EXPECT_FALSE(check.IsCompleted());
  answer.TrySetResult(true);
  EXPECT_EQ(Await(check), AdCause::Success);
}

}  // namespace
}  // namespace mavo::sdk::framework
