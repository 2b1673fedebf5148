// [PlexaAdsAndroidApi] the bridge's plug-in seam over the desktop plug-in: what runs before the
// start, the start's answers, failures and reply limit with the profile's secrets masked, the
// plug-in-wide calls, event tracking, and the per-format members' checks and error contexts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "framework/core/native/AndroidNativeGate.h"
#include "framework/core/native/NativeGateException.h"
#include "framework/nativeads/jni/PlexaAdsAndroidApi.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/tests/nativeads/jni/PlexaJniTestSupport.h"
#include "platform/native/JavaException.h"
#include "platform/native/JavaVm.h"
#include "platform/plexaadsplugin/PlexaAdsPluginLibrary.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;
using Library = ::platform::plexaadsplugin::PlexaAdsPluginLibrary;
using ::platform::native::JavaException;
using platform::native::AndroidNativeGate;
using platform::native::NativeGateErrorCode;
using platform::native::NativeGateException;
using platform::native::NativeMap;
using platform::native::NativeReplyRequestException;

// Awaits the answer and drops it, so that a bool call fits a table of Task<void>; an exception
// still passes through the co_await. The task is taken by value so that the coroutine frame owns
// it while suspended.
engine::Task<void> Void(engine::Task<bool> task) { co_await task; }

// The arguments the plug-in got in its calls of `method`, in order.
std::vector<std::vector<std::string>> CallsOf(const std::string& method) {
  std::vector<std::vector<std::string>> calls;
  for (const auto& call : Library::Calls())
    if (call.method == method) calls.push_back(call.args);
  return calls;
}

// Edits a copy of the current settings and applies the whole, so changes from earlier calls stay
// in force unless the same field is set again. A test that needs a clean slate applies empty
// settings first.
void Script(const std::function<void(Library::Settings&)>& change) {
  Library::Settings settings = Library::CurrentSettings();
  change(settings);
  Library::Apply(settings);
}

class PlexaAdsAndroidApiTest : public platform::native::testing::NativeCallTest {
 protected:
  // Starts with both handlers empty, since these tests look at the answer and not at relayed
  // events.
  bool Start() { return Answer(api->Initialize(Profile(), {}, {})); }
  int64_t Unit(std::function<engine::Task<int64_t>(std::string)> create, const std::string& unit) {
    return Answer(create(ConfigJson(unit)));
  }

  // Declared before the bridge, so the log exists before it is built and is still there while it
  // is torn down.
  BridgeLog log;
  std::unique_ptr<PlexaAdsAndroidApi> api = std::make_unique<PlexaAdsAndroidApi>();
};

