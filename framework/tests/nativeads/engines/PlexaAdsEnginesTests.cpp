// [PlexaEngine] each format's engine over the pass-through and the desktop plug-in: what a new
// engine holds, the calls each operation makes, a show request of another format refused before
// any call, hiding only for the banner, a failed create, and MRec with no operation at all.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/nativeads/engines/PlexaAdsEngines.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/engines/PlexaEngineTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// Runs each format's engine against the desktop plug-in and compares the plug-in's call log with
// the calls an operation should cause. A table supplies the engine, a fitting and a foreign show
// request and the expected names; one test takes every row through create, initialize, load, show
// and destroy, noting the log's length before a step and reading what was added since. The SDK is
// started before the tests that use this fixture. The MRec test runs without that start, since its
// engine throws before it reaches the plug-in.
class PlexaEngineTest : public mavo::sdk::framework::FrameworkProcessTest {
 protected:
  // A fatal failure here keeps the test body from running, so no engine is tried on an SDK that
  // did not start.
  void SetUp() override { ASSERT_TRUE(Answer(PlexaAdsSdk::Initialize(Profile(), {}, {}))); }
};

// One row for each format that can be shown. The makers are functions, so each use builds a new
// engine or request and the shared table holds no state from an earlier run.
struct FormatCase {
  const char* name;
  AdType type;
  const char* word;  // the plug-in's name of the format in its methods
  std::function<std::shared_ptr<IPlexaAdsEngine>()> make;
  std::function<std::unique_ptr<AdShowRequest>()> ownRequest;
  std::function<std::unique_ptr<AdShowRequest>()> otherRequest;
  // What ConfigJson returns before any create. No value and an empty string are different results
  // here: the rewarded engine starts with an empty string, the others with none.
  std::optional<std::string> startConfig;
  std::string refusal;  // the invalid cast of `otherRequest`
  std::string builder;  // the plug-in's maker of the format's request
};

// The table is a function-local static, built at the first call, so the returned reference stays
// valid for the whole run.
const std::vector<FormatCase>& Formats() {
  static const std::vector<FormatCase> cases = {
      {"banner", AdType::Banner, "Banner", [] { return std::make_shared<PlexaAdsBannerEngine>(); },
       [] { return std::make_unique<BannerShowRequest>("home", BannerPosition::top, 0.0f); },
       [] { return std::make_unique<InterstitialShowRequest>("level_end"); }, std::nullopt,
       "Unable to cast object of type 'InterstitialShowRequest' to type 'BannerShowRequest'.", "createBannerShowRequest"},
      {"interstitial", AdType::Interstitial, "Interstitial",
       [] { return std::make_shared<PlexaAdsInterstitialEngine>(); },
       [] { return std::make_unique<InterstitialShowRequest>("level_end"); },
       [] { return std::make_unique<RewardedShowRequest>("hint"); }, std::nullopt,
       "Unable to cast object of type 'RewardedShowRequest' to type 'InterstitialShowRequest'.",
       "createInterstitialShowRequest"},
      {"native interstitial", AdType::NativeInterstitial, "NativeInterstitial",
       [] { return std::make_shared<PlexaAdsNativeInterstitialEngine>(); },
       [] { return std::make_unique<NativeInterstitialShowRequest>("level_end"); },
       [] { return std::make_unique<InterstitialShowRequest>("level_end"); }, std::nullopt,
       "Unable to cast object of type 'InterstitialShowRequest' to type 'NativeInterstitialShowRequest'.",
       "createFullscreenNativeShowRequest"},
      {"rewarded", AdType::Rewarded, "Rewarded", [] { return std::make_shared<PlexaAdsRewardedEngine>(); },
       [] { return std::make_unique<RewardedShowRequest>("hint"); },
       [] { return std::make_unique<BannerShowRequest>("home", BannerPosition::bottom, 0.0f); }, std::string(),
       "Unable to cast object of type 'BannerShowRequest' to type 'RewardedShowRequest'.", "createRewardedShowRequest"},
  };
  return cases;
}

