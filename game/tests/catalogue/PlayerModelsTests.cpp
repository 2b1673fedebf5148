// [Catalogue] the player's picture models: the queue of coming levels and the use counts.
#include <gtest/gtest.h>

#include "engine/storage/Preferences.h"
#include "game/catalogue/PlayerFollowUpLevelModel.h"
#include "game/catalogue/PlayerUsePictureModel.h"
#include "game/foundation/LocalStorageKit.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Puts the two saved player models through their rules, one that remembers wins and picture uses
// and one that queues the coming levels. A test changes a model in memory and asks it questions,
// or writes raw JSON under the model's storage key and loads it. Comparing a model with what Load
// gives back shows that memory and store agree. Both models are saved under their own key.
class PlayerModelsTest : public testing::FoundationTest {};

PicConfig Pic(const std::string& id, int diff = 0) { return PicConfig{id, "g1", "", diff}; }

TEST_F(PlayerModelsTest, WinningLevelsKeepTheLastFiveAndSetsJoinTheirIds) {
  PlayerUsePictureModel model;
  // Seven wins go in, for levels 5 to 11. Five are held, so 5 and 6 must have dropped out.
  for (int level = 5; level <= 11; ++level) model.RecordPlayedLevel(level, "15_" + std::to_string(level) + "_x");
  std::vector<int> keys;
  for (const auto& [level, id] : model.prevPlayLevelDict) keys.push_back(level);
  EXPECT_EQ(keys, (std::vector<int>{7, 8, 9, 10, 11}));

  // A set won at one level takes one entry: its three ids joined by semicolons, with none at the
  // end.
  model.RecordPlayedSuperHardLevel(40, SuperHardLevelPicConfig{{Pic("a"), Pic("b"), Pic("c")}});
  EXPECT_EQ(model.prevPlayLevelDict.at(40), "a;b;c");
  EXPECT_EQ(PlayerUsePictureModel::Load(), model) << "every recorded win is saved at once";
}

TEST_F(PlayerModelsTest, UsesCountUnderTheDifferenceCountFromDiffOrTheIdsFirstDigits) {
  struct Case {
    PicConfig pic;
    int countedUnder;
  } cases[] = {{Pic("10_77_x", 0), 10}, {Pic("10_77_y", 15), 15}, {Pic("meadow", 0), 0}, {Pic("x7_3", 0), 7}};
  for (const auto& c : cases) {
    // A new model for each case, so the count of 2 comes from this case's two calls alone.
    PlayerUsePictureModel model;
    model.RecordUsePic(c.pic);
    model.RecordUsePic(c.pic);
    const auto* counts = model.GetDiffUseDict(c.countedUnder);
    ASSERT_NE(counts, nullptr) << c.pic.id;
    EXPECT_EQ(counts->at(c.pic.id), 2) << c.pic.id;
  }
}

TEST_F(PlayerModelsTest, UseCountsSurviveTheStoreAndClearing) {
  PlayerUsePictureModel model;
  // Each picture of a set is counted under its own difference count, here 5 and 10.
  model.RecordUsePic(HardLevelPicConfig{{Pic("5_1_a", 5), Pic("10_2_b", 10)}});
  model.RecordPlayedLevel(12, "15_3_c");
  model.Save();
  engine::Preferences::Instance().Reset(dir.Path());  // a restart reads the saved file
  PlayerUsePictureModel back = PlayerUsePictureModel::Load();
  EXPECT_EQ(back, model);
  EXPECT_EQ(back.GetPlayerPlayedLevelArrName(), "15_3_c;");
  back.ClearUseDict();
  // A missing dictionary and an empty one both mean that no use is counted.
  EXPECT_TRUE(back.GetDiffUseDict(5) == nullptr || back.GetDiffUseDict(5)->empty());
}

TEST_F(PlayerModelsTest, AStoredTextThatIsNotTheModelGivesANewOne) {
  // The key "x" is no level number, which spoils the whole text: Load gives a default model, not a
  // partly filled one.
  LocalStorageKit::SetData(PrefKeys::PlayerUsePictureModel, std::string(R"({"prevPlayLevelDict": {"x": "a"}})"));
  EXPECT_EQ(PlayerUsePictureModel::Load(), PlayerUsePictureModel{});
}

