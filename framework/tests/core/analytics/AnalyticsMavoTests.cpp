// [AnalyticsMavo] the managed side of the maker's uploader: one start, the calls it passes on,
// the error-log mode's reports and their limits; and the Android agent against the native library.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Json.h"
#include "framework/core/analytics/AnalyticsAgentAndroid.h"
#include "framework/core/analytics/AnalyticsMavo.h"
#include "framework/core/analytics/AnalyticsMessenger.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"
#include "platform/mavoanalytics/UploadQueue.h"

namespace mavo::sdk::framework {
namespace {

// An agent that records what reached it and answers the counts it is given.
struct ScriptedAgent : IAnalyticsAgent {
  // Setters append one line each in the order they arrive, so a single vector comparison checks
  // arguments and sequence together.
  std::vector<std::string> calls;
  int32_t total = 0, uploaded = 0;
  std::string audit;
  void Init(const std::string& appId, const std::string&, const std::string& baseUrl, const std::vector<std::string>&,
            const std::string&, bool) override {
    // The ids and flags left out of this line are dropped, so a test can check just the app id and
    // the base URL of a start.
    calls.push_back("init " + appId + " " + baseUrl);
  }
  void SetScreen(const std::string& n) override { calls.push_back("screen " + n); }
  void SetAdId(const std::string& id) override { calls.push_back("adid " + id); }
  void SetUserProperty(const std::string& k, const std::string& v) override { calls.push_back("prop " + k + "=" + v); }
  void SetFirebaseId(const std::string& id) override { calls.push_back("firebase " + id); }
  void SetAdjustId(const std::string& id) override { calls.push_back("adjust " + id); }
  void SetDeviceId(const std::string& id) override { calls.push_back("device " + id); }
  void SetUid(const std::string& id) override { calls.push_back("uid " + id); }
  void SetAppsflyerId(const std::string& id) override { calls.push_back("appsflyer " + id); }
  std::string GetUniqueUid() override { return "u"; }
  std::string GetConstUid() override { return "c"; }
  void SetSerialUpload(bool on) override { calls.push_back(on ? "serial on" : "serial off"); }
  void LogEvent(const std::string& n, const std::string& p, int32_t priority) override {
    calls.push_back("event " + n + " [" + p + "] " + std::to_string(priority));
  }
  void InitCallback(const std::string& o, const std::string& m) override { calls.push_back("callback " + o + "." + m); }
  void EnableErrorLog(bool on) override { calls.push_back(on ? "errorlog on" : "errorlog off"); }
  // The count getters and the audit getter leave no line in calls; a test sets their answers
  // beforehand without disturbing the comparison of recorded calls.
  int32_t GetEventCountTotal() override { return total; }
  int32_t GetEventCountUploaded() override { return uploaded; }
  std::string GetAuditSnapshot() override { return audit; }
};

// Puts the scripted agent into the uploader before any Initialize, so a test sees what would have
// gone to the library. The bundle's handlers copy each report into the fixture, where it can still
// be read after the call that produced it.
class AnalyticsMavoTest : public FrameworkTest {
 protected:
  AnalyticsMavoTest() {
    uploader.SetAgent(agent);
    bundle.appId = "app";
    bundle.countryCode = "FR";
    bundle.logDevAuditHandler = [this](const ObjectMap& map) { reports.push_back(map); };
    bundle.logCrashlyticsHandler = [this](std::exception_ptr) { ++exceptions; };
  }
  std::string Text(const ObjectMap& map, const std::string& key) const {
    auto it = map.find(key);
    return it == map.end() ? "<none>" : std::get<std::string>(it->second);
  }

