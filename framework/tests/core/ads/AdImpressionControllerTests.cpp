// The impression controller: the 0.01 and 0.2 totals with their limit, the abnormal alarm, the
// purchase report the app's delegate may hold back, Facebook's last day, listeners, and
// impressions arriving from several threads at once.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/ads/AdImpressionController.h"
#include "framework/core/analytics/IAnalyticsDelegate.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/appspec/IRevaRuvProtocol.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/tests/core/ads/AdsTestSupport.h"
#include "platform/facebook/FacebookAppEvents.h"

namespace mavo::sdk::framework::testing {
namespace {

using storage::PropertyKeys;

// Answers the purchase question from a script: true, false, or throws ("x").
class ScriptedAnalyticsDelegate final : public IAnalyticsDelegate {
 public:
  // Both members are mutable because the delegate's question is a const method that still has to
  // consume and record.
  mutable std::deque<char> answers;
  mutable std::vector<double> asked;
  // The total is recorded before an answer is chosen, so a call that throws is listed too. The
  // answer is popped before the throw, so the next call moves on to the next one. With no script
  // left the answer is true, which lets tests without a script see every purchase.
  bool ShouldReportFbPurchase(double totalRevenue, const ImpressionData&) const override {
    asked.push_back(totalRevenue);
    if (answers.empty()) return true;
    const char answer = answers.front();
    answers.pop_front();
    if (answer == 'x') throw std::runtime_error("no decision");
    return answer == 't';
  }
};

// Offers the analytics delegate alone and null for the others, so the purchase question is the
// only thing the app side decides in these tests.
class AnalyticsOnlyProtocol final : public IRevaRuvProtocol {
 public:
  IGameAttributeDelegate* GameAttributeDelegate() const override { return nullptr; }
  IAccountAuthDelegate* AccountAuthDelegate() const override { return nullptr; }
  IAdsSpecDelegate* AdsSpecDelegate() const override { return nullptr; }
  // The pointer leads into this object, so the protocol must stay alive while the core may ask;
  // the fixture holds it for the whole test.
  IAnalyticsDelegate* AnalyticsDelegate() const override { return &analytics; }
  framework::MigrationDelegate* MigrationDelegate() const override { return nullptr; }
  ICrashMonitor* CrashMonitor() const override { return nullptr; }
  mutable ScriptedAnalyticsDelegate analytics;
};

// Notes "name:id" for each impression in a list shared by several listeners, which makes their
// relative order visible. The list is held by reference and must outlive every impression the
// listener may hear.
class RecordingListener final : public IAdsImpressionListener {
 public:
  explicit RecordingListener(std::vector<std::string>& heard, std::string name) : _heard(heard), _name(std::move(name)) {}
  engine::Task<void> OnAdsImpression(ImpressionData data) override {
    _heard.push_back(_name + ":" + data.Id);
    return engine::CompletedTask();
  }

 private:
  std::vector<std::string>& _heard;
  std::string _name;
};

class AdImpressionControllerTest : public AdsTest {
 protected:
  // The core is created with the protocol first, so the scripted delegate is in place before
  // anything is reported. A zero offset makes local dates equal UTC dates, which keeps the day
  // counting independent of the machine. Crash collection is on so that reports are delivered and
  // can be read back.
  AdImpressionControllerTest() {
    RevaRuvCore::EnsureCreated(MavoSpecFactory::Create(MavoSpecFactory::Flavors::main), protocol, nullptr);
    engine.GetClock().SetLocalOffset(std::chrono::minutes(0));
    standIns.crash.SetCrashlyticsCollectionEnabled(true);
    // The hub's start brings Facebook up, which takes the purchases.
    engine::Forget(hub.Prepare());
    // Lets the start that was just set going finish before a test pays its first revenue.
    Run(0.2);
  }

