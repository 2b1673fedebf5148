// The native ad plug-in on the Java side: "initialize" answered later as scripted, units created
// from their configuration, loads on the frame clock with the network's fill rules, the PLEXA
// cards, and handler calls from the reporting threads that never let a handler's failure end them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/adnetwork/TestAdNetwork.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaProxy.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/native/JavaVm.h"
#include "platform/plexaadsplugin/PlexaAdsPluginLibrary.h"

namespace platform::plexaadsplugin {
namespace {

using native::JavaClass;
using native::JavaException;
using native::JavaObject;
using native::JavaProxy;
using native::JavaValue;
namespace jdk = native::jdk;
using Library = PlexaAdsPluginLibrary;

// The profile runs platform 4 alone, so a unit configured for another platform cannot be created.
constexpr const char* kProfile = R"({"ad_platforms":[4],"max_sdk_key":"k","user_id":"u","debug_mode":true,"force_load_failed":false})";
// Differs where it matters in force_load_failed, which makes loads fail even when the network
// would fill them.
constexpr const char* kForcedProfile = R"({"ad_platforms":[4],"debug_mode":false,"force_load_failed":true})";

// The unit's name goes in twice, at the top level and inside "config". It is pasted in without
// escaping, so it must not contain quotes or backslashes.
std::string Config(int platform, const std::string& unit) {
  return R"({"strategy":0,"qx_unit_id":")" + unit + R"(","config":{"ad_platform":)" + std::to_string(platform) +
         R"(,"ad_unit_id":")" + unit + R"("}})";
}

// Every handler call the plug-in made: the method, its arguments and the thread.
struct Received {
  std::string method;
  std::vector<JavaValue> args;
  std::string thread;
};

// Handlers are called on the plug-in's threads while the test reads on its own, so the list is
// reached only under the mutex.
class Recorder {
 public:
  void Add(std::string method, std::vector<JavaValue> args) {
    std::lock_guard lock(_mutex);
    // The name is taken here because Add runs on the thread that called the handler; read later,
    // it would name the test's thread.
    _calls.push_back({std::move(method), std::move(args), engine::CurrentThread::Name()});
  }
  // Returns a copy made under the lock, so callers can walk it while further calls are being
  // added.
  std::vector<Received> Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
  }
  std::vector<std::string> Methods() const {
    std::vector<std::string> methods;
    for (const auto& call : Calls()) methods.push_back(call.method);
    return methods;
  }
  // Walks the whole list and keeps the latest match; nullopt means the method was not called.
  // Check that before using the arguments.
  std::optional<Received> Last(const std::string& method) const {
    std::optional<Received> found;
    for (const auto& call : Calls())
      if (call.method == method) found = call;
    return found;
  }

