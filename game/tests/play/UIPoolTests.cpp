// [UIPool] the level and common pools over the packaged item layouts.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/AssetCatalogue.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/play/UIPool.h"
#include "game/play/DiffFlyItem.h"
#include "game/play/PictureDiff.h"
#include "game/play/PictureMiss.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Runs UIPool against the packaged layouts through its static spawn and despawn calls, then reads
// the result from the two SpawnPool objects behind it and from the scene tree. SetUp builds a
// canvas, which serves as an outside parent, and takes the pool's own GameObject as the root to
// which returned items go back. Effects and delayed returns depend on time, so those tests move
// the engine clock by hand with Step.
class UIPoolTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AssetCatalogue::ResetDefault();
    // Cached layouts are dropped before the pool is asked for, so its templates don't depend on
    // what an earlier test loaded.
    engine::LayoutLoader::ClearCache();
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    pool = UIPool::Instance();
    // A failed assert leaves SetUp here, before the pool pointer is used to fetch the root.
    ASSERT_NE(pool, nullptr);
    root = pool->GetGameObject();
  }
  void TearDown() override {
    engine::LayoutLoader::ClearCache();
    FoundationTest::TearDown();
  }
  engine::GameObject* canvas = nullptr;
  engine::GameObject* root = nullptr;
  UIPool* pool = nullptr;
};

TEST_F(UIPoolTest, EveryItemHasATemplateFromItsLayout) {
  ASSERT_TRUE(pool->levelPool);
  ASSERT_TRUE(pool->commonPool);
  EXPECT_EQ(pool->levelPool->poolName, "level");
  EXPECT_EQ(pool->commonPool->poolName, "common");
  for (const std::string& item : {UIPool::PoolItem_PictureDiff, UIPool::PoolItem_PictureDiffFrame,
                                  UIPool::PoolItem_PictureMiss, UIPool::PoolItem_DiffFlyItem})
    EXPECT_TRUE(pool->levelPool->HasItem(item)) << item;
  for (const std::string& item : {UIPool::PoolItem_Explosion02, UIPool::PoolItem_Explosion04,
                                  UIPool::PoolItem_CoinReward, UIPool::PoolItem_DebrisReward})
    EXPECT_TRUE(pool->commonPool->HasItem(item)) << item;
  EXPECT_EQ(engine::SpawnPool::Find("common"), pool->commonPool.Get());
}

TEST_F(UIPoolTest, ItemsGoUnderTheirParentOrThePoolRootAndComeBackUnderTheRoot) {
  // With a null parent the item goes under the pool root, so its parent is the same before and
  // after the return and only the active flag tells the two states apart.
  PictureDiff* diff = UIPool::SpawnPictureDiffItem(nullptr);
  ASSERT_NE(diff, nullptr);
  ASSERT_TRUE(diff->ImgFrame());
  engine::GameObject* item = diff->GetGameObject();
  EXPECT_EQ(item->Parent(), root);
  EXPECT_TRUE(item->ActiveSelf());
  UIPool::DeSpawnPictureDiffItem(diff);
  EXPECT_EQ(item->Parent(), root);
  EXPECT_FALSE(item->ActiveSelf());

  engine::Image* frame = UIPool::SpawnPictureDiffFrameItem(canvas);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetGameObject()->Parent(), canvas);
  // The return takes the item's RectTransform, not the Image that the spawn handed out. The frame
  // pointer is still read afterwards, because a returned item is parked under the root rather than
  // destroyed.
  UIPool::DeSpawnPictureDiffFrameItem(engine::RectTransform::Of(frame->GetGameObject()));
  EXPECT_EQ(frame->GetGameObject()->Parent(), root);
  EXPECT_NE(UIPool::SpawnPictureMissItem(canvas), nullptr);
}

TEST_F(UIPoolTest, AnEffectReturnsToTheCommonPoolAfterItsDelay) {
  // Taken before the spawn, so that the count after the return can be compared with it. The two
  // match only if the spawn used an instance that was already waiting; one created on demand would
  // leave the count one higher.
  const int free = pool->commonPool->AvailableCount(UIPool::PoolItem_Explosion02);
  UIPool::SpawnFxExplosion02({300, 400, 0}, 1);
  EXPECT_EQ(pool->commonPool->SpawnedCount(UIPool::PoolItem_Explosion02), 1);
  // Nine steps of 0.1 s reach about 0.9 s of the 1 s delay, so the effect must still be out; the
  // tenth step brings it back.
  for (int i = 0; i < 9; ++i) engine.Step(0.1f);
  EXPECT_EQ(pool->commonPool->SpawnedCount(UIPool::PoolItem_Explosion02), 1);
  engine.Step(0.1f);
  EXPECT_EQ(pool->commonPool->SpawnedCount(UIPool::PoolItem_Explosion02), 0);
  EXPECT_EQ(pool->commonPool->AvailableCount(UIPool::PoolItem_Explosion02), free);
  for (engine::GameObject* child : root->Children())
    if (child->Name().find("explosion02") != std::string::npos) EXPECT_FALSE(child->ActiveSelf());
}

TEST_F(UIPoolTest, TheNextLevelReusesTheSameObjects) {
  std::set<engine::GameObject*> first;
  // Keeps the addresses of the twelve items so that the second round can be checked by identity.
  // That check asks only for membership, since the order in which the pool hands items out doesn't
  // matter.
  for (int i = 0; i < 12; ++i) first.insert(UIPool::SpawnPictureDiffItem(canvas)->GetGameObject());
  DiffFlyItem* fly = UIPool::SpawnDiffFlyItem({100, 100, 0});
  ASSERT_NE(fly, nullptr);
  EXPECT_NEAR(engine::RectTransform::Of(fly->GetGameObject())->Position().x, 100, 1e-3);
  // Read after the first twelve spawns, so any object made in the second round would raise it.
  const int created = pool->levelPool->CreatedCount(UIPool::PoolItem_PictureDiff);
  UIPool::DespawnLevelPool();
  EXPECT_EQ(pool->levelPool->SpawnedCount(UIPool::PoolItem_PictureDiff), 0);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(first.count(UIPool::SpawnPictureDiffItem(canvas)->GetGameObject()));
  EXPECT_EQ(pool->levelPool->CreatedCount(UIPool::PoolItem_PictureDiff), created);

  UIPool::DespawnLevelPool();
  // The earlier fly item went back with the first DespawnLevelPool, so a new one is taken rather
  // than using the old pointer.
  fly = UIPool::SpawnDiffFlyItem({100, 100, 0});
  UIPool::DeSpawnDiffFlyItem(fly, 0.5f);
  // One 0.6 s step passes the 0.5 s delay in a single frame; the return must not need several
  // small steps.
  engine.Step(0.6f);
  EXPECT_EQ(pool->levelPool->SpawnedCount(UIPool::PoolItem_DiffFlyItem), 0);
}

}  // namespace
}  // namespace game
