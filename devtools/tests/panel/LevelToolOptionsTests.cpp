// The options of levels, pictures, the review tool and age signals: the age-signal reports, the
// provider each test leaves behind, and the small readings the options make.
#include "devtools/panel/LevelToolOptions.h"

#include <gtest/gtest.h>

#include "devtools/panel/SROptions.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "engine/device/DeviceSettings.h"
#include "framework/core/consent/ConsentManager.h"
#include "game/tests/FoundationFixture.h"

namespace devtools::panel {
namespace {

namespace fw = mavo::sdk::framework;

TEST(LevelToolOptionsAgeSignals, RawStatusesAndReports) {
  const std::pair<fw::AgeSignalsStatus, std::optional<int>> raws[] = {
      {fw::AgeSignalsStatus::Verified, 0}, {fw::AgeSignalsStatus::Supervised, 1},
      {fw::AgeSignalsStatus::SupervisedApprovalPending, 2}, {fw::AgeSignalsStatus::SupervisedApprovalDenied, 3},
      {fw::AgeSignalsStatus::Unknown, 4}, {fw::AgeSignalsStatus::Declared, 5},
      {fw::AgeSignalsStatus::Unsupported, std::nullopt}};
  for (const auto& [status, raw] : raws) EXPECT_EQ(ToRawUserStatus(status), raw) << static_cast<int>(status);

  fw::AgeSignalsResult supervised;
  supervised.Status = fw::AgeSignalsStatus::Supervised;
  supervised.AgeLower = 13;
  supervised.AgeUpper = 17;
  supervised.InstallId = "i";
  supervised.MostRecentApprovalDateUtc = 1767000810123;  // 2025-12-29T09:33:30.123Z
  EXPECT_EQ(AgeSignalsReport(supervised, 1),
            "userStatus: 1\nageLower: 13\nageUpper: 17\ninstallId: i\n"
            "mostRecentApprovalDateUtc: 2025-12-29T09:33:30.1230000Z\nstatus: Supervised");

  fw::AgeSignalsResult network = fw::AgeSignalsResult::Failed(fw::AgeSignalsErrorCode::NetworkError, "network error");
  network.InstallId = "ignored";
  EXPECT_EQ(AgeSignalsReport(network, 3), "网络错误\nnetwork error");

  // A real answer of an unsupported store: no user status and no status line.
  EXPECT_EQ(AgeSignalsReport(fw::AgeSignalsResult::Unsupported("u"), std::nullopt), "errorCode: Unsupported\nerrorMessage: u");
  fw::AgeSignalsResult nothing;
  nothing.Status = fw::AgeSignalsStatus::Unsupported;
  EXPECT_EQ(AgeSignalsReport(nothing, std::nullopt), "no age signals data");
}

TEST(LevelToolOptionsReview, TheFirstRunOfDigitsNamesTheLibrary) {
  const std::pair<const char*, int> cases[] = {{"12_345_x", 12}, {"x7y8", 7}, {"abc", 0}, {"", 0}, {"99999999999_1", 0}};
  for (const auto& [id, number] : cases) EXPECT_EQ(FirstNumberIn(id), number) << id;
}

class LevelToolOptionsTest : public game::testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    SROptions::OnStartup();
    RegisterLevelToolOptions();
    RegisterLevelToolOptions();  // once only
    ShowMessageForTesting = [this](const std::string& text) { messages.push_back(text); };
  }
  OptionEntry Option(const std::string& member) {
    for (OptionEntry& entry : SROptions::Current()->Options())
      if (entry.member == member) return entry;
    ADD_FAILURE() << member;
    return {};
  }
  void Press(const std::string& member) {
    messages.clear();
    Option(member).action();
    for (int i = 0; i < 30 && messages.empty(); ++i) engine.Step(1.0f / 60);
    ASSERT_EQ(messages.size(), 1u) << member;
  }
  template <class T>
  T Run(engine::Task<T> task) {
    for (int i = 0; i < 30 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsCompleted());
    if constexpr (!std::is_void_v<T>) return task.Result();
  }
  std::vector<std::string> messages;
};

TEST_F(LevelToolOptionsTest, EachAgeSignalTestShowsItsReportAndLeavesTheRealProvider) {
  Run(fw::ConsentManager::Instance().Initialize());
  ASSERT_TRUE(engine::DeviceSettings::Apply("play-age-signals", "supervised:13-15"));
  EXPECT_EQ(Option("AllAchievementInc").displayName, "所有成就+1，不要狂点");
  EXPECT_EQ(Option("EnterAcceptanceView").category, "关卡验收");

  Press("GetAgeSignalTest");
  const std::string& report = messages.front();
  EXPECT_EQ(report.rfind("userStatus: 0\ninstallId: fake_install_id\nmostRecentApprovalDateUtc: ", 0), 0u) << report;
  EXPECT_NE(report.find("\nstatus: Verified"), std::string::npos) << report;
  for (const char* absent : {"ageLower", "ageUpper", "errorCode", "errorMessage"})
    EXPECT_EQ(report.find(absent), std::string::npos) << absent;
  // The game's next consent check asks the store again.
  const fw::AgeSignalsResult real = Run(fw::ConsentManager::Instance().RequestAgeSignals());
  EXPECT_EQ(real.Status, fw::AgeSignalsStatus::Supervised);
  EXPECT_EQ(real.AgeLower, 13);

  Press("GetAgeSignalTestNetworkError");
  EXPECT_EQ(messages.front(), "网络错误\nnetwork error");
  Press("GetAgeSignalTestUnknown");
  EXPECT_EQ(messages.front().rfind("userStatus: 4\n", 0), 0u);
  EXPECT_NE(messages.front().find("\nstatus: Unknown"), std::string::npos);
  Press("GetAgeSignal");
  EXPECT_EQ(messages.front().rfind("userStatus: 1\nageLower: 13\nageUpper: 15", 0), 0u) << messages.front();
}

TEST_F(LevelToolOptionsTest, TheReviewIdIsKeptAndAnEmptyOneOpensNothing) {
  Option("AcceptanceLevelId").set(std::string("15_300_sunset"));
  EXPECT_EQ(std::get<std::string>(Option("AcceptanceLevelId").get()), "15_300_sunset");
  Option("AcceptanceLevelId").set(std::string());
  Option("OpenAcceptanceLevel").action();
  EXPECT_EQ(review::FirebaseServerHelper::Instance().AllAcceptanceLevelDatas(), nullptr);
  EXPECT_EQ(std::get<std::string>(Option("GetPoolStr").get()), "类型:none, 评分:0, 关卡数量:0");
}

}  // namespace
}  // namespace devtools::panel