 private:
  mutable std::mutex _mutex;
  std::vector<Received> _calls;
};

// The three handler interfaces, recording what reaches them.
class Handler : public JavaProxy {
 public:
  // The same methods are implemented whatever interface is named, so one class can stand in for
  // the three. The lambdas hold the recorder by shared pointer, so a handler goes on writing to
  // the recorder it was made with after a test swaps in a new one.
  Handler(const char* interfaceName, std::shared_ptr<Recorder> recorder) : JavaProxy(interfaceName) {
    Implement("onResponse", [recorder](const JavaValue& response) { recorder->Add("onResponse", {response}); });
    for (const char* method : {"onAdLoaded", "onAdLoadFailed", "onAdDisplayed", "onAdHidden", "onAdClicked",
                               "onAdRevenuePaid"}) {
      // Capturing the bare pointer works because the names are string literals, which outlive the
      // loop and the handler.
      Implement(method, [recorder, method](const JavaValue& map) { recorder->Add(method, {map}); });
    }
    for (const char* method : {"onAdDisplayFailed", "onUserRewarded"}) {
      Implement(method, [recorder, method](const JavaValue& a, const JavaValue& b) { recorder->Add(method, {a, b}); });
    }
    // The event name is taken as an optional so that a null name can be recorded as well.
    Implement("onEvent", [recorder](const std::optional<std::string>& name, const JavaValue& data) {
      recorder->Add("onEvent", {JavaValue(name), data});
    });
  }
};

// A map's entry as a text ("" when absent).
std::string Entry(const JavaValue& map, const std::string& key) {
  const JavaObject* object = map.If<JavaObject>();
  // A value that is no object, or an object that is no map, gives "" just as an absent key does,
  // so comparing with "" cannot tell these apart.
  const auto entries = object ? jdk::EntriesOf(*object) : std::nullopt;
  if (!entries) return "";
  for (const auto& [k, v] : *entries)
    if (jdk::ToString(k) == key) return jdk::ToString(v);
  return "";
}

// Holds the engine, the plug-in and the recorder its handlers write to. A test sets its script
// with Library::Apply, calls Start, creates a unit with Ready, then moves time on with Frames and
// reads the recorder.
class PlexaAdsPluginTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    // The plug-in goes first, then outstanding engine work is settled, and the shared state is
    // reset last so that work still finishing cannot carry over into the next test.
    plugin.Release();
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }

  // Only constructs the object. A test that needs a plug-in before "initialize" uses this instead
  // of Start.
  JavaObject Make() {
    JavaObject activity = JavaClass::Find(native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
    return JavaObject::New(Library::kPluginClass, activity);
  }

  // A plug-in that was made and has answered "initialize".
  void Start(const char* profile = kProfile) {
    plugin = Make();
    // The 7 is the call id, which the answer must carry back.
    plugin.Call("initialize", int32_t{7}, std::string(profile), Proxy(Library::kRequestHandlerInterface),
                Proxy(Library::kRelayEventHandlerInterface), Proxy(Library::kAnalyticsEventHandlerInterface));
    // Flushing here lets a test look at the answer straight after Start.
    Library::Flush();
  }
  // Binds the handler to the recorder of this moment, so a test that wants a new recorder must
  // replace it before calling Start.
  JavaObject Proxy(const char* interfaceName) {
    return JavaObject::ForProxy(std::make_shared<Handler>(interfaceName, recorder));
  }

  // The plug-in's static functions take the plug-in object as their first argument, which is added
  // here; R is the Java return type and defaults to none.
  template <class R = void, class... A>
  R Static(const char* className, const char* function, A&&... args) {
    return JavaClass::Find(className).CallStatic<R>(function, plugin, std::forward<A>(args)...);
  }
  // Puts the Java names together from the word: "Interstitial" gives createInterstitialAd and then
  // initializeInterstitialAd. The unit is created and initialised on return but not loaded.
  int64_t Ready(const char* className, const char* word, const std::string& unit) {
    const int64_t id = Static<int64_t>(className, (std::string("create") + word + "Ad").c_str(), Config(4, unit));
    Static(className, (std::string("initialize") + word + "Ad").c_str(), id);
    return id;
  }
  JavaObject Request(const char* builder, const std::string& placement) {
    return JavaClass::Find(Library::kBuildersClass).CallStatic<JavaObject>(builder, placement);
  }
  void Frames(float seconds) {
    // Runs in steps of 0.1 s. The small tolerance absorbs float rounding, which could otherwise
    // add a step: 0.2 gives two steps, at t = 0 and t = 0.1. The flush afterwards delivers what
    // those frames reported.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.Step(0.1f);
    Library::Flush();
  }
  // The ASSERTs here leave this helper only; the calling test goes on and fails at its next check.
  void Press(const char* path) {
    engine::GameObject* screen = engine::FindObject(Library::kAdScreen);
    ASSERT_NE(screen, nullptr);
    engine::GameObject* button = screen->Find(path);
    ASSERT_NE(button, nullptr) << path;
    button->GetComponent<engine::Button>()->onClick.Invoke();
    Library::Flush();
  }
  std::string CardText(const char* path) {
    engine::GameObject* screen = engine::FindObject(Library::kAdScreen);
    engine::GameObject* object = screen ? screen->Find(path) : nullptr;
    return object ? object->GetComponent<engine::Text>()->text : "<none>";
  }

  // Declared first so that it is destroyed last, after the plug-in and the recorder.
  engine::Engine engine;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  JavaObject plugin;
};

