// [Catalogue] the picture pool's rotation through its phases and the quick-pick stack.
#include <gtest/gtest.h>

#include "engine/storage/Preferences.h"
#include "game/catalogue/PlayerNotUsedPicturePoolModel.h"
#include "game/catalogue/PlayerNotUsedPictureStackModel.h"
#include "game/tests/catalogue/LibraryFixture.h"

namespace game {
namespace {

// Follows pictures from the library into the saved pool and on to the stack that levels are picked
// from. A test packages pictures by difference count, loads the player models and the ignore list,
// and only then starts the stack or advances a pool by hand. Removing pictures draws the stack
// down, and it is topped up from the pool. Once both are empty, the pool moves to its next phase.
// Stack and pool are read back from the store to show that memory and saved state agree.
class PictureStackTest : public testing::LibraryTest {
 protected:
  void StartLibrary() {
    Library().LoadPlayerModels();
    LoadIgnore();
    auto starting = Library().InitPlayerPictureStack();
    ASSERT_TRUE(Await(starting));
  }
  // Dereferences the library's stack, so StartLibrary has to finish first.
  PlayerNotUsedPictureStackModel& Stack() { return *Library().PlayerNotUsedPictureStackModel(); }
  // Reads the saved stack, not the live one, so comparing the two shows whether a change reached
  // the store.
  static std::vector<std::string> StoredStackIds() {
    return testing::LibraryTest::Ids(PlayerNotUsedPictureStackModel::Load()->Pics());
  }
};

TEST_F(PictureStackTest, ANewPlayerGetsTheFirst400And101MoveFromThePoolHeadWhenAStackOf299Remains) {
  const auto library = Pics(15, 1000);
  Package(15, library);
  StartLibrary();
  ASSERT_EQ(Stack().Count(), 400);
  EXPECT_EQ(Stack().poolType, PicturePoolType::diff15);
  // Of 1000 pictures the first 400 fill the stack in library order, and the other 600 stay in the
  // pool.
  EXPECT_EQ(Ids(Stack().Pics()), Ids({library.begin(), library.begin() + 400}));
  auto pool = PlayerNotUsedPicturePoolModel::Load();
  EXPECT_EQ(pool.poolType, PicturePoolType::diff15);
  EXPECT_EQ(pool.score, 0);
  EXPECT_EQ(Ids(pool.pics), Ids({library.begin() + 400, library.end()}));

  // 100 removals bring the stack from 400 to exactly 300, which is still enough to leave the pool
  // alone.
  for (int i = 0; i < 100; ++i) Stack().RemovePic(library[static_cast<std::size_t>(i)].id);
  EXPECT_EQ(Stack().Count(), 300);
  EXPECT_EQ(PlayerNotUsedPicturePoolModel::Load().pics.size(), 600u) << "no top-up at 300";
  EXPECT_EQ(StoredStackIds(), Ids(Stack().Pics())) << "every removal is saved, so none comes back after a restart";

  // This removal leaves 299, so 101 pictures move over to make 400 again. They are library[400] to
  // library[500], which leaves library[501] at the head of a pool of 600 - 101 = 499.
  Stack().RemovePic(library[100].id);
  EXPECT_EQ(Stack().Count(), 400);
  EXPECT_EQ(Ids(Stack().Pics()).back(), library[500].id);
  EXPECT_EQ(Ids(PlayerNotUsedPicturePoolModel::Load().pics).front(), library[501].id);
  EXPECT_EQ(PlayerNotUsedPicturePoolModel::Load().pics.size(), 499u);
  EXPECT_EQ(StoredStackIds(), Ids(Stack().Pics()));
  Stack().RemovePic("15_99999_absent");
  EXPECT_EQ(Stack().Count(), 400);
}

TEST_F(PictureStackTest, ThePoolRotatesThroughItsPhasesLeavingUsedAndIgnoredPictures) {
  Package(15, Pics(15, 2));
  std::vector<DifferenceLibraryPic> tens;
  // Scores 1, 2 and 3 have a phase each. The pictures of score 7 belong to none and must not turn
  // up in any list below.
  for (int score : {1, 2, 3, 7}) {
    auto some = Pics(10, 2, score, "s" + std::to_string(score));
    tens.insert(tens.end(), some.begin(), some.end());
  }
  Package(10, tens);
  // Each count from 5 to 9 gets one picture of score 3 and one of score 1, so the phase for score
  // 2 finds nothing.
  for (int diff = 5; diff <= 9; ++diff) {
    auto mid = Pics(diff, 1, 3, "s3");
    auto low = Pics(diff, 1, 1, "s1");
    mid.insert(mid.end(), low.begin(), low.end());
    Package(diff, mid);
  }
  PackageIgnore(IgnoreText({{"tag", "10_0_s2"}}));
  Library().LoadPlayerModels();
  LoadIgnore();
  // These two uses keep 15_0_p and 10_1_s3 out of the first round. Both return in the last two
  // phases, after the rotation has started again.
  Library().PlayerUsePictureModel()->RecordUsePic(PicConfig{"15_0_p", "", "", 15});
  Library().PlayerUsePictureModel()->RecordUsePic(PicConfig{"10_1_s3", "", "", 10});

  struct Phase {
    PicturePoolType type;
    int score;
    std::vector<std::string> ids;  // sorted
  } phases[] = {
      {PicturePoolType::diff15, 0, {"15_1_p"}},
      {PicturePoolType::diff10, 3, {"10_0_s3"}},
      {PicturePoolType::diff10, 2, {"10_1_s2"}},
      {PicturePoolType::diff10, 1, {"10_0_s1", "10_1_s1"}},
      {PicturePoolType::diff5To9, 3, {"5_0_s3", "6_0_s3", "7_0_s3", "8_0_s3", "9_0_s3"}},
      {PicturePoolType::diff5To9, 2, {}},
      {PicturePoolType::diff5To9, 1, {"5_0_s1", "6_0_s1", "7_0_s1", "8_0_s1", "9_0_s1"}},
      {PicturePoolType::diff15, 0, {"15_0_p", "15_1_p"}},
      {PicturePoolType::diff10, 3, {"10_0_s3", "10_1_s3"}},
  };
  PlayerNotUsedPicturePoolModel pool;
  for (const auto& phase : phases) {
    // An empty pool is what makes InitModel go on to the next phase. The pool object is kept
    // through the loop because its type and score say where the rotation stands.
    pool.pics.clear();
    auto next = pool.InitModel();
    ASSERT_TRUE(Await(next));
    auto ids = Ids(pool.pics);
    // Sorted because the order within a phase is not part of this check.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(pool.poolType, phase.type);
    EXPECT_EQ(pool.score, phase.score);
    EXPECT_EQ(ids, phase.ids) << "phase " << static_cast<int>(phase.type) << "/" << phase.score;
  }
  EXPECT_EQ(pool.ignoreList, (std::vector<std::string>{"10_0_s2"})) << "any entry type leaves the pool";
  EXPECT_TRUE(Library().PlayerUsePictureModel()->GetDiffUseDict(15)->empty()) << "the rotation restart clears uses";
}

TEST_F(PictureStackTest, TheStackStaysUniqueAndRandomPhasesDrawFromTheWholePool) {
  PlayerNotUsedPicturePoolModel pool;
  pool.poolType = PicturePoolType::diff10;
  pool.pics = Pics(10, 3);
  // Four entries but three different pictures: the second copy must not reach the stack.
  pool.pics.push_back(pool.pics[0]);
  auto stack = std::make_shared<PlayerNotUsedPictureStackModel>();
  stack->poolType = PicturePoolType::diff10;
  stack->Select(pool);
  EXPECT_TRUE(pool.pics.empty()) << "a repeated picture leaves the pool without entering the stack twice";
  auto ids = Ids(stack->Pics());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, Ids(Pics(10, 3)));
}

TEST_F(PictureStackTest, AnEmptiedStackRefillsFromTheNextPhase) {
  Package(15, Pics(15, 1));
  Package(10, Pics(10, 5, 3));
  StartLibrary();
  ASSERT_EQ(Stack().Count(), 1);
  // This takes the last picture while the pool is empty too. The refill is not done when RemovePic
  // returns, so the stack is empty for now.
  Stack().RemovePic("15_0_p");
  EXPECT_TRUE(Stack().IsEmptyPool());
  // Workers and frames take turns until the refill arrives. The limit of 20 rounds makes a missing
  // refill fail the checks below instead of hanging the test.
  for (int i = 0; i < 20 && Stack().IsEmptyPool(); ++i) {
    engine.DrainWorkers();
    engine.Step(1.0f / 60);
  }
  EXPECT_EQ(Stack().poolType, PicturePoolType::diff10);
  EXPECT_EQ(Stack().Count(), 5);
  EXPECT_EQ(PlayerNotUsedPictureStackModel::Load()->Count(), 5);
  // All five pictures of the new phase fit into the stack, so nothing is left in the saved pool.
  EXPECT_TRUE(PlayerNotUsedPicturePoolModel::Load().IsEmptyPool());
}

}  // namespace
}  // namespace game
