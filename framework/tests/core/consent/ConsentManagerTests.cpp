// [ConsentManager] the 7-day rule of the consent request, the native answers' parsing, the debug
// geography sent, the tracking status and its user property, the age-signals conversions, logs and
// the store's answers over the seam, and the consent form of the native library end to end.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/consent/ConsentManager.h"
#include "framework/core/consent/flow/ConsentMessenger.h"
#include "framework/core/consent/flow/MavoConsentFlow.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/MavoProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/consent/ConsentLibrary.h"

namespace mavo::sdk::framework {
namespace {

using storage::MavoProperty;
using storage::PropertyKeys;

// Tests the consent manager at two depths. In the first fixture a scripted agent replaces the
// native side: a request goes from the manager to the agent, its JSON answer returns through the
// messenger, and the parsed status completes the task. The clock there stands still at a fixed
// time, so time limits can be checked to the millisecond. The second fixture leaves the native
// library in place and answers its form as a player would. Tasks move on only while engine frames
// are stepped, and what one case stores must be reset before the next, or it would suppress that
// case's request or form.
constexpr int64_t kNow = 1'800'000'000'000;

// Records the native calls; answers a request with a scripted message through the messenger.
class ScriptedAgent : public IConsentAgent {
 public:
  void Init(const std::string&, const std::string&) override {}
  // Answers inside the call itself, before the request returns, so the manager must cope with a
  // callback that arrives at once. With no answer set, the call is only recorded.
  void RequestGDPR(const std::optional<std::string>& deviceId, int geography) override {
    requests.push_back({deviceId, geography});
    if (answer) ConsentMessenger::Existing()->OnCallback(*answer);
  }
  void ResetGDPR() override { ++resets; }
  std::string GetPurposesValue() override { return "1010"; }
  // When this is false, the manager reports NotAvailable and makes no request.
  bool InitSuccess() const override { return initSuccess; }