TEST_F(PlexaAdsPluginTest, InitializeIsAnsweredLaterOnThePluginsThreadAsScripted) {
  using Answer = Library::InitAnswer;
  // Expected answer for a scripted outcome; result and errorCode are compared as text, where a
  // null field reads "null".
  struct Case {
    Answer answer;
    const char* profile;
    bool success;
    std::string result;
    std::string errorCode;
  };
  for (const Case& c : {Case{Answer::True, kProfile, true, "true", "null"}, Case{Answer::False, kProfile, true, "false", "null"},
                        Case{Answer::Failure, kProfile, false, "null", "INIT_FAILED"},
                        Case{Answer::NotBoolean, kProfile, true, "ready", "null"},
                        Case{Answer::True, "{not json", false, "null", "INVALID_PROFILE"}}) {
    SCOPED_TRACE(c.profile + std::string(" ") + c.errorCode);
    // Each case starts from reset libraries and an empty recorder, so Last cannot find the answer
    // of the case before.
    engine::ResetRegistry::ResetAll();
    recorder = std::make_shared<Recorder>();
    Library::Settings settings;
    settings.initAnswer = c.answer;
    Library::Apply(settings);
    Start(c.profile);
    const auto response = recorder->Last("onResponse");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->thread, Library::kAnswerThread);
    const JavaObject object = response->args[0].As<JavaObject>();
    EXPECT_EQ(object.Get<int32_t>("callId"), 7);
    EXPECT_EQ(object.Get<bool>("success"), c.success);
    EXPECT_EQ(jdk::ToString(object.GetField("result")), c.result);
    EXPECT_EQ(jdk::ToString(object.GetField("errorCode")), c.errorCode);
    // Details must be present exactly when the call failed.
    EXPECT_EQ(object.GetField("errorDetails").IsNull(), c.success);
    const std::string message = jdk::ToString(object.GetField("message"));
    EXPECT_EQ(message.find("not json"), std::string::npos) << "the profile's text is never echoed";
    // A successful call is not yet a started plug-in: the answers "false" and "ready" both count
    // as success, but only "true" brings the analytics event.
    const bool initialised = c.success && c.result == "true";
    EXPECT_EQ(recorder->Last("onEvent").has_value(), initialised) << "the start's analytics event";
    plugin.Release();
  }
}

TEST_F(PlexaAdsPluginTest, ALateAnswerWaitsForItsReleaseAndNoneNeverComes) {
  Library::Settings settings;
  settings.initAnswer = Library::InitAnswer::Late;
  Library::Apply(settings);
  Start();
  // Start has already flushed, so the missing answer is being held back and is not merely slow.
  EXPECT_FALSE(recorder->Last("onResponse"));
  Library::ReleaseHeldAnswers();
  Library::Flush();
  ASSERT_TRUE(recorder->Last("onResponse"));
  EXPECT_TRUE(recorder->Last("onResponse")->args[0].As<JavaObject>().Get<bool>("success"));

  recorder = std::make_shared<Recorder>();
  settings.initAnswer = Library::InitAnswer::None;
  Library::Apply(settings);
  Start();
  // The release is tried here as well, to show that None leaves no held answer behind, unlike
  // Late.
  Library::ReleaseHeldAnswers();
  Library::Flush();
  EXPECT_FALSE(recorder->Last("onResponse"));
}

TEST_F(PlexaAdsPluginTest, AnInterstitialLoadsAfterTheNetworksLatencyAndShowsThePlexaCard) {
  // The wait is checked from both sides: after 0.8 s the ad is still loading, and after another
  // 0.4 s, 1.2 s in total, the one second has passed.
  adnetwork::TestAdNetwork::Instance().GetSettings().loadLatency = 1.0;
  Start();
  const int64_t id = Ready(Library::kInterstitialClass, "Interstitial", "inter-unit");
  EXPECT_EQ(Static<std::string>(Library::kInterstitialClass, "getInterstitialAdState", id), "idle");
  EXPECT_TRUE(Static<bool>(Library::kInterstitialClass, "loadInterstitialAd", id));
  EXPECT_EQ(Library::StateOf(id), "loading");
  Frames(0.8f);
  EXPECT_EQ(Library::StateOf(id), "loading") << "the latency runs on the frame clock";
  Frames(0.4f);
  ASSERT_EQ(Library::StateOf(id), "loaded");
  const auto loaded = recorder->Last("onAdLoaded");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->thread, Library::kReportThread);
  // The loaded report names the unit under "engine_id", while the report of a failed load uses
  // "engineId".
  EXPECT_EQ(Entry(loaded->args[0], "engine_id"), std::to_string(id));
  EXPECT_EQ(Entry(loaded->args[0], "ad_type"), "Interstitial");
  EXPECT_EQ(Entry(loaded->args[0], "ad_platform"), "MAX");
  EXPECT_EQ(Entry(loaded->args[0], "ad_unit_id"), "inter-unit");
  EXPECT_EQ(Entry(loaded->args[0], "revenue"), "0.0025");

  JavaObject request = Request("createInterstitialShowRequest", "level_end");
  EXPECT_TRUE(Static<bool>(Library::kInterstitialClass, "showInterstitialAd", id, request));
  // The caller gives up its request before the card is drawn, so the placement has to survive
  // without the caller's reference.
  request.Release();
  Frames(0.1f);
  EXPECT_EQ(CardText("Card/Title"), "PLEXA");
  EXPECT_EQ(CardText("Card/Placement"), "level_end");
  EXPECT_EQ(Library::StateOf(id), "showing");
  EXPECT_EQ(Entry(recorder->Last("onAdDisplayed")->args[0], "placement"), "level_end");
  ASSERT_TRUE(recorder->Last("onAdRevenuePaid"));
  // The start has already sent one event, so this checks that the impression came after it.
  EXPECT_EQ(jdk::ToString(recorder->Last("onEvent")->args[0]), "plexa_ad_impression");

  Press("Card");  // a tap on the card is a click
  EXPECT_TRUE(recorder->Last("onAdClicked"));
  Press("Card/CloseButton");
  EXPECT_TRUE(recorder->Last("onAdHidden"));
  EXPECT_EQ(Library::StateOf(id), "hidden");
  // The state changes with the click itself; the screen object is checked only after one more
  // frame.
  Frames(0.1f);
  EXPECT_EQ(engine::FindObject(Library::kAdScreen), nullptr);
}