TEST_F(PlexaAdsAndroidApiTest, BeforeTheStartOnlyOrientationAndPrivacyReachThePlugin) {
  struct Case {
    const char* name;
    std::function<engine::Task<void>()> call;
    const char* pluginMethod;
    bool succeeds;
  };
  // The name column is the bridge's own method name, expected in the error context; the third
  // column is the plug-in's name, used to look up recorded calls.
  const Case cases[] = {
      {"UpdateOrientation", [&] { return api->UpdateOrientation(PlexaAdsOrientation::landscape); }, "updateOrientation", true},
      {"AfterAcceptPrivacy", [&] { return api->AfterAcceptPrivacy(); }, "afterAcceptPrivacy", true},
      {"IsTablet", [&] { return Void(api->IsTablet()); }, "isTablet", false},
      {"OpenDebugger", [&] { return api->OpenDebugger("MAX"); }, "openDebugger", false},
      {"UpdateUid2Token", [&] { return api->UpdateUid2Token("t"); }, "updateUid2Token", false},
      {"ClearEngineCaches", [&] { return api->ClearEngineCaches(); }, "clearEngineCaches", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto task = c.call();
    if (c.succeeds) {
      Answer(task);
      EXPECT_EQ(CallsOf(c.pluginMethod).size(), 1u);
      continue;
    }
    // The failure has two layers: the outer one says which operation failed, the inner one why.
    // Both must carry the method name, and the plug-in must have no record of the call.
    auto failure = Failed<AdOperationException>(task);
    ASSERT_TRUE(failure);
    EXPECT_EQ(ContextOf(*failure, "method"), c.name);
    auto cause = CauseAs<PluginNotReadyException>(*failure);
    ASSERT_TRUE(cause);
    EXPECT_EQ(cause->BaseMessage(), "PlexaAds Plugin is not initialized");
    EXPECT_EQ(ContextOf(*cause, "method"), c.name);
    EXPECT_TRUE(CallsOf(c.pluginMethod).empty());
    // Logged twice: by the assertion, then wrapped.
    EXPECT_TRUE(log.Has(kError, "PlexaAdsException", cause->Message()));
    EXPECT_TRUE(log.Has(kError, "PlexaAdsException", failure->Message()));
  }
  // The enum crosses to the plug-in as a number, recorded as text, while the log line shows its
  // name.
  EXPECT_EQ(CallsOf("updateOrientation")[0], (std::vector<std::string>{"1"}));
  EXPECT_TRUE(log.Has(kDebug, PlexaAdsAndroidApi::TAG, "UpdateOrientation: landscape"));
  EXPECT_TRUE(log.Has(kDebug, PlexaAdsAndroidApi::TAG, "AfterAcceptPrivacy: 执行成功"));
}

TEST_F(PlexaAdsAndroidApiTest, AStartAnsweredFalseIsNoErrorButLeavesTheBridgeUninitialised) {
  Script([](auto& s) { s.initAnswer = Library::InitAnswer::False; });
  EXPECT_FALSE(Start());
  EXPECT_FALSE(api->IsInitialized());
  // False is a valid answer to the start, so it must leave no error entry; the failure shows up
  // later, in the first call that needs an engine.
  EXPECT_TRUE(log.Texts(kError, "PlexaAdsException").empty());
  auto load = Failed<AdOperationException>(api->LoadBannerAd(1));
  ASSERT_TRUE(load);
  EXPECT_EQ(load->BaseMessage(), "加载横幅广告时发生错误");
  EXPECT_EQ(ContextOf(*load, "engineId"), "1");

  // Started again: new handlers, a new call id, and now true.
  Script([](auto& s) { s.initAnswer = Library::InitAnswer::True; });
  EXPECT_TRUE(Start());
  EXPECT_TRUE(api->IsInitialized());
  const auto starts = CallsOf("initialize");
  ASSERT_EQ(starts.size(), 2u);
  // The first recorded argument is the call id by which the gate matches a reply to its request. A
  // reused id could let an answer to the first start settle the second.
  EXPECT_NE(starts[0][0], starts[1][0]);
}

TEST_F(PlexaAdsAndroidApiTest, AFailedStartIsReportedWithTheProfileMaskedAndItsCause) {
  // Computed with the bridge's own masking function, so the comparisons below prove that the
  // masked text is used, not that the masking is thorough. The inequality and the leak check at
  // the end of the test cover that side.
  const std::string masked = PlexaAdsProfile::MaskSecrets(Profile().ToJson());
  struct Case {
    const char* name;
    std::function<void(Library::Settings&)> script;
    std::function<bool(const PlexaAdsException&)> causeIs;
  };
  // The same outer error must wrap three different causes, depending on where the start broke: in
  // a failure reply, in reading the reply as a bool, or in the Java call itself.
  const Case cases[] = {
      {"answered failure", [](auto& s) { s.initAnswer = Library::InitAnswer::Failure; },
       [](const PlexaAdsException& e) {
         auto cause = CauseAs<NativeReplyRequestException>(e);
         return cause && cause->BaseMessage() == "PlexaAds initialization failed";
       }},
      {"answered a text", [](auto& s) { s.initAnswer = Library::InitAnswer::NotBoolean; },
       [](const PlexaAdsException& e) { return CauseAs<InvalidCastException>(e) != nullptr; }},
      {"initialize raised", [](auto& s) { s.throwing = {"initialize"}; },
       [](const PlexaAdsException& e) {
         auto cause = CauseAs<NativeGateException>(e);
         return cause && cause->ErrorCode() == NativeGateErrorCode::NativeMethodInvocationFailed;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the defaults first, because Script builds on the current settings: without this the
    // third case would still carry the text answer scripted by the second.
    Library::Apply({});
    Script(c.script);
    auto failure = Failed<AdOperationException>(api->Initialize(Profile(), {}, {}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->BaseMessage(), "初始化PlexaAds时发生错误");
    EXPECT_EQ(ContextOf(*failure, "method"), "Initialize");
    EXPECT_EQ(ContextOf(*failure, "adsProfileJson"), masked);
    // No engine exists during the start, so the key must be left out rather than filled with a
    // placeholder id.
    EXPECT_EQ(ContextOf(*failure, "engineId"), "<absent>");
    EXPECT_TRUE(c.causeIs(*failure)) << failure->Message();
    EXPECT_FALSE(api->IsInitialized());
  }
  EXPECT_TRUE(log.Has(kDebug, PlexaAdsAndroidApi::TAG, "Initialize plexaAds with adsProfileJson: " + masked));
  EXPECT_NE(masked, Profile().ToJson());
  EXPECT_EQ(log.Leaks(), std::vector<std::string>{}) << "no secret in any line";
}

TEST_F(PlexaAdsAndroidApiTest, AStartThatIsNeverAnsweredFailsAtTheReplyLimitAndALateAnswerFindsNothing) {
  // The reply limit advances with engine frames, so the test needs an engine to step and does not
  // wait two real seconds.
  engine::Engine engine;
  AndroidNativeGate::Apply({std::chrono::milliseconds(2000)});
  Script([](auto& s) { s.initAnswer = Library::InitAnswer::Late; });
  // Held as a pending task instead of being passed to Answer, because the test has to step frames
  // while the reply is outstanding.
  auto start = api->Initialize(Profile(), {}, {});
  // The looper hands "initialize" over at once; the plug-in holds its answer.
  for (int i = 0; i < 1000000 && Library::HeldAnswerCount() == 0; ++i) std::this_thread::yield();
  // The wait above is bounded, so a call that is not handed over fails here instead of hanging the
  // test.
  ASSERT_EQ(CallsOf("initialize").size(), 1u);
  ASSERT_EQ(Library::HeldAnswerCount(), 1);
  // 19 frames of 0.1 s make 1.9 s, just under the limit of 2 s. The two further frames reach 2.1
  // s, which leaves one frame of margin because float steps of 0.1 need not add up to exactly 2.0.
  engine.RunFrames(19, 0.1f);
  EXPECT_FALSE(start.IsCompleted()) << "1.9 s: still waiting";
  engine.RunFrames(2, 0.1f);
  ASSERT_TRUE(start.IsCompleted());
  auto failure = FailureOf<AdOperationException>(start);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->BaseMessage(), "初始化PlexaAds时发生错误");
  auto cause = CauseAs<NativeReplyRequestException>(*failure);
  ASSERT_TRUE(cause);
  EXPECT_EQ(cause->ErrorCode(), NativeGateErrorCode::NativeReplyRequsetFailed);
  ASSERT_TRUE(cause->Context().Find("timeoutMs"));
  EXPECT_EQ(*cause->Context().Find("timeoutMs"), "2000");

  // The timeout has already removed the request, so the released answer carries a call id that
  // matches nothing. The gate must log that once and leave the bridge's state alone.
  Library::ReleaseHeldAnswers();
  Library::Flush();
  const std::string callId = CallsOf("initialize")[0][0];
  EXPECT_EQ(log.Count(kError, "AndroidNativeGate", "ReplyRequest: Request not found for callId " + callId + "."), 1);
  EXPECT_FALSE(api->IsInitialized()) << "the late true changes nothing";
}

TEST_F(PlexaAdsAndroidApiTest, PluginWideCallsPassTheirArgumentsAndWrapTheJavaError) {
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Answer(api->IsTablet()));
  Answer(api->OpenDebugger("MAX"));
  Answer(api->UpdateUid2Token(std::nullopt));
  Answer(api->ClearEngineCaches());
  EXPECT_EQ(CallsOf("openDebugger")[0], (std::vector<std::string>{"MAX"}));
  // The plug-in's record shows a length in place of the token text, so this entry stands for an
  // empty string.
  EXPECT_EQ(CallsOf("updateUid2Token")[0], (std::vector<std::string>{"<0 chars>"})) << "no token: the empty text";
  for (const char* line : {"IsTablet: False", "OpenDebugger: MAX", "UpdateUid2Token: 执行成功", "ClearEngineCaches: 执行成功"}) {
    EXPECT_TRUE(log.Has(kDebug, PlexaAdsAndroidApi::TAG, line)) << line;
  }

  Script([](auto& s) { s.throwing = {"openDebugger"}; });
  auto failure = Failed<AdOperationException>(api->OpenDebugger("TP"));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->BaseMessage(), "打开调试器时发生错误");
  EXPECT_EQ(ContextOf(*failure, "platform"), "TP");
  auto gate = CauseAs<NativeGateException>(*failure);
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->ErrorCode(), NativeGateErrorCode::NativeMethodInvocationFailed);
  // The call went through the gate, so the cause is the gate's exception and the Java class
  // appears in its text.
  EXPECT_NE(std::string(gate->what()).find("java.lang.IllegalStateException"), std::string::npos) << gate->what();
  int wrapped = 0;
  // Compares the whole message and adds 1 for each match, so an entry with other text does not
  // count. The not-ready check is different: there the inner and outer errors each have an entry.
  for (const auto& text : log.Texts(kError, "PlexaAdsException")) wrapped += text == failure->Message();
  EXPECT_EQ(wrapped, 1) << "logged once";
}