  // Drives the engine until the task completes and returns its value. A task still open at the
  // limit is reported as a failure before its result is read.
  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 5));
    return task.Result();
  }
  // Starts from fixed JSON and overwrites what a test varies. The revenue goes into the payload as
  // well as the field, because the alarm's crash report is checked for it in the payload text. The
  // JSON has no country, and the alarm test relies on that gap.
  static ImpressionData Impression(double revenue, std::string network = "applovin", std::string id = "imp") {
    ImpressionData data = ImpressionData::FromJson(R"({"ad_platform":"MAX","adunit_format":"INTER","currency":"USD",)"
                                                   R"("adunit_id":"unit-1","placement":"game_win"})");
    data.PublisherRevenue = revenue;
    data.NetworkName = std::move(network);
    data.Id = std::move(id);
    data.Payload["publisher_revenue"] = revenue;
    return data;
  }
  // Hands over all the revenues without waiting in between, then runs until the controller has
  // nothing pending. The ASSERT leaves only this helper when it fails, not the calling test.
  void Pay(const std::vector<double>& revenues) {
    for (double revenue : revenues) engine::Forget(controller->OnAdsImpression(Impression(revenue)));
    ASSERT_TRUE(RunUntil([&] { return controller->PendingCount() == 0; }, 5));
    Run(0.1);  // the purchases reach Facebook in a later step
  }
  // Returns the "value" of every matching event the hub has logged so far. Events from earlier
  // steps are included, so a caller that repeats work has to skip the ones it has already counted.
  std::vector<double> Values(const std::string& event) const {
    std::vector<double> values;
    for (const auto& logged : hub.Events())
      if (logged.name == event) values.push_back(std::get<double>(logged.parameters.at("value")));
    return values;
  }
  // Reads the calls recorded by the shared Facebook instance, which pile up until it is reset. A
  // purchase without an amount becomes -1, so it shows up as a mismatch and is not lost.
  static std::vector<double> Purchases() {
    std::vector<double> amounts;
    for (const auto& call : platform::facebook::FacebookAppEvents::Instance().Calls())
      if (call.kind == "purchase") amounts.push_back(call.value.value_or(-1));
    return amounts;
  }
  // Reads the stored text directly, and nullopt means the key was never written. Callers that must
  // tell a written zero from a missing key use a fallback such as -1.
  std::optional<double> Stored(const storage::PropertyKey& key) const {
    auto text = properties->Value(key);
    if (!text) return std::nullopt;
    return std::stod(*text);
  }
  std::vector<std::string> CrashMessages() const {
    std::vector<std::string> messages;
    for (const auto& report : standIns.crash.DeliveredReports()) messages.push_back(report.message);
    return messages;
  }

  std::shared_ptr<AnalyticsOnlyProtocol> protocol = std::make_shared<AnalyticsOnlyProtocol>();
  MavoAnalytics& hub = MavoAnalytics::Instance();
  std::shared_ptr<AdImpressionController> controller = std::make_shared<AdImpressionController>();
  engine::LogCapture log;
};

// The sizes are asserted first, so a mismatch returns before an index could run past the shorter
// list. The tolerance is needed because the totals are sums of doubles such as ten times 0.001.
void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " #" << i;
}