TEST_F(PlexaAdsPluginTest, TheNativeInterstitialHasItsOwnCardAndARewardNeedsTheWholeAd) {
  adnetwork::TestAdNetwork::Instance().GetSettings().loadLatency = 0;
  // An ad of two seconds gives the reward cases below something to fall short of and to pass.
  adnetwork::TestAdNetwork::Instance().GetSettings().adDuration = 2;
  Start();
  const int64_t native = Ready(Library::kNativeInterstitialClass, "NativeInterstitial", "native-unit");
  const int64_t rewarded = Ready(Library::kRewardedClass, "Rewarded", "rewarded-unit");
  Static<bool>(Library::kNativeInterstitialClass, "loadNativeInterstitialAd", native);
  Static<bool>(Library::kRewardedClass, "loadRewardedAd", rewarded);
  Frames(0.2f);  // handed to the main thread, then the fill a frame later

  EXPECT_TRUE(Static<bool>(Library::kNativeInterstitialClass, "showNativeInterstitialAd", native,
                           Request("createFullscreenNativeShowRequest", "home")));
  // The rewarded unit was loaded as well, so the refusal comes from the native ad that is already
  // showing.
  EXPECT_FALSE(Static<bool>(Library::kRewardedClass, "showRewardedAd", rewarded, Request("createRewardedShowRequest", "x")))
      << "one full-screen ad at a time";
  Frames(0.1f);
  EXPECT_EQ(CardText("Card/Title"), "PLEXA");
  EXPECT_FALSE(CardText("Card/AdTitle").empty());
  EXPECT_NE(CardText("Card/Body"), "<none>");
  // Saves a picture of the card only when the variable names a folder; an ordinary run skips this
  // and needs no renderer.
  if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
    auto renderer = engine::Renderer::Create({});
    ASSERT_TRUE(renderer);
    engine::SceneRenderer scene(*renderer);
    scene.DrawFrame();
    renderer->SaveScreenshot(std::string(folder) + "/plexa-native-interstitial.png");
  }
  Press("Card/ActionButton");  // the call to action is the native ad's click
  EXPECT_TRUE(recorder->Last("onAdClicked"));
  Press("Card/CloseButton");
  Frames(0.1f);

  struct Case {
    float watched;
    bool rewarded;
  };
  // Against the duration of 2 s, closing after 0.5 s must give no reward and closing after 2.5 s
  // must give one.
  for (Case c : {Case{0.5f, false}, Case{2.5f, true}}) {
    SCOPED_TRACE(c.watched);
    recorder = std::make_shared<Recorder>();
    Start();
    const int64_t id = Ready(Library::kRewardedClass, "Rewarded", "rewarded-unit");
    Static<bool>(Library::kRewardedClass, "loadRewardedAd", id);
    Frames(0.2f);
    ASSERT_TRUE(Static<bool>(Library::kRewardedClass, "showRewardedAd", id, Request("createRewardedShowRequest", "x")));
    Frames(c.watched);
    Press("Card/CloseButton");
    EXPECT_EQ(recorder->Last("onUserRewarded").has_value(), c.rewarded);
    // The hidden report must be the last call, so a reward arrives before it and not after.
    EXPECT_EQ(recorder->Methods().back(), "onAdHidden");
    // One more frame lets the closed screen go before the next case shows its own.
    Frames(0.1f);
  }
}