TEST_F(PlexaAdsAndroidApiTest, EventTrackingNeverFailsAndSendsNullForNoParameters) {
  // The call completes normally although the bridge has not started: tracking turns its failure
  // into a warning, so game code need not guard it.
  Answer(api->AxonEventTrace("level_end", NativeMap{{"level", 3}}));
  const auto early = log.Texts(kWarning, PlexaAdsAndroidApi::TAG);
  ASSERT_EQ(early.size(), 1u) << "before the start: an error, then a warning";
  EXPECT_TRUE(early[0].starts_with("AxonEventTrace failed: ")) << early[0];
  // The parameters read as null_or_empty although the map has a level, because the readiness check
  // fails before the map is turned into JSON.
  EXPECT_TRUE(early[0].ends_with(", eventName=level_end, eventParamsJson=null_or_empty")) << early[0];

  ASSERT_TRUE(Start());
  // A name of spaces is refused before the plug-in is called, with a different warning from a
  // failed call.
  Answer(api->AxonEventTrace("   ", NativeMap{{"level", 3}}));
  EXPECT_TRUE(log.Has(kWarning, PlexaAdsAndroidApi::TAG, "AxonEventTrace ignored: eventName is blank"));
  EXPECT_TRUE(CallsOf("axonTrackEvent").empty());

  Answer(api->AxonEventTrace("  level_end ", NativeMap{}));
  Answer(api->AxonEventTrace("level_end", NativeMap{{"level", 3}}));
  Answer(api->AxonEventTrace("level_end", std::nullopt));
  const auto calls = CallsOf("axonTrackEvent");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"level_end", "null"})) << "trimmed; an empty map is a Java null";
  EXPECT_EQ(calls[1], (std::vector<std::string>{"level_end", R"({"level":3})"}));
  // An absent map and an empty one must look the same to the plug-in.
  EXPECT_EQ(calls[2][1], "null");
  EXPECT_TRUE(log.Has(kDebug, PlexaAdsAndroidApi::TAG, "AxonEventTrace: level_end"));

  // {"k":"xxx…"} of 121 characters: the warning shows its first 120 and "...".
  Script([](auto& s) { s.throwing = {"axonTrackEvent"}; });
  // The opening part has 6 characters and the closing part 2, so 6 + 113 + 2 = 121. That is one
  // more than the warning keeps, and the cut drops just the final brace.
  const std::string json = R"({"k":")" + std::string(113, 'x') + R"("})";
  ASSERT_EQ(json.size(), 121u);
  Answer(api->AxonEventTrace("big", NativeMap{{"k", std::string(113, 'x')}}));
  const auto warnings = log.Texts(kWarning, PlexaAdsAndroidApi::TAG);
  // Earlier steps of this test also logged warnings, so the newest entry is the one to check.
  EXPECT_TRUE(warnings.back().ends_with(", eventName=big, eventParamsJson=" + json.substr(0, 120) + "..."))
      << warnings.back();
}