// Each case starts from an emptied store with an optional 0.01 total, pays its revenues in order,
// and then compares the new reports, the purchases and both stored totals. In the first case the
// tenth 0.001 brings the 0.01 total to its threshold: 0.01 is reported and that total returns to
// 0, while the 0.2 total keeps its 0.01 and stays silent.
TEST_F(AdImpressionControllerTest, TotalsReportAtTheirThresholdsAndTheLimitRestartsThem) {
  struct Case {
    const char* what;
    double stored001;
    std::vector<double> revenues;
    std::vector<double> reports001, reports020, purchases;
    // What the store must hold afterwards; a key that was never written is read as 0.
    double total001, total020;
    int overLimit;
  };
  const std::vector<double> tenths(10, 0.001);
  // In the third case 99.99 + 0.5 would be 100.49, so the limit message is sent once and the total
  // restarts at the impression's own 0.5. That is past 0.01 and is reported at once, which leaves
  // 0 stored. In the last case the stored 0.005 has to survive untouched.
  const Case cases[] = {
      {"ten of 0.001 make one 0.01 report", 0, tenths, {0.01}, {}, {0.01}, 0, 0.01, 0},
      {"0.5 passes both at once; only the 0.01 one drives the purchase", 0, {0.5}, {0.5}, {0.5}, {0.5}, 0, 0, 0},
      {"a total reaching 100 is reported and restarts at the impression", 99.99, {0.5}, {0.5}, {0.5}, {0.5}, 0, 0, 1},
      {"a revenue of 0 or less is ignored", 0.005, {0, -1}, {}, {}, {}, 0.005, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStore();
    platform::facebook::FacebookAppEvents::Instance().Reset();
    standIns.crash.Reset();
    // Switched on again after the reset, so the limit message is delivered whatever state the
    // reset leaves behind.
    standIns.crash.SetCrashlyticsCollectionEnabled(true);
    // The hub keeps the events of the earlier cases, so these counts mark where this case's own
    // reports begin.
    const std::size_t before001 = Values("tch_ad_rev_roas_001").size(), before020 = Values("tch_ad_rev_roas_02").size();
    // Only a positive start is written; the other cases run with the key absent, as on a first
    // launch.
    if (c.stored001 > 0) engine::Forget(storage::AppProperty::Instance().SetDouble(PropertyKeys::TotalAdRevenue001(), c.stored001));
    Pay(c.revenues);
    auto r001 = Values("tch_ad_rev_roas_001"), r020 = Values("tch_ad_rev_roas_02");
    ExpectValues({r001.begin() + before001, r001.end()}, c.reports001, "0.01 reports");
    ExpectValues({r020.begin() + before020, r020.end()}, c.reports020, "0.2 reports");
    ExpectValues(Purchases(), c.purchases, "purchases");
    EXPECT_NEAR(Stored(PropertyKeys::TotalAdRevenue001()).value_or(0), c.total001, 1e-9);
    EXPECT_NEAR(Stored(PropertyKeys::TotalAdRevenue020()).value_or(0), c.total020, 1e-9);
    int overLimit = 0;
    // Adds one for each exact match, so a message sent twice would be noticed too.
    for (const auto& message : CrashMessages()) overLimit += message == "PublisherRevenue 001 exceeds 100";
    EXPECT_EQ(overLimit, c.overLimit);
  }
  // The log covers the whole loop; this line comes from the last case, whose revenues are 0 and
  // -1.
  EXPECT_TRUE(log.Contains("trackAdjustRevenue publisherRevenue <= 0"));
}

// One impression of 150 must lead to the alarm event and one crash report, and must stay out of
// the normal path: no ad_impression event, no 0.01 report and no change to the totals.
TEST_F(AdImpressionControllerTest, AnAbnormalRevenueRaisesItsAlarmAndNothingElse) {
  Pay({150});
  ExpectValues(Values("tch_ad_rev_value_abnormal"), {150}, "alarm");
  const auto& alarm = *std::find_if(hub.Events().begin(), hub.Events().end(),
                                    [](const auto& e) { return e.name == "tch_ad_rev_value_abnormal"; });
  EXPECT_EQ(alarm.parameters.at("ad_format"), ObjectValue(std::string("INTER")));
  EXPECT_EQ(alarm.parameters.at("ad_source"), ObjectValue(std::string("applovin")));
  EXPECT_EQ(alarm.parameters.count("country"), 0u) << "a member the engine left out is not sent";
  const auto reports = standIns.crash.DeliveredReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].type.find("AbnormalRevenueException"), std::string::npos);
  EXPECT_NE(reports[0].message.find("\"publisher_revenue\":150"), std::string::npos) << reports[0].message;
  EXPECT_TRUE(Values("ad_impression").empty());
  EXPECT_TRUE(Values("tch_ad_rev_roas_001").empty());
  // The keys must be missing altogether, which is stricter than holding 0: the abnormal revenue
  // never got as far as the totals.
  EXPECT_FALSE(properties->Value(PropertyKeys::TotalAdRevenue001()));
  EXPECT_FALSE(properties->Value(PropertyKeys::TotalAdRevenue020()));
  EXPECT_NE(AdImpressionController::LatestImpressionPayload().find("150"), std::string::npos)
      << "the payload is kept even so";
}