TEST_F(PlexaAdsPluginTest, LoadsFailWithoutFillOrWhenTheProfileForcesIt) {
  adnetwork::TestAdNetwork::Instance().GetSettings().loadLatency = 0;
  struct Case {
    const char* fill;
    const char* profile;
    std::string code;
  };
  // The second case sets the fill to "all", so the forced failure in the profile is the only
  // reason left for its load to fail.
  for (const Case& c : {Case{"none", kProfile, "204"}, Case{"all", kForcedProfile, "-5001"}}) {
    SCOPED_TRACE(c.fill);
    recorder = std::make_shared<Recorder>();
    ASSERT_TRUE(adnetwork::TestAdNetwork::Instance().ApplySetting("ads-fill", c.fill));
    Start(c.profile);
    const int64_t id = Ready(Library::kInterstitialClass, "Interstitial", "unit");
    // The load is accepted even though it will fail; the failure arrives later through the
    // handler.
    EXPECT_TRUE(Static<bool>(Library::kInterstitialClass, "loadInterstitialAd", id));
    Frames(0.2f);
    // A failed unit goes back to "idle", the state it had before the load.
    EXPECT_EQ(Library::StateOf(id), "idle");
    const auto failed = recorder->Last("onAdLoadFailed");
    ASSERT_TRUE(failed);
    EXPECT_EQ(Entry(failed->args[0], "engineId"), std::to_string(id));
    // The error is a map inside the map. Entry would flatten it to text, so the object itself is
    // looked up here and its code is read from it.
    const JavaObject error = [&] {
      const auto entries = jdk::EntriesOf(failed->args[0].As<JavaObject>());
      for (const auto& [k, v] : *entries)
        if (jdk::ToString(k) == "error") return v.As<JavaObject>();
      return JavaObject();
    }();
    EXPECT_EQ(Entry(JavaValue(error), "error_code"), c.code);
    EXPECT_FALSE(Static<bool>(Library::kInterstitialClass, "showInterstitialAd", id, JavaObject()))
        << "nothing to show";
  }
}

TEST_F(PlexaAdsPluginTest, CreateAnswersMinusOneForWhatItCannotRunAndTheScriptedIdOtherwise) {
  // The plug-in is made without "initialize", so even a valid configuration gets -1.
  plugin = Make();
  EXPECT_EQ(Static<int64_t>(Library::kBannerClass, "createBannerAd", Config(4, "u")), -1) << "before initialize";
  Start();
  struct Case {
    std::string json;
    int64_t id;
  };
  // Refused configurations use up no id: after two of them the first good unit still gets 1 and
  // the next one 2.
  for (const Case& c : {Case{"{broken", -1}, Case{Config(0, "u"), -1} /* a platform the profile does not run */,
                        Case{Config(4, "u"), 1}, Case{Config(4, "v"), 2}}) {
    EXPECT_EQ(Static<int64_t>(Library::kBannerClass, "createBannerAd", c.json), c.id) << c.json;
  }
  EXPECT_EQ(Static<std::string>(Library::kBannerClass, "getBannerAdState", int64_t{99}), "none");
  // Unit 1 was created but initializeBannerAd was not called for it, so it cannot load yet.
  EXPECT_FALSE(Static<bool>(Library::kBannerClass, "loadBannerAd", int64_t{1})) << "not initialised";
  // Ids are shared by the formats, yet a function accepts only units of its own: the banner's id
  // means nothing to the interstitial class.
  EXPECT_FALSE(Static<bool>(Library::kInterstitialClass, "destroyInterstitialAd", int64_t{1})) << "another format's id";
  EXPECT_TRUE(Static<bool>(Library::kBannerClass, "destroyBannerAd", int64_t{1}));

  Library::Settings settings;
  // The scripted id is handed back as it is and no unit stands behind it, so its state is "none".
  settings.createResult = 0;
  Library::Apply(settings);
  EXPECT_EQ(Static<int64_t>(Library::kRewardedClass, "createRewardedAd", Config(4, "r")), 0);
  EXPECT_EQ(Library::StateOf(0), "none");
}