TEST_F(PlexaEngineTest, EachFormatDrivesItsOwnUnitInThePlugin) {
  for (const auto& c : Formats()) {
    SCOPED_TRACE(c.name);
    const std::string word = c.word;
    auto adEngine = c.make();
    EXPECT_EQ(adEngine->AdType(), c.type);
    EXPECT_EQ(adEngine->EngineId(), 0);
    EXPECT_EQ(adEngine->ConfigJson(), c.startConfig);

    const std::string json = ConfigJson(std::string(c.name) + "-unit");
    // The log grows over all formats and steps. Marking its length here lets MethodsSince return
    // only the calls of the step under test.
    size_t from = PluginLibrary::Calls().size();
    Answer(adEngine->Create(json));
    // The id is 0 until a create succeeds, so a positive number shows that the plug-in has
    // supplied one.
    EXPECT_GT(adEngine->EngineId(), 0);
    EXPECT_EQ(adEngine->ConfigJson(), json);
    Answer(adEngine->Initialize());
    EXPECT_EQ(Answer(adEngine->GetStatus()), "idle");
    // For the banner this is createBannerAd, initializeBannerAd, getBannerAdState. Reading
    // EngineId and ConfigJson adds no call, as both are answered from the engine object.
    EXPECT_EQ(MethodsSince(from),
              (std::vector<std::string>{"create" + word + "Ad", "initialize" + word + "Ad", "get" + word + "AdState"}));

    // Another format's request: refused before anything reaches the plug-in.
    from = PluginLibrary::Calls().size();
    // Held in a variable because ShowAd takes a plain pointer and does not own the request.
    const auto other = c.otherRequest();
    try {
      (void)adEngine->ShowAd(other.get());
      ADD_FAILURE() << "shown with another format's request";
    } catch (const InvalidCastException& e) {
      // The exception leaves ShowAd itself and not its task, so a caller has to guard the call as
      // well as the result.
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    if (c.type == AdType::Banner) {
      EXPECT_FALSE(Answer(adEngine->HideAd())) << "a banner never shown is not hidden";
    } else {
      EXPECT_THROW((void)adEngine->HideAd(), NotImplementedException);
    }
    // For the banner the hide is the only call since the mark, and the other formats have none, so
    // the refused show left no trace in the log.
    EXPECT_EQ(MethodsSince(from), (c.type == AdType::Banner ? std::vector<std::string>{"hideBannerAd"}
                                                            : std::vector<std::string>{}));

    // Without a frame clock the plug-in answers a load at once, and shows nothing.
    EXPECT_TRUE(Answer(adEngine->LoadAd()));
    EXPECT_EQ(Answer(adEngine->GetStatus()), "loaded");
    // Marked again after the load, so its calls and the status query do not count towards the
    // show.
    from = PluginLibrary::Calls().size();
    (void)Answer(adEngine->ShowAd(nullptr));
    // No request: the platform side builds the plug-in's with no placement.
    EXPECT_EQ(MethodsSince(from), (std::vector<std::string>{c.builder, "show" + word + "Ad"}));
    // The entry at the mark is the builder's call. Its one argument is the placement, which is an
    // empty string when there is no request.
    EXPECT_EQ(PluginLibrary::Calls()[from].args, std::vector<std::string>{""});
    const auto own = c.ownRequest();
    from = PluginLibrary::Calls().size();
    (void)Answer(adEngine->ShowAd(own.get()));
    EXPECT_EQ(MethodsSince(from), (std::vector<std::string>{c.builder, "show" + word + "Ad"}));
    // With a request the same argument carries its placement, for example home for the banner. The
    // dereference relies on every request in the table having one.
    EXPECT_EQ(PluginLibrary::Calls()[from].args, std::vector<std::string>{*own->Placement()});

    // Read before the destroy, to compare afterwards: the plug-in then reports none, while the
    // engine object still holds its id and configuration.
    const int64_t id = adEngine->EngineId();
    EXPECT_TRUE(Answer(adEngine->DestroyAd()));
    EXPECT_EQ(Answer(adEngine->GetStatus()), "none");
    EXPECT_EQ(adEngine->EngineId(), id) << "the object keeps its id";
    EXPECT_EQ(adEngine->ConfigJson(), json);
  }
}

TEST_F(PlexaEngineTest, AFailedCreateFailsItsTaskAndKeepsTheConfiguration) {
  auto settings = PluginLibrary::CurrentSettings();
  // Makes the plug-in answer the next create with -1. The settings are a copy, so the change takes
  // effect only through Apply.
  settings.createResult = -1;
  PluginLibrary::Apply(settings);
  PlexaAdsInterstitialEngine adEngine;
  const std::string json = ConfigJson("inter-unit");
  auto failure = Failed<AdOperationException>(adEngine.Create(json));
  ASSERT_TRUE(failure);
  EXPECT_EQ(adEngine.EngineId(), 0);
  // The configuration is stored although the create failed. A filled ConfigJson is therefore no
  // sign of a usable engine; the id, still 0, is.
  EXPECT_EQ(adEngine.ConfigJson(), json);
}

FRAMEWORK_PROCESS_TEST(PlexaEngine, MRecHasNoOperation) {
  PlexaAdsMRecEngine adEngine;
  EXPECT_EQ(adEngine.AdType(), AdType::MRec);
  EXPECT_EQ(adEngine.EngineId(), 0);
  EXPECT_EQ(adEngine.ConfigJson(), std::nullopt);
  // A real request, so the refusal of ShowAd cannot be put down to a null pointer.
  const InterstitialShowRequest request("level_end");
  // Wrapped as functions so that each throw is caught on its own and the remaining operations are
  // still tried. The callback refuses a forwarded event in the same way.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"Create", [&] { (void)adEngine.Create(ConfigJson("m")); }},
      {"Initialize", [&] { (void)adEngine.Initialize(); }},
      {"LoadAd", [&] { (void)adEngine.LoadAd(); }},
      {"ShowAd", [&] { (void)adEngine.ShowAd(&request); }},
      {"HideAd", [&] { (void)adEngine.HideAd(); }},
      {"GetStatus", [&] { (void)adEngine.GetStatus(); }},
      {"DestroyAd", [&] { (void)adEngine.DestroyAd(); }},
      {"ForwardEvent", [&] { adEngine.Callback().ForwardEvent(Event(Kind::Loaded, AdType::MRec, 1)); }},
  };
  for (const auto& [name, run] : operations) EXPECT_THROW(run(), NotImplementedException) << name;
  // Unlike the interstitial whose create failed, this engine has not even kept the configuration
  // passed to Create.
  EXPECT_EQ(adEngine.ConfigJson(), std::nullopt);
  EXPECT_TRUE(PluginLibrary::Calls().empty());
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
