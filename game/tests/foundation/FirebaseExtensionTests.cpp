/*
 * Follows exceptions, messages, keys, the signed-in user and the installation token through the
 * crash reporting wrapper to the platform services behind it. Enable is the turning point of most
 * tests: exceptions logged earlier are held up to a limit and delivered by Enable, while earlier
 * messages and keys are lost. Results are read in two places, the captured engine log and the
 * Crashlytics object.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/foundation/FirebaseExtension.h"
#include "platform/crashlytics/Crashlytics.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/installations/FirebaseInstallations.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::LogLevel;
using platform::firebase::FirebaseInstallations;

class FirebaseExtensionTest : public testing::FoundationTest {
 protected:
  engine::LogCapture log;
  platform::firebase::Crashlytics& crash = platform::firebase::Crashlytics::Instance();

  // Adds the comparison result, 0 or 1, for every captured line, so it counts error lines since
  // the last Clear.
  int ErrorLines() const {
    int count = 0;
    for (const auto& line : log.Lines()) count += line.level == LogLevel::Error;
    return count;
  }
};

TEST_F(FirebaseExtensionTest, AReportWritesItsLinesAndOneReport) {
  FirebaseExtension::Enable();
  FirebaseExtension::LogException(std::runtime_error("first"));
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "std::runtime_error: first"));
  EXPECT_TRUE(crash.LogLines().empty());
  EXPECT_EQ(crash.DeliveredReports().size(), 1u);

  log.Clear();
  // This form takes an exception_ptr, and the checks below show that type and message are still
  // recovered from it.
  FirebaseExtension::LogException(std::make_exception_ptr(std::logic_error("second")), "while loading");
  // The extra text costs an error line of its own: 2 here against 1 for the report without it.
  EXPECT_EQ(ErrorLines(), 2);
  EXPECT_EQ(crash.LogLines(), std::vector<std::string>{"while loading"});
  auto reports = crash.DeliveredReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].type, "std::logic_error");
  EXPECT_EQ(reports[1].message, "second");
  // The file accumulates, so it holds both reports and not just the latest.
  EXPECT_EQ(platform::firebase::Crashlytics::ReadReportFile(crash.ReportFilePath()).size(), 2u);
}

TEST_F(FirebaseExtensionTest, ReportsBeforeEnableAreHeldThenDeliveredInOrder) {
  FirebaseExtension::LogException(std::runtime_error("a"));
  FirebaseExtension::LogException(std::runtime_error("b"), "extra");
  EXPECT_EQ(FirebaseExtension::PendingCount(), 2u);
  // Holding a report is silent; its log lines are not written at this point either.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(crash.DeliveredReports().empty());

  FirebaseExtension::Enable();
  EXPECT_EQ(FirebaseExtension::PendingCount(), 0u);
  auto reports = crash.DeliveredReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message, "a");
  EXPECT_EQ(reports[1].message, "b");
  // The extra text stays tied to the report it came with, even though it was held.
  EXPECT_EQ(reports[1].logs, std::vector<std::string>{"extra"});
}

TEST_F(FirebaseExtensionTest, TheHeldListKeepsTheNewestReports) {
  // Logs six reports more than fit. Numbers 0 to 5 are pushed out, so the oldest one delivered
  // carries the message "6".
  for (std::size_t i = 0; i < FirebaseExtension::kMaxPendingReports + 6; ++i)
    FirebaseExtension::LogException(std::runtime_error(std::to_string(i)));
  EXPECT_EQ(FirebaseExtension::PendingCount(), FirebaseExtension::kMaxPendingReports);
  EXPECT_EQ(FirebaseExtension::DroppedCount(), 6u);
  FirebaseExtension::Enable();
  auto reports = crash.DeliveredReports();
  ASSERT_EQ(reports.size(), FirebaseExtension::kMaxPendingReports);
  EXPECT_EQ(reports.front().message, "6");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "6 reports made before Enable were dropped"));
}

TEST_F(FirebaseExtensionTest, MessagesAndKeysBeforeEnableAreDropped) {
  // Unlike exceptions, these two calls are not queued, so Enable has nothing to replay.
  FirebaseExtension::LogMessage("early");
  FirebaseExtension::SetCustomData("early", "1");
  FirebaseExtension::Enable();
  EXPECT_TRUE(crash.LogLines().empty());
  EXPECT_TRUE(crash.CustomKeys().empty());
  FirebaseExtension::LogMessage("late");
  FirebaseExtension::InitCrashlytics(12, 340);
  EXPECT_EQ(crash.LogLines(), std::vector<std::string>{"late"});
  // The first argument, 12, ends up under "level" and the second, 340, under "coin". A std::map
  // sorts by key, hence "coin" first.
  EXPECT_EQ(crash.CustomKeys(), (std::map<std::string, std::string>{{"coin", "340"}, {"level", "12"}}));
  EXPECT_TRUE(crash.UncaughtExceptionsFatal());
}

TEST_F(FirebaseExtensionTest, TheAuthUserIsFoundOnlyWhileOnAndThenRemembered) {
  auto& auth = platform::firebase::FirebaseAuth::Instance();
  auth.SignIn("user-1");
  // A user is signed in, but the lookup gives nothing before Enable.
  EXPECT_FALSE(FirebaseExtension::CurrentAuthUserID());
  FirebaseExtension::Enable();
  auth.SignOut();
  // An empty answer is not remembered; otherwise the sign-in below would go unseen.
  EXPECT_FALSE(FirebaseExtension::CurrentAuthUserID());
  auth.SignIn("user-2");
  EXPECT_EQ(FirebaseExtension::CurrentAuthUserID(), "user-2");
  auth.SignIn("user-3");
  // The first id found is kept, so a later change of user does not show.
  EXPECT_EQ(FirebaseExtension::CurrentAuthUserID(), "user-2");
}

TEST_F(FirebaseExtensionTest, TheInstallationTokenReachesTheMainThreadAndNoLog) {
  auto& installations = FirebaseInstallations::Instance();
  installations.SetToken("token-secret-123");
  bool called = false;
  bool onMain = false;
  FirebaseExtension::InitFirebaseABID([&] {
    called = true;
    onMain = engine.IsMainThread();
  });
  // Finishes the background part only. The callback is still waiting for the main thread, which
  // Settle then runs.
  engine.DrainWorkers();
  EXPECT_FALSE(called);
  engine.Settle();
  EXPECT_TRUE(called);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(FirebaseExtension::FirebaseABTestID(), "token-secret-123");
  EXPECT_FALSE(log.Contains("token-secret-123"));

  // A failed or cancelled request must neither call back nor overwrite the token obtained earlier.
  for (auto outcome : {FirebaseInstallations::Outcome::Fail, FirebaseInstallations::Outcome::Cancel}) {
    installations.SetNextOutcome(outcome);
    installations.SetToken("other");
    called = false;
    FirebaseExtension::InitFirebaseABID([&] { called = true; });
    engine.Settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(FirebaseExtension::FirebaseABTestID(), "token-secret-123");
  }
}

}  // namespace
}  // namespace game