// Each payment passes 0.01 alone, so the delegate is asked four times, and each time about that
// report's own total. Three refusals hold back 0.2 + 0.2 + 0.2 = 0.6. The fourth answer is yes,
// and 0.6 + 0.3 goes out as a single purchase of 0.9.
TEST_F(AdImpressionControllerTest, HeldBackPurchasesJoinTheNextReportedOne) {
  protocol->analytics.answers = {'f', 'f', 'f', 't', 'x'};
  Pay({0.2, 0.2, 0.2, 0.3});
  ExpectValues(protocol->analytics.asked, {0.2, 0.2, 0.2, 0.3}, "the delegate is asked each 0.01 report");
  ExpectValues(Purchases(), {0.9}, "one purchase of everything held");
  // The fallback of -1 makes the check demand a written 0; a key that was never written would fail
  // it.
  EXPECT_NEAR(Stored(PropertyKeys::DeferredTotalFbAdRevenue()).value_or(-1), 0, 1e-9);
  // This payment meets the 'x' answer. The exception counts as a yes, so 0.05 is purchased by
  // itself, with nothing held back left to join it.
  Pay({0.05});
  ExpectValues(Purchases(), {0.9, 0.05}, "a failing delegate lets it through");
  EXPECT_TRUE(log.Contains("shouldReportFbPurchase failed, fallback=true, totalRevenue=0.05"));
}

TEST_F(AdImpressionControllerTest, ListenersHearEveryPaidImpressionInOrderAfterItsRevenue) {
  // The listeners keep a reference to this local list, so no impression may arrive once the test
  // body has ended.
  std::vector<std::string> heard;
  auto first = std::make_shared<RecordingListener>(heard, "a");
  controller->AddListener(first);
  controller->AddListener(std::make_shared<RecordingListener>(heard, "b"));
  engine::Forget(controller->OnAdsImpression(Impression(0.002, "applovin", "one")));
  engine::Forget(controller->OnAdsImpression(Impression(0, "applovin", "unpaid")));
  // Only the third task is kept. Impressions are handled in order, so its completion means that
  // "one" is done as well, and removing the first listener afterwards cannot cost it either of
  // them.
  auto two = controller->OnAdsImpression(Impression(0.002, "applovin", "two"));
  ASSERT_TRUE(RunUntil([&] { return two.IsCompleted(); }, 5));
  controller->RemoveListener(first);
  engine::Forget(controller->OnAdsImpression(Impression(0.002, "applovin", "three")));
  ASSERT_TRUE(RunUntil([&] { return controller->PendingCount() == 0; }, 5));
  // "unpaid" appears nowhere because its revenue is 0, and "three" reaches only the listener that
  // is still registered.
  EXPECT_EQ(heard, (std::vector<std::string>{"a:one", "b:one", "a:two", "b:two", "b:three"}));
}

