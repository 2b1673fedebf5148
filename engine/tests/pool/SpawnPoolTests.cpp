/*
 * Checks a pool that hands out copies of a template object by item name and takes them back for
 * reuse. The fixture registers one template with two copies made in advance, then the tests spawn,
 * return at once or after a delay, and look at parent, active state and the number of copies
 * created. Delayed returns happen only while the engine is stepped, so time here is a count of
 * frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class SpawnPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* root = GameObject::Create("PoolRoot");
    RectTransform::Of(root);
    pool = root->AddComponent<SpawnPool>();
    pool->poolName = "level";
    templates = GameObject::Create("Templates");
    // Hides the template itself; copies spawned from it must still come out active.
    templates->SetActive(false);
    marker = GameObject::Create("Marker", templates);
    RectTransform::Of(marker)->sizeDelta = {40, 40};
    ASSERT_TRUE(pool->AddTemplate("PictureDiff", marker, 2));
  }
  // Built before SetUp runs, so it exists when the first GameObject is created.
  Engine engine;
  SpawnPool* pool = nullptr;
  GameObject* templates = nullptr;
  GameObject* marker = nullptr;
};

}  // namespace

TEST_F(SpawnPoolTest, HandsOutAndTakesBackTheSameCopiesOnceWarm) {
  EXPECT_EQ(SpawnPool::Find("level"), pool);
  GameObject* board = GameObject::Create("Board");
  GameObject* a = pool->Spawn("PictureDiff", board);
  GameObject* b = pool->Spawn("PictureDiff");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Name(), "PictureDiff");
  EXPECT_EQ(a->Parent(), board);
  EXPECT_EQ(b->Parent(), pool->GetGameObject());  // no parent: under the pool root
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_EQ(pool->CreatedCount("PictureDiff"), 2);  // the preloaded copies

  pool->DespawnAll();
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->Parent(), pool->GetGameObject());
  EXPECT_TRUE(pool->IsInPool(a));
  for (int round = 0; round < 5; ++round) {
    GameObject* x = pool->Spawn("PictureDiff", board);
    GameObject* y = pool->Spawn("PictureDiff", board);
    EXPECT_TRUE((x == a || x == b) && (y == a || y == b));
    pool->DespawnAll();
  }
  EXPECT_EQ(pool->CreatedCount("PictureDiff"), 2);
  // Both copies are free after DespawnAll, so two spawns reuse them and only the next one creates:
  // 2 + 1 = 3.
  pool->Spawn("PictureDiff");
  pool->Spawn("PictureDiff");
  pool->Spawn("PictureDiff");  // a third at once grows the pool by one
  EXPECT_EQ(pool->CreatedCount("PictureDiff"), 3);
}

TEST_F(SpawnPoolTest, DelayedDespawnReturnsOnTheFrameClock) {
  GameObject* fx = pool->Spawn("PictureDiff", Vector3{100, 200, 0}, 0);
  ASSERT_NE(fx, nullptr);
  EXPECT_NEAR(RectTransform::Of(fx)->Position().x, 100, 1e-3);
  pool->Despawn(fx, 1.0f);
  // Nine steps make about 0.9 s, short of the 1 s delay; the tenth step below reaches it.
  engine.RunFrames(9, 0.1f);
  EXPECT_TRUE(pool->IsSpawned(fx));
  engine.Step(0.1f);
  EXPECT_TRUE(pool->IsInPool(fx));
  EXPECT_EQ(fx->Parent(), pool->GetGameObject());
}

TEST_F(SpawnPoolTest, UnknownItemsAndForeignObjectsAreRefused) {
  LogCapture log;
  EXPECT_EQ(pool->Spawn("Nope"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no item named 'Nope'"));
  GameObject* stranger = GameObject::Create("Stranger");
  EXPECT_FALSE(pool->Despawn(stranger));
  EXPECT_TRUE(stranger->ActiveSelf());
  // A copy taken back before its timed return is not touched again.
  GameObject* item = pool->Spawn("PictureDiff");
  pool->Despawn(item, 0.5f);
  pool->Despawn(item);
  GameObject* again = pool->Spawn("PictureDiff");
  ASSERT_EQ(again, item);
  // A full second passes, twice the 0.5 s asked for during the object's earlier use, so a timer
  // left over from then would take it back here.
  engine.RunFrames(10, 0.1f);
  EXPECT_TRUE(pool->IsSpawned(item));
}
