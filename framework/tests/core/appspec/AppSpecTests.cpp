// [AppSpec] The product's description: the factory, the deployment's values and defaults, the
// JSON forms, the remote-configuration defaults and the ads profile's masking.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Takes the product's description from the factory, reads its values and sends its parts through
// JSON and back. The factory answers a known flavor with the same object each time, and an unknown
// one with null and an error in the log; flavors are matched with their letter case. The JSON
// readers return no value for a text they cannot use, yet fill absent members with defaults.
// Default values for remote configuration are looked up by key and requested type, and those
// registered at run time are shared by all RemoteConfigSpec objects, so a test that registers some
// has to clear them.
FRAMEWORK_TEST(AppSpec, OnlyMainMakesADescriptionAndItIsTheSameEachTime) {
  engine::LogCapture log;
  auto main = MavoSpecFactory::Create("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main, MavoSpecFactory::Create("main"));
  // The lookup by factory name must lead to the very same object, not to an equal copy.
  EXPECT_EQ(main, SpecFactoryRegistry::CreateByName(MavoSpecFactory::TypeName, "main"))
      << "found by its type name as well";
  for (const char* other : {"Main", "", "debug"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(MavoSpecFactory::Create(other), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             std::string("Try to create AppSpec but flavor \"") + other + "\" is invalid"));
  }
  // An unknown factory name gives null as well, even with a valid flavor.
  EXPECT_EQ(SpecFactoryRegistry::CreateByName("NoSuchFactory", "main"), nullptr);
}

FRAMEWORK_TEST(AppSpec, TheProductsValues) {
  auto appSpec = MavoSpecFactory::Create("main");
  EXPECT_EQ(appSpec->AppName(), "Quorrel");
  EXPECT_EQ(appSpec->Flavor(), "main");
  EXPECT_EQ(appSpec->AppDetails().SaasAppId(), "jix");
  EXPECT_EQ(appSpec->AppDetails().AppId(), appSpec->AppDetails().PackageName());
  // Both references below point into the description, which the local pointer holds for the whole
  // test.
  const Deployment& d = appSpec->Deployment();
  EXPECT_EQ(d.PropertyCacheSize(), 256);
  EXPECT_EQ(d.PersistentLogLevel(), 1);
  EXPECT_EQ(d.FullscreenAdsMinInterval(), 10);
  EXPECT_EQ(d.BindGameCredentialStrategy(), BindCredentialStrategy::IgnoreOnConflict);
  EXPECT_TRUE(d.AutoRequestNotificationPermission());
  EXPECT_TRUE(d.ShouldPreloadNativeInterstitialByChecker());
  EXPECT_TRUE(d.EnableNonGdprRegionsPrivacyPolicy());
  EXPECT_EQ(d.ConversionEvents(), (std::set<std::string>{"level_up", "level_up_1", "tch_ad_rev_roas_001"}));
  EXPECT_TRUE(d.CumulativeRevenueThresholds().empty());
  const RemoteConfigSpec& remote = appSpec->RemoteConfigSpec();
  int32_t number = 0;
  std::string text;
  EXPECT_TRUE(remote.TryGetDefaultValue("level_end_success_num", number));
  EXPECT_EQ(number, 100);
  // The requested type is part of the lookup: the key exists, but asking for it as text fails.
  EXPECT_FALSE(remote.TryGetDefaultValue("level_end_success_num", text)) << "a number, not a JSON text";
  for (const char* key : {"analytics_config", "sdk_app_rater", "bads_config", "iads_config", "rads_config", "app_rater"}) {
    EXPECT_TRUE(remote.TryGetDefaultValue(key, text)) << key;
  }
  EXPECT_EQ(remote.Key("app_rater"), "sdk_app_rater");
  // A key is renamed only once: app_app_rater becomes app_rater and is not carried on to
  // sdk_app_rater. Names without a mapping come back unchanged.
  EXPECT_EQ(remote.Key("app_app_rater"), "app_rater");
  EXPECT_EQ(remote.Key("level_interstitial"), "level_interstitial");
}

FRAMEWORK_TEST(AppSpec, ADeploymentKeepsItsDefaultsAndReadsBackFromItsJson) {
  Deployment::Settings empty;
  // An empty text counts as not set, so the default version takes its place.
  empty.AppleGameServiceMinIosVersion = "";
  const Deployment d(empty);
  EXPECT_EQ(d.AppleGameServiceMinIosVersion(), "15.0");
  EXPECT_TRUE(d.ConversionEvents().empty());
  // The default is 10 × 1024 × 1024.
  EXPECT_EQ(d.LogFileSizeLimit(), 10485760);
  // The default of 60 applies only where settings give no value; the product's own description
  // sets 10.
  EXPECT_EQ(d.FullscreenAdsMinInterval(), 60);
  EXPECT_EQ(d.MinimumFetchRemoteConfigInterval(), 7200000);
  EXPECT_TRUE(d.IsEnabledEnhancedMavoAb());

  const Deployment& product = MavoSpecFactory::Create("main")->Deployment();
  auto back = Deployment::FromJson(product.ToJson());
  ASSERT_TRUE(back);
  // Comparing the two JSON texts covers each member that is written, without naming them one by
  // one.
  EXPECT_EQ(back->ToJson(), product.ToJson());
  EXPECT_NE(product.ToJson().find("\"auto_dispose_interval_m\":5"), std::string::npos);
  auto partial = Deployment::FromJson(R"({"log_file_count": 3})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->LogFileCount(), 3);
  EXPECT_EQ(partial->WaitForAttUserAuthorizationInSeconds(), 30) << "absent members keep their defaults";

  engine::LogCapture log;
  EXPECT_FALSE(Deployment::FromJson("[1]"));
  // One member of the wrong type refuses the whole text; the other members are not taken over with
  // defaults.
  EXPECT_FALSE(Deployment::FromJson(R"({"log_file_count": "three"})"));
  // Each refused text is logged once, so the two calls above give exactly two lines.
  EXPECT_EQ(log.Count("Json parsing failed: "), 2);
}

FRAMEWORK_TEST(AppSpec, AppDetailsReadBackFromTheirJsonAndRefuseOtherTexts) {
  const AppDetails& details = MavoSpecFactory::Create("main")->AppDetails();
  auto back = AppDetails::FromJson(details.ToJson());
  ASSERT_TRUE(back);
  // Compares the values themselves, so a member that got lost on the way through JSON would show
  // if equality covers it.
  EXPECT_EQ(*back, details);
  EXPECT_NE(details.ToJson().find("\"ios_spp_store_url\""), std::string::npos);
  engine::LogCapture log;
  EXPECT_FALSE(AppDetails::FromJson("not json"));
  EXPECT_TRUE(log.Contains("Json parsing failed: "));
}

FRAMEWORK_TEST(AppSpec, TheAdsProfileTextNeverShowsAnIdentifierInTheClear) {
  AdsProfile profile;
  // Both platforms get the same key, so the check does not depend on which of them is printed.
  profile.MaxSdkKey = MaxSdkKey{"sdkkey-secret-0123456789", "sdkkey-secret-0123456789"};
  profile.BannerId = AdUnitId{"0123456789abcdef", ""};
  const std::string text = profile.ToString();
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos) << text;
  // Makes sure that the key is printed in masked form; without this, a text that left the key out
  // would also pass the two checks above.
  EXPECT_NE(text.find("MaxSdkKey={Android: sd"), std::string::npos) << text;
}

FRAMEWORK_TEST(AppSpec, RuntimeDefaultsComeFirstAndOnlyAnswerTheirOwnType) {
  RemoteConfigSpec defaults({{"k", int32_t{1}}, {"t", std::string("text")}}, {});
  // Registration is static and names no object, yet it takes precedence over the default that this
  // spec holds for the same key.
  RemoteConfigSpec::RegisterRuntimeDefaultValue("t", std::string("runtime"));
  RemoteConfigSpec::RegisterRuntimeDefaultValue("n", int32_t{5});
  std::string text;
  int64_t number = 0;
  double real = 0;
  EXPECT_TRUE(defaults.TryGetDefaultValue("t", text));
  EXPECT_EQ(text, "runtime");
  // A 32-bit whole number may be read into a 64-bit one, since no value is lost.
  EXPECT_TRUE(defaults.TryGetDefaultValue("n", number));
  EXPECT_EQ(number, 5);
  EXPECT_FALSE(defaults.TryGetDefaultValue("n", real)) << "a whole number is not a real one";
  EXPECT_FALSE(defaults.TryGetDefaultValue("missing", text));
  // Removing the runtime value uncovers the spec's own default, which was hidden and not
  // overwritten.
  RemoteConfigSpec::ClearRuntimeDefaultValue("t");
  EXPECT_TRUE(defaults.TryGetDefaultValue("t", text));
  EXPECT_EQ(text, "text");
  // The registry outlives this test, so what is left, here "n", must be cleared or it would answer
  // in later tests.
  RemoteConfigSpec::ClearRuntimeDefaultValues();
}

}  // namespace
}  // namespace mavo::sdk::framework
