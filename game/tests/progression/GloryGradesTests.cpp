// [GlorySystem] glory grades: the rows of levels in and beyond the table, the cap at the highest
// playable level, badge pictures, grade names and the grade-up.
#include <gtest/gtest.h>

#include <string>

#include "game/foundation/ILTranslate.h"
#include "game/integration/Analytics.h"
#include "game/progression/GloryConfig.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Checks how a player level becomes a glory grade, first on a bare GloryConfig and then through
// GlorySystem with the player's own level. The config tests need no player, while the system tests
// set the level with PlayerAt and read the grade that the player currently holds. SetUp installs a
// new shared config and restarts analytics, so the event list starts empty and can be compared as
// a whole. TearDown puts the language back because one test changes it.
class GloryGradesTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    GloryConfig::SetInstance(std::make_shared<GloryConfig>());
    Analytics::Reset();
    Analytics::InitAnalytics();
  }
  void TearDown() override {
    ILTranslate::ChangeLanguage(ILLanguage::English);
    Analytics::Reset();
    FoundationTest::TearDown();
  }
  static void PlayerAt(int level) { UserInfoManager::Instance().Data().SetPlayerLevel(level, false); }
};

TEST_F(GloryGradesTest, LevelsMapToTableRowsThenToHundredLevelBands) {
  const GloryConfig config;
  struct Case {
    int level, grade, start, end;
  };
  // A row excludes its start level and includes its end: 10 is in grade 1, 11 in grade 2. The
  // table ends at level 300; beyond it the grade is the level divided by 100, rounded up, plus 5.
  // So 301 gives 4 + 5 = 9, and 99999 gives 1000 + 5 = 1005. Level 0 lies in no table row and
  // takes the same path: 0 + 5 = 5, with the band from -100 to 0.
  for (const Case& c : {Case{1, 1, 0, 10}, {10, 1, 0, 10}, {11, 2, 10, 30}, {300, 8, 200, 300}, {301, 9, 300, 400},
                        {400, 9, 300, 400}, {401, 10, 400, 500}, {0, 5, -100, 0}, {99999, 1005, 99900, 100000}}) {
    const GloryGradeConfig row = config.GetGradeConfig(c.level);
    EXPECT_EQ(row.grade, c.grade) << "level " << c.level;
    EXPECT_EQ(row.start_level, c.start) << "level " << c.level;
    EXPECT_EQ(row.end_level, c.end) << "level " << c.level;
  }
  EXPECT_EQ(config.GetGradeConfigByGrade(9).reward_level_list, (std::vector<int>{325, 350, 375, 400}));
  EXPECT_EQ(config.GetGradeConfigByGrade(3).end_level, 50);
}

TEST_F(GloryGradesTest, BadgePicturesFollowTheIconLevels) {
  const GloryConfig config;
  // The upper limits are inclusive: 50 still has picture 1 and 51 has picture 2. Level 0 gets
  // picture 14, the same as level 12001, and not the first one.
  for (auto [level, index] : {std::pair{1, 1}, {50, 1}, {51, 2}, {150, 2}, {151, 3}, {300, 3}, {12001, 14}, {0, 14}})
    EXPECT_EQ(config.GetGradeIconIndex(level), index) << "level " << level;
}

TEST_F(GloryGradesTest, GradeNamesCountOnPastGrade125ByLanguage) {
  GloryGradeConfig row;
  row.grade = 1;
  EXPECT_EQ(row.GetGradeName(), ILTranslate::Translate("glory/glory_1"));
  EXPECT_FALSE(row.GetGradeName().empty());
  row.grade = 126;
  // In English grade 126 shows a 1 but not 126, which fits a count that starts again after 125
  // (126 - 125 = 1). Japanese shows the full number.
  EXPECT_NE(row.GetGradeName().find('1'), std::string::npos);
  EXPECT_EQ(row.GetGradeName().find("126"), std::string::npos);
  ILTranslate::ChangeLanguage(ILLanguage::Japanese);
  EXPECT_NE(row.GetGradeName().find("126"), std::string::npos);
}

TEST_F(GloryGradesTest, TheMaximumGradeCapsTheCurrentGradeAndStopsGradeUps) {
  EXPECT_EQ(GlorySystem::MaxGradeConfig().grade, 1005);
  EXPECT_EQ(GlorySystem::GetGradeConfig(200000, true).grade, 1005);
  // The flag turns the cap on: grade 2000 becomes 1005 with it and stays 2000 without it.
  EXPECT_EQ(GlorySystem::GetGradeConfigByGrade(2000, true).grade, 1005);
  EXPECT_EQ(GlorySystem::GetGradeConfigByGrade(2000, false).grade, 2000);

  PlayerAt(200000);
  EXPECT_EQ(GlorySystem::CurrentPlayerGradeConfig().grade, 1005);
  // At the cap the call reports false and sends no events, so a refused grade-up is not announced.
  EXPECT_FALSE(GlorySystem::IncreasePlayerGrade());
  EXPECT_TRUE(Analytics::Events().empty());
}

TEST_F(GloryGradesTest, AGradeUpFollowsTheLevelAndIsAnnounced) {
  PlayerAt(10);
  EXPECT_EQ(GlorySystem::CurrentPlayerGradeConfig().grade, 1);
  PlayerAt(11);
  // The held grade moves only on a grade-up.
  EXPECT_EQ(GlorySystem::CurrentPlayerGradeConfig().grade, 1);
  EXPECT_TRUE(GlorySystem::IncreasePlayerGrade());
  EXPECT_EQ(GlorySystem::CurrentPlayerGradeConfig().grade, 2);
  EXPECT_EQ(Analytics::Events(), (std::vector<std::string>{"level_up", "unlock_achievement"}));
  // The reports are read by position, so this relies on the order checked just above. Both carry
  // the new grade, 2, and not the player level, 11.
  EXPECT_EQ(Analytics::ParameterOf(Analytics::EventReports()[0], "level"), "2");
  EXPECT_EQ(Analytics::ParameterOf(Analytics::EventReports()[1], "achievement_id"), "2");
  EXPECT_EQ(Analytics::UserProperties().back(), (std::pair<std::string, std::string>{"grade", "2"}));
}

}  // namespace
}  // namespace game