TEST_F(PlexaAdsAndroidApiTest, ACreateAnsweredMinusOneFailsAndZeroIsAnEngineId) {
  ASSERT_TRUE(Start());
  Script([](auto& s) { s.createResult = -1; });
  // The plug-in call itself succeeds here; it is the bridge that turns the returned -1 into an
  // error, so the cause is an InvalidOperationException and not a gate or Java exception.
  auto failure = Failed<AdOperationException>(api->CreateRewardedAd(ConfigJson("r")));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->BaseMessage(), "创建激励广告时发生错误");
  EXPECT_EQ(ContextOf(*failure, "adsConfigJson"), ConfigJson("r"));
  EXPECT_EQ(ContextOf(*failure, "engineId"), "<absent>");
  auto cause = CauseAs<InvalidOperationException>(*failure);
  ASSERT_TRUE(cause);
  EXPECT_STREQ(cause->what(), "原生 SDK 创建激励广告引擎失败：返回无效的引擎");

  // Zero must pass as an ordinary id, so a validity test of the form id <= 0 in the bridge would
  // break this.
  Script([](auto& s) { s.createResult = 0; });
  EXPECT_EQ(Answer(api->CreateRewardedAd(ConfigJson("r"))), 0);
  EXPECT_TRUE(log.Has(kDebug, PlexaAdsAndroidApi::TAG, "CreateRewarded: 0"));
}