// The day of the last Facebook revenue is stored as a yyyyMMdd number, and the age is the number
// of whole days since then. No stored day gives nullopt, which differs from 0, the answer for the
// same day.
TEST_F(AdImpressionControllerTest, FacebookRevenueMarksTheDayAndItsAgeCountsWholeDays) {
  EXPECT_EQ(Await(AdImpressionController::GetFbAdRevenueTotalDays()), std::nullopt) << "never";
  engine::Forget(controller->OnAdsImpression(Impression(0.004, "Facebook")));
  ASSERT_TRUE(RunUntil([&] { return controller->PendingCount() == 0; }, 5));
  EXPECT_EQ(properties->Value(PropertyKeys::FbAdRevenuePreviousDate()), std::to_string(DateTimeUtils::yyyyMMddNum()));
  EXPECT_EQ(Await(AdImpressionController::GetFbAdRevenueTotalDays()), 0);
  // 71 hours after the revenue the age is 2, and 24 hours later, at 95 hours, it is 3.
  engine.GetClock().Advance(std::chrono::hours(24 * 3 - 1));
  EXPECT_EQ(Await(AdImpressionController::GetFbAdRevenueTotalDays()), 2) << "less than three whole days";
  engine.GetClock().Advance(std::chrono::hours(24));
  EXPECT_EQ(Await(AdImpressionController::GetFbAdRevenueTotalDays()), 3);
  // Simulates a clock that was set back. The negative difference must be reported as 0 and noted
  // in the log.
  engine::Forget(storage::AppProperty::Instance().SetInt(PropertyKeys::FbAdRevenuePreviousDate(), 20991231));
  EXPECT_EQ(Await(AdImpressionController::GetFbAdRevenueTotalDays()), 0) << "a date ahead of the clock";
  EXPECT_TRUE(log.Contains("GetFbAdRevenueTotalDays got negative days. previousDateNum=20991231"));
}

// Runs the same 1000 impressions twice, first one at a time and then from four threads, and
// expects the same totals and purchases. It would fail if one impression read a total before the
// previous one had written its own.
TEST_F(AdImpressionControllerTest, ImpressionsFromFourThreadsGiveTheTotalsOfOneOrder) {
  constexpr int kCount = 1000;
  // Writes are answered in a later step, which opens the gap in which overlapping impressions
  // could work on stale totals.
  properties->answerLater = true;
  struct Totals {
    double total001, total020, deferred;
    std::vector<double> purchases;
  };
  auto totals = [&] {
    return Totals{Stored(PropertyKeys::TotalAdRevenue001()).value_or(0), Stored(PropertyKeys::TotalAdRevenue020()).value_or(0),
                  Stored(PropertyKeys::DeferredTotalFbAdRevenue()).value_or(0), Purchases()};
  };
  // Every third report held back, so the deferral is read and written too.
  auto script = [&] {
    protocol->analytics.answers.clear();
    for (int i = 0; i < kCount; ++i) protocol->analytics.answers.push_back(i % 3 == 0 ? 'f' : 't');
  };
  script();
  // In order: each one settled, its writes answered, before the next arrives.
  for (int i = 0; i < kCount; ++i) {
    engine::Forget(controller->OnAdsImpression(Impression(0.003)));
    ASSERT_TRUE(RunUntil([&] { return controller->PendingCount() == 0; }, 5));
  }
  Run(0.1);
  const Totals inOrder = totals();
  // Guards against comparing two empty runs. Four times 0.003 passes 0.01, so 1000 impressions
  // give 250 reports of 0.012. Of those, 84 are held back (0, 3, up to 249), which leaves 166
  // purchases. The last report is one of the held ones, so the stored deferral ends above 0 and is
  // worth comparing.
  ASSERT_GT(inOrder.purchases.size(), 100u);

  // Brings the second run to the same start as the first: an empty store that answers late, no
  // recorded purchases and a full script.
  FreshStore();
  properties->answerLater = true;
  platform::facebook::FacebookAppEvents::Instance().Reset();
  script();
  std::vector<std::thread> threads;
  // Every impression carries the same 0.003, so whichever thread comes first, the sequence of sums
  // is the same. That is why the results can be compared this strictly.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kCount / 4; ++i) engine::Forget(controller->OnAdsImpression(Impression(0.003)));
    });
  }
  // Joining first means that all 1000 impressions have been handed over before the pending count
  // is trusted to reach 0 for good.
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(RunUntil([&] { return controller->PendingCount() == 0; }, 1000));
  Run(0.1);
  const Totals concurrent = totals();
  EXPECT_DOUBLE_EQ(concurrent.total001, inOrder.total001);
  EXPECT_DOUBLE_EQ(concurrent.total020, inOrder.total020);
  EXPECT_DOUBLE_EQ(concurrent.deferred, inOrder.deferred);
  EXPECT_EQ(concurrent.purchases, inOrder.purchases);
}

}  // namespace
}  // namespace mavo::sdk::framework::testing