TEST_F(PlexaAdsPluginTest, ScriptedFailuresAreJavaExceptionsAndTheCallsAreRecorded) {
  Start();
  Library::Settings settings;
  // Names one method of the plug-in object and one of the request builders, so both ways into the
  // library are shown to raise the exception.
  settings.throwing = {"isTablet", "createBannerShowRequest"};
  Library::Apply(settings);
  for (auto call : std::vector<std::function<void()>>{[&] { plugin.Call<bool>("isTablet"); },
                                                      [&] { Request("createBannerShowRequest", "p"); }}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.ClassName(), "java.lang.IllegalStateException");
    }
  }
  plugin.Call("updateUid2Token", std::string("secret-token"));
  plugin.Call("axonTrackEvent", std::string("level_end"), JavaValue());
  const auto calls = Library::Calls();
  // Must hold before the list is indexed from both ends below.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].method, "initialize");
  EXPECT_EQ(calls[0].args[1].find("max_sdk_key"), std::string::npos) << "the profile is recorded by its length";
  // The token call is the last but one. Its text has 12 characters, and that length is what the
  // record keeps in its place.
  EXPECT_EQ(calls[calls.size() - 2].args, (std::vector<std::string>{"<12 chars>"})) << "and a token too";
  EXPECT_EQ(calls.back().args, (std::vector<std::string>{"level_end", "null"}));
}

TEST_F(PlexaAdsPluginTest, HandlerCallsComeFromSeveralReportingThreadsAndAFailingHandlerEndsNone) {
  Library::Settings settings;
  // With several threads reporting at once, one thread ended by an exception could be hidden by
  // the others, hence the exact counts below.
  settings.reportThreads = 4;
  Library::Apply(settings);
  Start();
  // A relay handler that fails on every second call.
  auto seen = std::make_shared<std::atomic<int>>(0);
  class Failing : public JavaProxy {
   public:
    explicit Failing(std::shared_ptr<std::atomic<int>> seen) : JavaProxy(Library::kRelayEventHandlerInterface) {
      Implement("onAdClicked", [seen](const JavaValue&) {
        // fetch_add gives the value before the addition: the first call sees 0 and passes, the
        // second sees 1 and throws, and so on. Of 200 calls, 100 throw.
        if (seen->fetch_add(1) % 2 == 1) throw std::runtime_error("listener failed");
      });
    }
  };
  // A second "initialize" puts the failing handler in place of the one Start passed; the other two
  // handlers still record.
  plugin.Call("initialize", int32_t{8}, std::string(kProfile), Proxy(Library::kRequestHandlerInterface),
              JavaObject::ForProxy(std::make_shared<Failing>(seen)), Proxy(Library::kAnalyticsEventHandlerInterface));
  Library::Flush();
  for (int i = 0; i < 200; ++i) Library::Report("onAdClicked", {JavaValue()});
  // Sent after the failures to show that the analytics handler is still reached.
  Library::Report("onEvent", {JavaValue("custom"), JavaValue()});
  Library::Flush();
  EXPECT_EQ(seen->load(), 200) << "nothing lost, also after failures";
  int raised = 0;
  // The library records a handler's exception as a call named "<raised>"; each match adds 1.
  for (const auto& call : Library::Calls()) raised += call.method == "<raised>";
  EXPECT_EQ(raised, 100);
  EXPECT_EQ(recorder->Last("onEvent")->args[0].As<std::string>(), "custom");
}

TEST_F(PlexaAdsPluginTest, AnUninstalledPluginHasNoClassesAndTheDeviceKeysScriptIt) {
  ASSERT_TRUE(Library::ApplySetting("plexa-init", "late"));
  EXPECT_EQ(Library::CurrentSettings().initAnswer, Library::InitAnswer::Late);
  std::string error;
  EXPECT_FALSE(Library::ApplySetting("plexa-init", "maybe", &error));
  EXPECT_FALSE(error.empty());
  // The ad network accepts this key. The plug-in must refuse it, so that a setting goes to the
  // service it belongs to.
  EXPECT_FALSE(Library::ApplySetting("ads-fill", "none", &error)) << "another service's key";

  ASSERT_TRUE(Library::ApplySetting("plexa-installed", "0"));  // before the registry first loads
  EXPECT_FALSE(native::JavaVm::HasClass(Library::kPluginClass));
  EXPECT_FALSE(native::JavaVm::HasClass(Library::kBuildersClass));
}

}  // namespace
}  // namespace platform::plexaadsplugin