TEST_F(PlexaAdsAndroidApiTest, OnlyThePlacementReachesThePluginAndTheRestShowsInTheContext) {
  ASSERT_TRUE(Start());
  const int64_t banner = Unit([&](std::string json) { return api->CreateBannerAd(std::move(json)); }, "b");
  const int64_t inter = Unit([&](std::string json) { return api->CreateInterstitialAd(std::move(json)); }, "i");

  Script([](auto& s) { s.throwing = {"showBannerAd"}; });
  // Position and offset are set so that they can be looked for on both sides: they must appear in
  // the error context and be missing from the plug-in's arguments.
  const BannerShowRequest top(std::nullopt, BannerPosition::top, 12.5f);
  auto failure = Failed<AdOperationException>(api->ShowBannerAd(banner, &top));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->BaseMessage(), "展示横幅广告时发生错误");
  EXPECT_EQ(ContextOf(*failure, "placement"), "<absent>");
  EXPECT_EQ(ContextOf(*failure, "position"), "top");
  EXPECT_EQ(ContextOf(*failure, "offset"), "12.5");
  EXPECT_EQ(ContextOf(*failure, "engineId"), std::to_string(banner));
  // An absent placement reaches the request builder as empty text, while the error context reports
  // it as absent.
  EXPECT_EQ(CallsOf("createBannerShowRequest")[0], (std::vector<std::string>{""}));
  EXPECT_EQ(CallsOf("showBannerAd")[0], (std::vector<std::string>{std::to_string(banner)})) << "the id and request only";
  EXPECT_TRUE(CauseAs<NativeGateException>(*failure));

  // The builder runs on the caller's thread: its Java error is the cause itself.
  Script([](auto& s) { s.throwing = {"createInterstitialShowRequest"}; });
  // The new throwing list replaced the old one, so showBannerAd no longer raises and the error
  // below can come only from the builder.
  const InterstitialShowRequest levelEnd("level_end");
  failure = Failed<AdOperationException>(api->ShowInterstitialAd(inter, &levelEnd));
  ASSERT_TRUE(failure);
  EXPECT_EQ(ContextOf(*failure, "placement"), "level_end");
  auto java = CauseAs<JavaException>(*failure);
  ASSERT_TRUE(java);
  EXPECT_EQ(java->ClassName(), "java.lang.IllegalStateException");
  // The request could not be built, so the show call that needs it must not be made.
  EXPECT_TRUE(CallsOf("showInterstitialAd").empty());
  EXPECT_EQ(CallsOf("createInterstitialShowRequest")[0][0], "level_end");
  EXPECT_EQ(CallsOf("createInterstitialShowRequest")[0].size(), 1u);
}