  // What the agent was asked; the device id has no value when no test device is stored.
  struct Call {
    std::optional<std::string> deviceId;
    int geography;
  };
  std::vector<Call> requests;
  // The manager turns status 3 into Obtained, so by default each request succeeds.
  std::optional<std::string> answer = R"({"action":"gdpr","data":{"status":3,"msg":"ok"}})";
  bool initSuccess = true;
  int resets = 0;
};

class ConsentManagerTest : public FrameworkTest {
 protected:
  // The clock and the agent are put in place before the manager initializes, so that it meets the
  // scripted side from the start.
  void SetUp() override {
    DateTimeUtils::Clock().SetFixedUnixMs(kNow);
    MavoConsentFlow::SetAgentForTesting(agent);
    Run(ConsentManager::Instance().Initialize());
  }
  // Steps at most 20 frames, a third of a second. It returns a value, so the fatal assertions,
  // which need a void function, cannot be used; a task that is still open is reported and its
  // result is read all the same.
  template <class T>
  T Run(engine::Task<T> task) {
    for (int i = 0; i < 20 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsCompleted());
    if constexpr (!std::is_void_v<T>) return task.Result();
  }
  std::shared_ptr<ScriptedAgent> agent = std::make_shared<ScriptedAgent>();
  engine::LogCapture log;
};

// Seven days are 7 × 24 × 3600 × 1000 = 604800000 ms. The distance counts in both directions, so a
// stored time in the future, as after a clock change, also leads to a request once it is more than
// that away. Exactly seven days is still too close.
TEST_F(ConsentManagerTest, TheRequestComesOnlyWhenTheLastOneIsMoreThanSevenDaysAwayEitherWay) {
  struct Case {
    const char* name;
    std::optional<int64_t> latest;
    bool requested;
  };
  const Case cases[] = {
      {"first run", std::nullopt, true},
      {"exactly 7 days ago", kNow - 604800000, false},
      {"an hour ago", kNow - 3600000, false},
      {"7 days ahead", kNow + 604800000, false},
      {"7 days and 1 ms ago", kNow - 604800001, true},
      {"7 days and 1 ms ahead", kNow + 604800001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    agent->requests.clear();
    // Clears the time and flag that the case before stored; the first-run case relies on finding
    // nothing.
    MavoProperty::Reset();
    if (c.latest) MavoProperty::SetLong(PropertyKeys::LatestShownConsentTime(), *c.latest);
    const UMPConsentStatus status = Run(ConsentManager::Instance().RequestConsents(false));
    EXPECT_EQ(agent->requests.size(), c.requested ? 1u : 0u);
    // A skipped request reports Unknown, not the status of an earlier answer.
    EXPECT_EQ(status, c.requested ? UMPConsentStatus::Obtained : UMPConsentStatus::Unknown);
    if (c.requested) {
      // A request that succeeds stores the current time, which starts the next seven days.
      EXPECT_EQ(MavoProperty::GetLong(PropertyKeys::LatestShownConsentTime(), 0), kNow);
      EXPECT_TRUE(MavoProperty::GetBool(PropertyKeys::ShownConsent(), false));
    }
  }
}

TEST_F(ConsentManagerTest, AFailedRequestIsNotRecordedAsShownSoTheNextStartAsksAgain) {
  agent->initSuccess = false;  // the native library is missing: -100
  EXPECT_EQ(Run(ConsentManager::Instance().RequestConsents(false)), UMPConsentStatus::NotAvailable);
  // If the failed try stored its time, the seven-day rule would keep the user from being asked
  // again.
  EXPECT_EQ(MavoProperty::GetLong(PropertyKeys::LatestShownConsentTime(), 0), 0);
  EXPECT_FALSE(MavoProperty::GetBool(PropertyKeys::ShownConsent(), false));
  agent->initSuccess = true;
  EXPECT_EQ(Run(ConsentManager::Instance().RequestConsents(false)), UMPConsentStatus::Obtained);
  // Exactly one call in total shows that the first try never got as far as the agent.
  EXPECT_EQ(agent->requests.size(), 1u);
}

// There are two levels of failure. A proper gdpr answer whose status is missing or not a number,
// such as "3", reads 0. A wrong action, data that is not an object, or a text that is no JSON
// object gives -100.
TEST_F(ConsentManagerTest, TheNativeAnswerIsReadAsItsStatusOrNotAvailable) {
  struct Case {
    const char* message;
    int status;
  };
  const Case cases[] = {
      {R"({"action":"gdpr","data":{"status":3,"msg":"ok"}})", 3},
      {R"({"action":"gdpr","data":{"msg":"x"}})", 0},
      {R"({"action":"gdpr","data":{"status":"3"}})", 0},
      {R"({"action":"other"})", -100},
      {R"({"action":"gdpr","data":5})", -100},
      {R"(["gdpr"])", -100},
      {"not json", -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    agent->answer = c.message;
    EXPECT_EQ(Run(ConsentManager::Instance().RequestGdpr(std::nullopt, std::nullopt, false)), c.status);
    // The parse error must be in the log exactly when the result is -100; a status of 0 is not
    // logged as an error.
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "[MavoConsent] Parse callback Error"), c.status == -100);
    // Without this, an error from one case would still be found in the next.
    log.Clear();
  }
}

TEST_F(ConsentManagerTest, TheStoredDebugGeographyAndTestDeviceReachTheNativeRequestWithEeaByDefault) {
  Run(ConsentManager::Instance().RequestConsents(false));
  ASSERT_EQ(agent->requests.size(), 1u);
  // Nothing is stored yet, so this is the default geography, and no test device goes along.
  EXPECT_EQ(agent->requests[0].geography, 1);
  EXPECT_FALSE(agent->requests[0].deviceId);

  // Also removes the time of the request just made; otherwise the seven-day rule would stop the
  // second one.
  MavoProperty::Reset();
  MavoProperty::SetInt(PropertyKeys::ConsentDebugGeography(), 2);
  MavoProperty::SetString(PropertyKeys::ConsentTestDeviceId(), "TEST-1");
  Run(ConsentManager::Instance().RequestConsents(false));
  ASSERT_EQ(agent->requests.size(), 2u);
  EXPECT_EQ(agent->requests[1].geography, 2);
  EXPECT_EQ(agent->requests[1].deviceId, "TEST-1");
}

TEST_F(ConsentManagerTest, TrackingIsAuthorizedStoredAsAttStatusAndPublishedOnce) {
  // Declared before the subscription, whose callback writes to it, and therefore destroyed after
  // it.
  std::vector<TrackingAuthorizationStatus> published;
  auto subscription = ConsentManager::Instance().ObservableAttStatus().Subscribe(
      [&](TrackingAuthorizationStatus s) { published.push_back(s); });
  EXPECT_EQ(Run(ConsentManager::Instance().FetchAndRefreshAttStatus()), TrackingAuthorizationStatus::Authorized);
  // Fetching the same status again changes nothing for subscribers: the list holds the value from
  // the moment of subscribing and one change.
  EXPECT_EQ(Run(ConsentManager::Instance().FetchAndRefreshAttStatus()), TrackingAuthorizationStatus::Authorized);
  EXPECT_EQ(published, (std::vector{TrackingAuthorizationStatus::Unknown, TrackingAuthorizationStatus::Authorized}));
  const auto& properties = MavoAnalytics::Instance().UserProperties();
  ASSERT_FALSE(properties.empty());
  EXPECT_EQ(properties.back(), (std::pair<std::string, std::string>{"att_status", "authorized"}));
}

// Numbers without a verdict of their own, here 4 and 7, and a missing status all read Unknown
// instead of failing.
TEST(AgeSignalsHelper, TheStoresUserStatusMapsToTheVerdict) {
  const std::pair<std::optional<int>, AgeSignalsStatus> cases[] = {
      {0, AgeSignalsStatus::Verified}, {1, AgeSignalsStatus::Supervised},
      {2, AgeSignalsStatus::SupervisedApprovalPending}, {3, AgeSignalsStatus::SupervisedApprovalDenied},
      {4, AgeSignalsStatus::Unknown}, {5, AgeSignalsStatus::Declared}, {7, AgeSignalsStatus::Unknown},
      {std::nullopt, AgeSignalsStatus::Unknown}};
  for (const auto& [raw, status] : cases) EXPECT_EQ(AgeSignalsHelper::ToAgeSignalsStatus(raw), status) << raw.value_or(-1);
}

// Gives the same prepared result to each request, so a test can repeat an equal answer.
class FixedAgeSignals : public IAgeSignalsPlatform {
 public:
  explicit FixedAgeSignals(AgeSignalsResult result) : result(std::move(result)) {}
  engine::Task<AgeSignalsResult> RequestAgeSignals() override { co_return result; }
  AgeSignalsResult result;
};

// Unlike the tracking status, age signals are published even when nothing changed: one value on
// subscribing, one failed result and two equal unsupported ones make four.
TEST_F(ConsentManagerTest, AFailedAgeSignalsAnswerIsAWarningAndAnUnsupportedOneInfo) {
  ConsentManager& consent = ConsentManager::Instance();
  int published = 0;
  auto subscription = consent.ObservableAgeSignals().Subscribe([&](const AgeSignalsResult&) { ++published; });
  consent.SetAgeSignalsPlatformForTesting(
      std::make_shared<FixedAgeSignals>(AgeSignalsResult::Failed(AgeSignalsErrorCode::NetworkError, "x")));
  Run(consent.RequestAgeSignals());
  // The line tells only whether an install id and an approval date are present, never their
  // values. Missing age bounds print as null.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Age signals result status:unknown lower:null upper:null installIdPresent:False "
                           "approvalDatePresent:False error:NetworkError message:x"));
  consent.SetAgeSignalsPlatformForTesting(std::make_shared<FixedAgeSignals>(AgeSignalsResult::Unsupported("u")));
  Run(consent.RequestAgeSignals());
  Run(consent.RequestAgeSignals());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Age signals result status:unsupported"));
  // An unsupported store is an expected state, so it must not show up among the warnings.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "status:unsupported"));
  EXPECT_EQ(published, 4) << "the first value and every result, also an equal one";
}