  AnalyticsMavo& uploader = AnalyticsMavo::Instance();
  std::shared_ptr<ScriptedAgent> agent = std::make_shared<ScriptedAgent>();
  AnalyticMavoInitBundle bundle;
  std::vector<ObjectMap> reports;
  int exceptions = 0;
};

TEST_F(AnalyticsMavoTest, OnlyTheFirstBundleCountsAndCallsBeforeItOnlyWarn) {
  engine::LogCapture log;
  // Without a bundle the calls reach no agent even though one is set; the warnings carry the
  // arguments that were dropped.
  uploader.SetScreen("Home");
  uploader.SetUserProperty("coin", "10");
  EXPECT_TRUE(agent->calls.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MA] --- is Not Ready SetScreen: Home"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, " --- is Not Ready SetUserProperty: [coin][10] failed"));

  // The base URL is static configuration and has to be applied before Initialize, which hands it
  // to the agent in the init call.
  AnalyticsMavo::Apply({"https://collect.example", {}});
  bundle.firebaseId = "fid";
  bundle.enableSerialUpload = true;
  uploader.Initialize(bundle);
  AnalyticMavoInitBundle other = bundle;
  other.appId = "other";
  uploader.Initialize(other);
  // One init line with the first app id shows that the second bundle was ignored. The Firebase id,
  // the error-log switch and the serial-upload switch must reach the agent ahead of init.
  EXPECT_EQ(agent->calls, (std::vector<std::string>{"firebase fid", "errorlog off", "serial on",
                                                     "init app https://collect.example"}));
  EXPECT_EQ(uploader.GroupId(), "not_set");
  // Puts the static configuration back to its defaults, since it does not belong to the uploader
  // instance.
  AnalyticsMavo::Apply({});
}

TEST_F(AnalyticsMavoTest, EmptyArgumentsSendNothingAndAnEventWithoutParametersSendsAnEmptyText) {
  uploader.Initialize(bundle);
  // Drops what Initialize itself sent, so that the list below holds just the calls under test.
  agent->calls.clear();
  uploader.SetUserProperty("coin", "");
  uploader.SetScreen("");
  uploader.SetDeviceId("");
  // The IDFV has no agent call of its own; it travels as the user property "idfv".
  uploader.SetIDFV("v1");
  uploader.LogEvent("tutorial_begin", {}, 10);
  uploader.LogEvent("level_end", {{"level", int32_t{3}}, {"name", std::string("x")}}, 10);
  // Unlike the other setters here, this one passes an empty value on, hence the trailing
  // "appsflyer " in the expected list.
  uploader.SetAppsflyerId("");
  EXPECT_EQ(agent->calls, (std::vector<std::string>{"prop idfv=v1", "event tutorial_begin [] 10",
                                                     R"(event level_end [{"level":3,"name":"x"}] 10)", "appsflyer "}));
}

TEST_F(AnalyticsMavoTest, UploadFailuresAreReportedOnlyWhenFewWereUploadedAndAtMostFiveTimes) {
  uploader.Initialize(bundle);
  // The limit is a share of 60 percent uploaded: 60 of 100 is reported, 61 of 100 is not. The
  // first row has nothing uploaded and still stays silent, because 49 counted events are too few
  // to judge.
  const struct {
    int32_t total, uploaded;
    std::size_t reports;
  } cases[] = {{49, 0, 0}, {100, 70, 0}, {100, 61, 0}, {100, 60, 1}, {100, 50, 1}};
  for (const auto& c : cases) {
    // The number of reports already made lives in the instance, so each row needs a new one;
    // otherwise earlier rows would use up the limit of five.
    AnalyticsMavo::Reset();
    AnalyticsMavo& fresh = AnalyticsMavo::Instance();
    fresh.SetAgent(agent);
    fresh.Initialize(bundle);
    agent->total = c.total;
    agent->uploaded = c.uploaded;
    reports.clear();
    fresh.ReportWithCodeAndInfo(14, "upload failed");
    EXPECT_EQ(reports.size(), c.reports) << c.total << " counted, " << c.uploaded << " uploaded";
  }
  AnalyticsMavo& last = AnalyticsMavo::Instance();
  // The last row already made one report on this instance. Seven more attempts would give eight,
  // but the counter stops at five.
  for (int i = 0; i < 7; ++i) last.ReportWithCodeAndInfo(14, "upload failed");
  EXPECT_EQ(last.UploadFailureReports(), 5);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(Text(reports[0], "item_name"), "UPLOAD_FAIL");
  EXPECT_EQ(Text(reports[0], "country"), "FR");
  EXPECT_EQ(Text(reports[0], "exp"), "not_set");
  EXPECT_EQ(Text(reports[0], "err"), "upload failed");
  // An upload failure carries no category, which sets it apart from the audit and session reports.
  EXPECT_EQ(Text(reports[0], "item_category"), "<none>");
}

// Code 1004 produces a session report each time, while the audit goes along with it just once per
// interval. The first call therefore adds two reports and the next two calls one each, giving the
// four categories below.
TEST_F(AnalyticsMavoTest, TheAuditIsReportedAtMostOnceInFiveMinutes) {
  uploader.Initialize(bundle);
  agent->audit = R"({"queued":4,"serial_upload":false})";
  uploader.ReportWithCodeAndInfo(1004, "");
  uploader.ReportWithCodeAndInfo(1004, "");
  // Four minutes is still inside the interval, so the third call must not bring a second audit.
  engine.GetClock().SetFixed(engine.GetClock().UtcNow() + std::chrono::minutes(4));
  uploader.ReportWithCodeAndInfo(1004, "");
  std::vector<std::string> categories;
  for (const auto& report : reports) categories.push_back(Text(report, "item_category"));
  EXPECT_EQ(categories, (std::vector<std::string>{"analytics_audit", "session_active", "session_active", "session_active"}));
  // Fields of the agent's audit JSON become fields of the report, with whole numbers held as
  // int64_t.
  EXPECT_EQ(std::get<int64_t>(reports[0].at("queued")), 4);
  EXPECT_EQ(Text(reports[0], "item_name"), "ErrorCode:0");
  EXPECT_EQ(Text(reports[0], "err"), "Empty");
  // Two more minutes make six since the first audit, which is past the interval.
  engine.GetClock().SetFixed(engine.GetClock().UtcNow() + std::chrono::minutes(2));
  reports.clear();
  uploader.ReportWithCodeAndInfo(7, "");
  ASSERT_EQ(reports.size(), 1u) << "a code without a report still audits";
  EXPECT_EQ(Text(reports[0], "item_category"), "analytics_audit");
}

TEST_F(AnalyticsMavoTest, TheLibrarysMessagesBecomeReportsAndAnUnreadableOneIsNamedAsSuch) {
  uploader.Initialize(bundle);
  // With an empty audit text no audit report joins in, so each message below can be expected to
  // give exactly one report.
  agent->audit = "";
  uploader.EnableErrorLog(true);
  uploader.EnableErrorLog(true);
  EXPECT_EQ(AnalyticsMessenger::MsgCallback().Count(), 1u) << "registered once";
  ASSERT_NE(engine::FindObject(AnalyticsMessenger::ObjectName), nullptr);

  // Trimming has to come before cutting: the three spaces go first and 96 letters remain. Cutting
  // first would leave 93.
  const std::string longText = "   " + std::string(120, 'x');
  // The third message breaks off in the middle, yet its code 1004 is still recovered from the raw
  // text and picks the name. The fourth is valid JSON whose data is not an object, so no code is
  // found and the whole message becomes the error text.
  const struct {
    std::string raw;
    std::string itemName, err;
  } cases[] = {
      {R"({"action":"logger_error","data":{"code":1003,"msg":"dns"}})", "EVENT_LOOKUP", "dns"},
      {R"({"action":"logger_error","data":{"code":-1,"msg":")" + longText + R"("}})", "GAME_SIDE_ERROR",
       std::string(96, 'x')},
      {R"({"action":"logger_error","data":{"code":1004,"msg":"broken)", "EVENT_SESSION_ACTIVE", "JsonEX:\"broken"},
      {R"({"action":"logger_error","data":"nonsense"})", "GAME_SIDE_ERROR", R"(JsonEX:{"action":"logger_error","data":"nonsense"})"},
  };
  for (const auto& c : cases) {
    reports.clear();
    AnalyticsMessenger::MsgCallback().Invoke(c.raw);
    ASSERT_EQ(reports.size(), 1u) << c.raw;
    EXPECT_EQ(Text(reports[0], "item_name"), c.itemName);
    EXPECT_EQ(Text(reports[0], "err"), c.err);
  }
  // The counter runs on through the loop: the broken-off message and the one with text as data add
  // one each, the two readable ones nothing.
  EXPECT_EQ(exceptions, 2) << "the unreadable messages go to the exception handler";
  reports.clear();
  // A known code is not enough; a message with another action is ignored.
  AnalyticsMessenger::MsgCallback().Invoke(R"({"action":"other","data":{"code":1003,"msg":"x"}})");
  EXPECT_TRUE(reports.empty());
}

TEST_F(AnalyticsMavoTest, TheAndroidAgentQueuesInTheNativeLibrary) {
  // Leaves the scripted agent behind. No agent is set on the new instance, so Initialize has to
  // provide the real one.
  AnalyticsMavo::Reset();
  AnalyticsMavo& real = AnalyticsMavo::Instance();
  real.Initialize(bundle);
  real.LogEvent("level_end", {{"level", int32_t{2}}}, 10);
  real.SetUserProperty("coin", "12");
  // Must precede the read, so that both entries are in the queue under the data directory.
  platform::mavoanalytics::MavoAnalyticsLibrary::Flush();
  const auto queued = platform::mavoanalytics::UploadQueue::Read(dataDir.Path(), 10);
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].name, "level_end");
  EXPECT_EQ(queued[0].payload, R"({"level":2})");
  EXPECT_EQ(queued[1].payload, "12");
  // The user property is queued as an entry but does not count as an event, so two entries give a
  // total of one.
  EXPECT_EQ(real.Agent()->GetEventCountTotal(), 1);
  EXPECT_EQ(real.GetUniqueUid().size(), 36u);
  EXPECT_EQ(real.GetConstUid(), real.GetConstUid());
}

}  // namespace
}  // namespace mavo::sdk::framework