TEST_F(PlexaAdsAndroidApiTest, StatesAndFalseAnswersPassUnchangedAndNoHandleIsLeft) {
  ASSERT_TRUE(Start());
  const int64_t inter = Unit([&](std::string json) { return api->CreateInterstitialAd(std::move(json)); }, "i");
  Library::Flush();  // the start's analytics event
  // The baseline is taken after the flush, so handles held by the start's own event do not distort
  // the difference measured below.
  const int64_t before = ::platform::native::JavaVm::LiveHandleCount();
  Answer(api->InitializeInterstitialAd(inter));
  EXPECT_EQ(Answer(api->GetInterstitialAdStatus(inter)), "idle");
  // No engine has id 99, and the plug-in answers false. The bridge must hand that on as a plain
  // result, as it does for the two refusals that follow.
  EXPECT_FALSE(Answer(api->LoadNativeInterstitialAd(99))) << "a false answer is no error";
  EXPECT_FALSE(Answer(api->ShowInterstitialAd(inter, nullptr))) << "not loaded";
  EXPECT_FALSE(Answer(api->HideBannerAd(inter))) << "not a banner";
  EXPECT_TRUE(Answer(api->DestroyInterstitialAd(inter)));
  // Asking for the state of a destroyed engine is an ordinary call with its own answer, not a
  // failure.
  EXPECT_EQ(Answer(api->GetInterstitialAdStatus(inter)), "none");
  // A looper's last call may still hold its copy of the plug-in's handle for a moment; a handle
  // left by every call would add up.
  for (int i = 0; i < 50; ++i) {
    Answer(api->ShowInterstitialAd(inter, nullptr));
    // Asks a rewarded method about an interstitial id, so the loop also covers a call that finds
    // no matching unit.
    Answer(api->GetRewardedAdStatus(inter));
  }
  // The loop makes 100 calls, so one handle left behind by each would raise the count by 100, far
  // beyond the 2 tolerated here.
  EXPECT_LE(::platform::native::JavaVm::LiveHandleCount() - before, 2) << "class and request handles are released";
  // The elements are spelled as std::string because a braced list in a range-for needs a single
  // element type, and the first one is a concatenated string.
  for (const std::string& line : {"InitializeInterstitialAd: " + std::to_string(inter), std::string("GetInterstitialStatus: idle"),
                                 std::string("LoadNativeInterstitialAd: False"), std::string("ShowInterstitial: False"),
                                 std::string("DestroyInterstitial: True")}) {
    EXPECT_TRUE(log.Has(kDebug, PlexaAdsAndroidApi::TAG, line)) << line;
  }
  EXPECT_EQ(CallsOf("createInterstitialShowRequest")[0], (std::vector<std::string>{""})) << "no request: no placement";
  EXPECT_TRUE(log.Texts(kError, "PlexaAdsException").empty());
}

TEST_F(PlexaAdsAndroidApiTest, ADisposedBridgeIsNotReady) {
  ASSERT_TRUE(Start());
  api->Dispose();
  // The second call checks that disposing again does nothing harmful, since more than one owner
  // path may end in a dispose.
  api->Dispose();
  auto failure = Failed<AdOperationException>(api->GetBannerStatus(1));
  ASSERT_TRUE(failure);
  auto cause = CauseAs<PluginNotReadyException>(*failure);
  ASSERT_TRUE(cause);
  // The text differs from the "not initialized" of a bridge before its start, so a log tells the
  // two states apart. This cause also names the class in its context.
  EXPECT_EQ(cause->BaseMessage(), "PlexaAds Plugin is not ready");
  EXPECT_EQ(ContextOf(*cause, "class"), "PlexaAdsAndroidApi");
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