// Uses no fixed platform object: the device setting is a text that decides the store's answer.
// "supervised:13-15" carries both age bounds, and "error:-3" a code that is translated to
// NetworkError.
TEST_F(ConsentManagerTest, TheStoresAgeSignalsArriveOverTheSeamAsTheDeviceSays) {
  struct Case {
    const char* setting;
    AgeSignalsStatus status;
    std::optional<int> lower, upper;
    AgeSignalsErrorCode error;
    const char* message;
  };
  const Case cases[] = {
      {"unsupported", AgeSignalsStatus::Unsupported, {}, {}, AgeSignalsErrorCode::Unsupported, "manager_unavailable"},
      {"verified", AgeSignalsStatus::Verified, {}, {}, AgeSignalsErrorCode::None, nullptr},
      {"supervised:13-15", AgeSignalsStatus::Supervised, 13, 15, AgeSignalsErrorCode::None, nullptr},
      {"error:-3", AgeSignalsStatus::Unknown, {}, {}, AgeSignalsErrorCode::NetworkError, "Age signals error -3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // Drops the manager's age-signals state before the next setting, so no case rests on the
    // result of the one before.
    ConsentManager::Instance().ResetAgeSignalsStateForTesting();
    ASSERT_TRUE(engine::DeviceSettings::Apply("play-age-signals", c.setting));
    const AgeSignalsResult r = Run(ConsentManager::Instance().RequestAgeSignals());
    EXPECT_EQ(r.Status, c.status);
    EXPECT_EQ(r.AgeLower, c.lower);
    EXPECT_EQ(r.AgeUpper, c.upper);
    EXPECT_EQ(r.ErrorCode, c.error);
    EXPECT_EQ(r.ErrorMessage, c.message ? std::optional<std::string>(c.message) : std::nullopt);
    // Of these settings only the supervised one brings an install id and an approval date.
    EXPECT_EQ(r.InstallId.has_value(), c.status == AgeSignalsStatus::Supervised);
    EXPECT_EQ(r.MostRecentApprovalDateUtc.has_value(), c.status == AgeSignalsStatus::Supervised);
    // The manager keeps the result it has just returned, so later readers need no new request.
    EXPECT_EQ(ConsentManager::Instance().LatestAgeSignals(), r);
  }
  // A range whose lower bound exceeds the upper one is refused when the setting is applied.
  EXPECT_FALSE(engine::DeviceSettings::Apply("play-age-signals", "supervised:15-13"));
}

// The native library itself: its form where consent is required, its answer and its purpose string.
class ConsentFormTest : public FrameworkTest {
 protected:
  // No agent is put in here, so requests go through to the native library.
  void SetUp() override {
    Run(ConsentManager::Instance().Initialize());
  }
  // Steps at most ten frames and does not check completion, so a caller that needs the result must
  // check it.
  void Run(engine::Task<void> task) {
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
  }
  // Steps three frames, enough for the form to appear or for an immediate answer to arrive, and
  // returns the task as it stands. While a form is up, the task is still open and the caller has
  // to answer the form.
  engine::Task<int> Request(std::optional<int> geography = std::nullopt, std::optional<std::string> device = std::nullopt) {
    auto task = ConsentManager::Instance().RequestGdpr(geography, device, false);
    engine.RunFrames(3, 1.0f / 60);
    return task;
  }
};

// A geography counts only together with a test device. US with geography 1 and device T1 shows the
// form, while the same geography without a device falls back to the country and shows none. In the
// other direction, geography 2 with a device suppresses the form in Germany.
TEST_F(ConsentFormTest, ConsentIsAskedByCountryOrByTheTestDevicesGeography) {
  struct Case {
    const char* name;
    const char* country;
    std::optional<int> geography;
    std::optional<std::string> device;
    bool form;
  };
  const Case cases[] = {
      {"Germany", "DE", {}, {}, true},
      {"United States", "US", {}, {}, false},
      {"test device in the EEA", "US", 1, "T1", true},
      {"test device outside", "DE", 2, "T1", false},
      {"geography without a test device", "US", 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::DeviceInfo::Instance().SetCountry(c.country);
    auto request = Request(c.geography, c.device);
    EXPECT_EQ(platform::consent::ConsentLibrary::FormShowing(), c.form);
    // Looks for the form in the scene as well, so the library's own flag is not the only evidence.
    EXPECT_EQ(engine::FindObject(platform::consent::ConsentLibrary::kFormName) != nullptr, c.form);
    if (c.form) {
      EXPECT_FALSE(request.IsCompleted()) << "waits for the player";
      // Any choice would do to close the form; the request waits for an answer, not for consent.
      platform::consent::ConsentLibrary::Reject();
      engine.RunFrames(3, 1.0f / 60);
    }
    ASSERT_TRUE(request.IsCompleted());
    // 3 means that the player was asked and has answered, even with a rejection; 1 means that no
    // form was needed.
    EXPECT_EQ(request.Result(), c.form ? 3 : 1);
    // Forgets the answer, or the next case that expects a form would get the stored choice
    // instead.
    EXPECT_TRUE(ConsentManager::Instance().ResetGdpr().Result());
  }
}

// The purpose string has ten digits, one for each purpose. Accepting sets them all to 1 and
// rejecting sets them all to 0; confirming the options untouched equals a rejection, so the
// switches start in the off position.
TEST_F(ConsentFormTest, TheChoiceIsKeptAndGivesThePurposeString) {
  engine::DeviceInfo::Instance().SetCountry("FR");
  struct Case {
    const char* name;
    std::function<void()> answer;
    const char* purposes;
  };
  const Case cases[] = {
      {"consent", [] { platform::consent::ConsentLibrary::Accept(); }, "1111111111"},
      {"do not consent", [] { platform::consent::ConsentLibrary::Reject(); }, "0000000000"},
      {"manage options, confirmed untouched", [this] {
         platform::consent::ConsentLibrary::ManageOptions();
         // One frame passes between opening the options and confirming them, so the two clicks do
         // not fall into the same frame.
         engine.Step(1.0f / 60);
         platform::consent::ConsentLibrary::ConfirmChoices();
       }, "0000000000"},
      {"manage options, ads on", [this] {
         platform::consent::ConsentLibrary::ManageOptions();
         engine.Step(1.0f / 60);
         auto* row = engine::FindObject(platform::consent::ConsentLibrary::kFormName)->Find("Card/Purposes/Purpose2/Switch");
         // Leaves only this lambda on failure. The form then stays open, and the completion check
         // in the loop below stops the test.
         ASSERT_TRUE(row);
         // One switch stands for more than one purpose: turning on Purpose2 sets the second, third
         // and fourth digits.
         row->GetComponent<engine::Toggle>()->SetIsOn(true);
         platform::consent::ConsentLibrary::ConfirmChoices();
       }, "0111000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = Request();
    // Must hold before the case answers, since there would be no form to act on.
    ASSERT_TRUE(platform::consent::ConsentLibrary::FormShowing());
    c.answer();
    engine.RunFrames(3, 1.0f / 60);
    ASSERT_TRUE(request.IsCompleted());
    // The status is the same for all choices; only the purpose string tells them apart.
    EXPECT_EQ(request.Result(), 3);
    auto purposes = MavoConsentFlow::Instance().GetPurposeConsents();
    EXPECT_EQ(purposes.Result(), c.purposes);
    // Asked again before the reset, so the stored choice must complete the request without a form.
    auto again = Request();
    EXPECT_FALSE(platform::consent::ConsentLibrary::FormShowing()) << "answered before: no form";
    EXPECT_EQ(again.Result(), 3);
    auto reset = ConsentManager::Instance().ResetGdpr();
    EXPECT_TRUE(reset.Result());
    // The reset clears the purposes along with the status, which lets the next case start with a
    // new form.
    EXPECT_EQ(MavoConsentFlow::Instance().GetPurposeConsents().Result(), "");
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
