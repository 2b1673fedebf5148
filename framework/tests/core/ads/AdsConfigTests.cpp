/*
 * Checks how the settings of each ad format are read from JSON text, which defaults fill the gaps,
 * and how they are written out again. The JSON reader is all or nothing: an absent or null member
 * keeps its default, but one unreadable member discards the whole record. The special scenes have
 * a text form of their own that is more lenient and drops bad pairs one by one. The tests share no
 * state and build each record from a literal.
 */
#include "framework/core/ads/AdsConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace mavo::sdk::framework {
namespace {

// Numbers and switches are also accepted as text, so "45" reads as 45 and "False" as false. A
// fraction such as 1.5, or 3000000000, which does not fit in an int32, is unreadable. With "soon"
// for free_s the valid scene "win" is lost too, because the record falls back as a whole. In
// "win|| |home" the empty and the blank piece are dropped.
TEST(AdsConfigTest, AbsentMembersKeepTheirDefaultsAndBadTextsGiveTheDefaultsWhole) {
  struct Case {
    const char* text;
    int32_t freeS, retryMin, retryMax;
    bool amazon;
    std::vector<std::string> scenes;
  } cases[] = {
      {"", 600, 4, 600, true, {}},
      {"null", 600, 4, 600, true, {}},
      {"{}", 600, 4, 600, true, {}},
      {"{\"free_s\": 30, \"scene\": \"win|| |home\", \"amazon_enable\": false}", 30, 4, 600, false, {"win", "home"}},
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
    // The two retry times are read through one combined value, so this compares both the minimum
    // and the maximum.
    EXPECT_EQ(config.Retry(), (RetryConfig{c.retryMin, c.retryMax}));
    EXPECT_EQ(config.AmazonEnable, c.amazon);
    EXPECT_EQ(config.Scenes(), c.scenes);
  }
}

// The defaults differ between formats, for instance Amazon is off for banners and on for rewarded
// ads, so one format's defaults cannot stand in for another's.
TEST(AdsConfigTest, EachFormHasItsOwnDefaults) {
  EXPECT_FALSE(AdBannerConfig::Default().AmazonEnable);
  EXPECT_EQ(AdBannerConfig::Default().AutoDisposeIntervalInMinutes, 5);
  EXPECT_TRUE(AdRewardedConfig::Default().ResetAds);
  EXPECT_TRUE(AdRewardedConfig::Default().AmazonEnable);
  EXPECT_FALSE(AdNativeInterstitialConfig::Default().ImpGapInSeconds);
  EXPECT_TRUE(AdNativeInterstitialConfig::Default().Scenes().empty());
  EXPECT_EQ(AdsConfig::Default().InterstitialConfig.FreeInSecond, 600);

  // A free_s of 0 is a real value and must be kept; only an absent or null one gives the default
  // of 600.
  const auto banner = AdBannerConfig::FromJson(R"({"free_s": 0, "pubmatic_enable": true, "validation": "v1"})");
  EXPECT_EQ(banner.ToString(),
            "AdBannerConfig{FreeInSecond: 0, Validation: v1, AmazonEnable: False, PubmaticEnable: True, "
            "AutoDisposeIntervalInMinutes: 5}");
  const auto rewarded = AdRewardedConfig::FromJson(R"({"reset_ads": false, "retry_max_s": 30})");
  EXPECT_EQ(rewarded.ToString(),
            "AdRewardedConfig{RetryMinTimeInSecond: 4, RetryMaxTimeInSecond: 30, ResetAds: False, amazonEnable: True}");
  // The native form has no Amazon switch of its own: the member is not read.
  const auto native = AdNativeInterstitialConfig::FromJson(R"({"scene": "a|b", "imp_gap_s": 20, "amazon_enable": 1})");
  // The 1 given for amazon_enable would make the interstitial form fall back whole. Here the
  // scenes "a|b" survive, which shows that the member was passed over.
  EXPECT_EQ(native.ToString(),
            "AdNativeInterstitialConfig{freeInSecond: 600, validation: , scenes: a|b, retryMinTimeInSecond: 4, "
            "retryMaxTimeInSecond: 600}");
  // Checked separately because the text form above does not contain the gap.
  EXPECT_EQ(native.ImpGapInSeconds, 20);
}

// Pairs are split at semicolons and empty pieces are skipped, so "win::30" still reads as win and
// 30. Dropped are "a:b" (no number), "c" and "d" parts without exactly one value, and "e:2.5" (not
// whole seconds). For a repeated name the last value wins. The text is written back in name order,
// so "win:30;home:10" becomes "home:10;win:30".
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdInterstitialConfig config;
    config.SetSpecialScenesString(c.text);
    EXPECT_EQ(config.SpecialScenes(), c.scenes);
    EXPECT_EQ(config.SpecialScenesString(), c.written);
  }
}

// A record is written, read and written again, and the two texts must be equal. Single members are
// checked as well, since a member missing from both texts would not show in that comparison.
TEST(AdsConfigTest, WrittenJsonReadsBackToTheSameRecord) {
  auto config = AdInterstitialConfig::FromJson(
      R"({"free_s": 12, "scene": "win|home", "sp_scene": "win:30", "imp_gap_s": 8, "ignore_scene_check": true,
          "amazon_enable": false, "validation": "x"})");
  const auto back = AdInterstitialConfig::FromJson(config.ToJson());
  EXPECT_EQ(back.ToJson(), config.ToJson());
  EXPECT_EQ(back.SpecialScenes().at("win"), 30);
  EXPECT_TRUE(back.IgnoreSceneCheck);
  // An empty scene list must read back as no scenes, not as one scene with an empty name.
  EXPECT_EQ(AdInterstitialConfig::FromJson(AdInterstitialConfig().ToJson()).Scenes(), std::vector<std::string>{});
  // The values here and below differ from the defaults, false and 4, so a member lost on the way
  // would come back changed.
  EXPECT_EQ(AdBannerConfig::FromJson(AdBannerConfig::FromJson(R"({"amazon_enable": true})").ToJson()).AmazonEnable,
            true);
  EXPECT_EQ(AdRewardedConfig::FromJson(AdRewardedConfig::FromJson(R"({"retry_min_s": 9})").ToJson()).RetryMinTimeInSecond,
            9);
}

}  // namespace
}  // namespace mavo::sdk::framework
