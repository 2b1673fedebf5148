// [Catalogue] the picture library's start-up, the pictures of a level and the queue top-up.
#include <gtest/gtest.h>

#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PlayerNotUsedPictureStackModel.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/StorageTool.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/catalogue/LibraryFixture.h"

namespace game {
namespace {

// Starts the picture library on small packaged lists and follows its pictures from the stack of
// unused ones into the queue of coming levels. StartAtLevel sets the player's level and then waits
// for the initialisation, because that level decides whether the queue is filled at once.
// ExpectQueueFilledAndCounted then holds the queue against the use counts, the stack and the saved
// record. The tests go on to change levels, complete them, report remote fetches and pick pictures
// by hand, all on the same shared library.
class LibraryQueueTest : public testing::LibraryTest {
 protected:
  // The lists must be deep enough that no pick runs dry: the developer-pick test alone takes seven
  // more pictures after the start has filled the queue, and expects the stack to shrink by exactly
  // that many.
  void SetUp() override {
    LibraryTest::SetUp();
    Package(15, Pics(15, 12, 3, "lib"));
    for (int diff : {5, 6, 7, 8, 9, 10}) Package(diff, Pics(diff, 4, 3, "lib"));
  }
  void StartAtLevel(int level) {
    // The level has to be in place before the initialisation: at level 7 the queue is full once
    // that ends, at level 1 it stays empty until the level changes.
    UserInfoManager::Instance().Data().SetPlayerLevel(level, false);
    auto init = Library().InitializeLibrary();
    ASSERT_TRUE(Await(init));
    ASSERT_TRUE(Library().IsInitLibrary());
  }
  // Every queued picture is counted used once and has left the stack.
  void ExpectQueueFilledAndCounted() {
    auto* queue = Library().PlayerFollowUpLevelModel();
    // A failed ASSERT leaves only this helper, so the pointer is not used below, but the calling
    // test runs on.
    ASSERT_NE(queue, nullptr);
    // Hard and super hard entries are sets of pictures, so these two numbers count sets; the
    // flattened list below holds every picture of each set.
    EXPECT_EQ(queue->NormalLevelCount(), 3);
    EXPECT_EQ(queue->HardLevelCount(), 1);
    EXPECT_EQ(queue->SuperHardLevelCount(), 1);
    std::vector<PicConfig> all = queue->normal_levels;
    for (const auto& set : queue->hard_levels) all.insert(all.end(), set.pics.begin(), set.pics.end());
    for (const auto& set : queue->super_hard_levels) all.insert(all.end(), set.pics.begin(), set.pics.end());
    const auto* uses = Library().PlayerUsePictureModel();
    for (const auto& pic : all) {
      // Use counts are kept in one table per difference count, and a count without a table gives
      // null.
      const auto* counts = uses->GetDiffUseDict(PlayerUsePictureModel::DiffCountOf(pic));
      ASSERT_NE(counts, nullptr) << pic.id;
      // This asks whether the id has an entry in the table; the number of uses stored there is not
      // compared.
      EXPECT_GE(counts->count(pic.id), 1u) << pic.id << " not counted";
      EXPECT_FALSE(Library().PlayerNotUsedPictureStackModel()->Contains(pic.id)) << pic.id << " still in the stack";
    }
    // Saved: a fresh read of the queue holds the same pictures.
    EXPECT_EQ(PlayerFollowUpLevelModel::Load(), *queue);
  }
};

TEST_F(LibraryQueueTest, AStartAtLevelSevenFillsTheQueueAndStartsEveryDownload) {
  StartAtLevel(7);
  ExpectQueueFilledAndCounted();
  const auto& normal = Library().PlayerFollowUpLevelModel()->normal_levels;
  for (const auto& pic : normal) {
    auto asset = LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Main, &pic);
    ASSERT_TRUE(asset);
    // Any state but NoDownload passes, so this shows that a download was asked for, not that it
    // finished. Only the normal pictures are looked at here.
    EXPECT_NE(asset->AssetState(), LevelAsset::LevelAssetState::NoDownload) << pic.id << " was never asked for";
  }
}

TEST_F(LibraryQueueTest, AFirstLevelPlayerFillsOnlyAtTheFirstLevelChange) {
  StartAtLevel(1);
  EXPECT_EQ(Library().PlayerFollowUpLevelModel()->NormalLevelCount(), 0);
  EXPECT_EQ(Library().PlayerFollowUpLevelModel()->HardLevelCount(), 0);
  // The level change fills the queue within this call: the checks that follow step no frames.
  UserInfoManager::Instance().Data().SetPlayerLevel(2, false);
  ExpectQueueFilledAndCounted();
  // The listener went with its first delivery: a later change picks nothing more.
  Library().PlayerFollowUpLevelModel()->CompleteNormalLevel();
  UserInfoManager::Instance().Data().SetPlayerLevel(3, false);
  // Three were filled and one completed, which leaves 2. CompleteNormalLevel on the model only
  // drops the head, whereas the library's CompleteLevel also tops the queue up again.
  EXPECT_EQ(Library().PlayerFollowUpLevelModel()->NormalLevelCount(), 2);
}

TEST_F(LibraryQueueTest, TheLevelsPicturesComeFromThePackageTheReplacementOrTheQueueHead) {
  // Number 900 lies outside the twelve packaged pictures, so this one cannot be mistaken for a
  // picture from the queue.
  PicConfig replacement{"15_900_swap", "3", "", 15};
  MainReplaceConfig table;
  table.replace_pics.push_back({12, replacement});
  // The table is stored and the current instance dropped before the library starts, so that the
  // lookups below work from the saved record, with its entry for level 12.
  StorageTool::SaveFileToLocal(MainReplaceConfig::kRecordName, table.ToJson());
  MainReplaceConfig::ResetInstance();
  StartAtLevel(7);

  // The level asked for chooses the source, not the player's own level, which stays at 7
  // throughout: 3 is packaged, 12 is replaced and 13 falls to the queue.
  auto packaged = Library().GetLevelDatas(3);
  ASSERT_TRUE(packaged && packaged->size() == 1u);
  EXPECT_EQ(packaged->front().id, PackageLevelConfig::Instance()->GetLevelID(3));
  EXPECT_TRUE(packaged->front().a_g.empty());
  EXPECT_EQ(packaged->front().diff, 0) << "only the id is set";

  auto replaced = Library().GetLevelDatas(12);
  ASSERT_TRUE(replaced && replaced->size() == 1u);
  EXPECT_EQ(replaced->front(), replacement);

  auto head = Library().GetLevelDatas(13);
  ASSERT_TRUE(head && head->size() == 1u);
  // Asking for a level only looks at the head of the queue; had it been taken out, the front would
  // now be another picture.
  EXPECT_EQ(head->front(), Library().PlayerFollowUpLevelModel()->normal_levels.front());

  // Completing the replaced level leaves the queue; completing a normal one advances it.
  const auto before = Library().PlayerFollowUpLevelModel()->normal_levels;
  Library().CompleteLevel(12);
  EXPECT_EQ(Library().PlayerFollowUpLevelModel()->normal_levels, before);
  Library().CompleteLevel(13);
  // With [a, b, c] before, the queue is now [b, c, d]: the head went, the others moved up in order
  // and one new picture joined at the end.
  const auto& after = Library().PlayerFollowUpLevelModel()->normal_levels;
  ASSERT_EQ(after.size(), 3u) << "topped up again";
  EXPECT_EQ(after[0], before[1]);
  EXPECT_EQ(after[1], before[2]);
}

TEST_F(LibraryQueueTest, AFailedFirstFetchLeavesTheUpdateCheckForALaterSuccessfulOne) {
  StartAtLevel(7);
  using mavo::sdk::framework::LegacySDKProxy;
  // Other listeners may be attached to this event too, so the test compares with a starting count
  // instead of a fixed number.
  const auto handlers = LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Count();
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(false);
  EXPECT_EQ(LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Count(), handlers) << "still listening";
  // Called on the library directly, not through the event, so no other listener hears of a
  // successful fetch.
  Library().OnRemoteFetchComplete(true);
  EXPECT_LT(LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Count(), handlers) << "detached after success";
}

TEST_F(LibraryQueueTest, TheDeveloperPickKeepsTheLastThreePicks) {
  StartAtLevel(7);
  struct Case {
    int count;
    int queued;
  } cases[] = {{0, 3}, {2, 2}, {5, 3}};
  // The cases share one library and run in order. Picking 0 leaves the three queued pictures
  // alone, picking 2 replaces them instead of adding to them, and picking 5 takes five from the
  // stack although only three stay queued.
  for (const auto& c : cases) {
    const auto stackBefore = Library().PlayerNotUsedPictureStackModel()->Count();
    Library().CheatSelectLevel(c.count);
    EXPECT_EQ(Library().PlayerFollowUpLevelModel()->NormalLevelCount(), c.queued) << c.count;
    EXPECT_EQ(Library().PlayerNotUsedPictureStackModel()->Count(), stackBefore - c.count) << c.count;
  }
}

}  // namespace
}  // namespace game
