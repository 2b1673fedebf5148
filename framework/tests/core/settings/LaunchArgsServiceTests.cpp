/*
 * Checks launch arguments at three levels: the bundle of key and value texts with its flag
 * parsing, the provider that fills a bundle from the player's launch extras, and the static
 * service that answers lookups from one held bundle. The provider and service cases feed their
 * extras through EnginePlayer::SetLaunchExtras. The service cases also set the debug switch before
 * the first lookup, because with it off the service answers as if there were no extras. Extras
 * changed after the first read stay unseen until Reload.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/LegacySDKProxy.h"
#include "framework/core/settings/AndroidLaunchArgsProvider.h"
#include "framework/core/settings/LaunchArgsBundle.h"
#include "framework/core/settings/LaunchArgsService.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/native/EnginePlayer.h"

namespace mavo::sdk::framework {
namespace {

using platform::native::EnginePlayer;

// GetBool has three outcomes: true, false, and nullopt for a text it does not take as a flag.
// "yes" and "2" give the same nullopt as an absent key, so a caller who must tell them apart has
// to ask for the key itself.
TEST(LaunchArgsBundle, ReadsFlagsLikeTheDeveloperTypesThem) {
  const LaunchArgsBundle bundle({{"one", "1"}, {"upper", "TRUE"}, {"lower", "false"}, {"zero", "0"}, {"yes", "yes"},
                                 {"empty", ""}, {"two", "2"}});
  const std::vector<std::pair<const char*, std::optional<bool>>> cases = {
      {"one", true},          {"upper", true},         {"lower", false},       {"zero", false},
      {"yes", std::nullopt},  {"empty", std::nullopt}, {"two", std::nullopt}, {"absent", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(bundle.GetBool(key), expected) << key;
}

TEST(LaunchArgsBundle, SkipsEmptyKeysAndTheLastPairWins) {
  // Four pairs leave two entries: the empty key is dropped and the second "mavo_debug" replaces
  // the first.
  const LaunchArgsBundle bundle({{"", "x"}, {"mavo_debug", "0"}, {"mavo_debug", "1"}, {"MAVO_DEBUG", "0"}});
  EXPECT_EQ(bundle.Count(), 2);
  EXPECT_FALSE(bundle.ContainsKey(""));
  EXPECT_EQ(bundle.GetString(""), std::nullopt);
  EXPECT_EQ(bundle.GetBool("mavo_debug"), true);
  EXPECT_EQ(bundle.GetBool("MAVO_DEBUG"), false);  // ordinal keys: another key
  // Ordinal order puts capitals before small letters, so MAVO_DEBUG is listed first although it
  // was given last.
  EXPECT_EQ(bundle.ToString(), "MAVO_DEBUG=0, mavo_debug=1");
  EXPECT_EQ(LaunchArgsBundle::Empty().Count(), 0);
}

FRAMEWORK_TEST(AndroidLaunchArgsProvider, ReadsTheIntentExtrasAsTheirJavaTexts) {
  EXPECT_EQ(AndroidLaunchArgsProvider().Load().Count(), 0);  // a launch without extras
  EnginePlayer::SetLaunchExtras({{"mavo_debug", "1"},
                                 {"mavo_enable_mock", "true"},
                                 {"mavo_ws_client_ip_port", "10.0.2.2:9000"},
                                 {"big", "12345678901"},
                                 {"", "skipped"}});
  const LaunchArgsBundle bundle = AndroidLaunchArgsProvider().Load();
  EXPECT_EQ(bundle.Count(), 4);
  EXPECT_EQ(bundle.GetString("mavo_debug"), "1");  // an Integer extra
  EXPECT_EQ(bundle.GetBool("mavo_debug"), true);
  EXPECT_EQ(bundle.GetString("mavo_enable_mock"), "true");  // a Boolean extra
  EXPECT_EQ(bundle.GetString("mavo_ws_client_ip_port"), "10.0.2.2:9000");
  EXPECT_EQ(bundle.GetString("big"), "12345678901");  // a Long extra
}

FRAMEWORK_TEST(LaunchArgsService, KeepsTheFirstReadUntilReload) {
  LegacySDKProxy::SetIsDebug(true);
  EnginePlayer::SetLaunchExtras({{"mavo_debug", "1"}});
  EXPECT_EQ(LaunchArgsService::GetBool("mavo_debug"), true);
  EnginePlayer::SetLaunchExtras({{"mavo_debug", "0"}, {"mavo_force_ads_failed", "true"}});
  EXPECT_EQ(LaunchArgsService::GetBool("mavo_debug"), true);
  // The changed value and the added key are both unseen, so the service holds the whole bundle and
  // not just the answers it has given.
  EXPECT_FALSE(LaunchArgsService::Bundle().ContainsKey("mavo_force_ads_failed"));
  LaunchArgsService::Reload();
  EXPECT_EQ(LaunchArgsService::GetBool("mavo_debug"), false);
  EXPECT_EQ(LaunchArgsService::GetBool("mavo_force_ads_failed"), true);
}

FRAMEWORK_TEST(LaunchArgsService, AReleaseRunIgnoresEveryExtra) {
  LegacySDKProxy::SetIsDebug(false);
  EnginePlayer::SetLaunchExtras({{"mavo_debug", "1"}, {"mavo_ws_client_ip_port", "10.0.2.2:9000"}});
  EXPECT_EQ(LaunchArgsService::Bundle().Count(), 0);
  EXPECT_EQ(LaunchArgsService::GetBool("mavo_debug"), std::nullopt);
  // Reading again does not get round the debug switch either.
  LaunchArgsService::Reload();
  EXPECT_EQ(LaunchArgsService::GetString("mavo_ws_client_ip_port"), std::nullopt);
}

}  // namespace
}  // namespace mavo::sdk::framework