TEST_F(PlayerModelsTest, TheQueueGivesItsDiagnosticTextAndRemovesRepeatedPictures) {
  PlayerFollowUpLevelModel queue;
  queue.normal_levels = {Pic("a"), Pic("b"), Pic("a")};
  queue.hard_levels = {HardLevelPicConfig{{Pic("c"), Pic("d")}}};
  queue.super_hard_levels = {SuperHardLevelPicConfig{{Pic("e"), Pic("f"), Pic("g")}}};
  // The order is normal, hard, then super hard levels, and a semicolon follows every id, the last
  // one too.
  EXPECT_EQ(queue.GetPlayerNextLevelArrName(), "a;b;a;c;d;e;f;g;");
  EXPECT_FALSE(queue.CheckRemoveSameLevel(Pic("z")));
  // One call takes out both copies of "a" and leaves "b" alone.
  EXPECT_TRUE(queue.CheckRemoveSameLevel(Pic("a")));
  ASSERT_EQ(queue.normal_levels.size(), 1u);
  EXPECT_EQ(queue.normal_levels[0].id, "b");
  EXPECT_EQ(queue.GetHardLevelDatas().size(), 2u);
  queue.CompleteHardLevel();
  // With the only hard level completed, asking for one throws, while the super hard query below
  // answers with an empty result.
  EXPECT_THROW(queue.GetHardLevelDatas(), std::out_of_range);
  ASSERT_TRUE(queue.GetSuperHardLevelDatas());
  queue.CompleteSuperHardLevel();
  EXPECT_FALSE(queue.GetSuperHardLevelDatas());
  queue.CompleteSuperHardLevel();  // nothing to remove
}

TEST_F(PlayerModelsTest, TheQueueReloadsWithItsPicturesAndWithoutLibraryKeys) {
  // The first picture carries keys that the model does not hold, such as median and time. They are
  // passed over on loading, so they cannot come back when the queue is saved.
  LocalStorageKit::SetData(PrefKeys::PlayerFollowUpLevelModel, std::string(R"({"normal_levels": [
      {"id": "15_1_a", "a_g": "9", "i_g": "8", "diff": 15, "median": 3.5, "time": 7, "rate_score": 2}],
      "hard_levels": [{"pics": [{"id": "5_1_b", "diff": 5}, {"id": "10_1_c", "diff": 10}]}],
      "super_hard_levels": []})"));
  PlayerFollowUpLevelModel queue = PlayerFollowUpLevelModel::Load();
  ASSERT_EQ(queue.NormalLevelCount(), 1);
  EXPECT_EQ(queue.normal_levels[0], (PicConfig{"15_1_a", "9", "8", 15}));
  EXPECT_EQ(queue.HardLevelCount(), 1);
  queue.Save();
  EXPECT_EQ(PlayerFollowUpLevelModel::Load(), queue);
  EXPECT_EQ(queue.ToJson().find("median"), std::string::npos);
}

TEST_F(PlayerModelsTest, AnEmptyOrNullHeadedQueueIsRefilledBeforeItsHeadIsGiven) {
  PlayerFollowUpLevelModel queue;
  int refills = 0;
  auto refill = [&] {
    ++refills;
    queue.normal_levels = {Pic("15_9_z")};
  };
  EXPECT_EQ(queue.GetNormalPicConfig(refill)->id, "15_9_z");
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(queue.GetNormalPicConfig(refill)->id, "15_9_z");
  EXPECT_EQ(refills, 1) << "a queue with a head is not refilled";

  // The list is not empty, but its head is null. That alone calls for a refill, which replaces "b"
  // as well.
  LocalStorageKit::SetData(PrefKeys::PlayerFollowUpLevelModel, std::string(R"({"normal_levels": [null, {"id": "b"}]})"));
  queue = PlayerFollowUpLevelModel::Load();
  EXPECT_EQ(queue.GetNormalPicConfig(refill)->id, "15_9_z");
  EXPECT_EQ(refills, 2);
  EXPECT_FALSE(PlayerFollowUpLevelModel{}.GetNormalPicConfig([] {})) << "a refill that finds nothing gives none";
}

}  // namespace
}  // namespace game
