// [DiffFlyItem] the found-difference marker: its spread by distance and its stay in the pool.
#include <gtest/gtest.h>

#include "engine/assets/AssetCatalogue.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/play/DiffFlyItem.h"
#include "game/play/UIPool.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Checks the marker's flight arithmetic on its own, then its life in the pool on a stepped engine
// clock. The fixture builds a canvas with a board and takes the shared UIPool; DiffFlyItem::Show
// spawns a marker there, Seconds moves time on, and Flying counts the markers still spawned.
// Position and count are sampled just before and just after each expected moment, so changed
// timings show up as a wrong count.
TEST(DiffFlyItemSpread, ShortFlightsWanderMoreLongOnesKeepATenthOfTheirLength) {
  struct Case {
    float distance;
    float spread;
  };
  // The spread falls by 0.1 per world unit from 0.4 and stops at 0.1: a distance of 2.5 gives 0.4
  // - 0.25 = 0.15, 3 just reaches the floor and 12 stays on it.
  for (Case c : {Case{0, 0.4f}, Case{1, 0.3f}, Case{2.5f, 0.15f}, Case{3, 0.1f}, Case{12, 0.1f}})
    EXPECT_NEAR(DiffFlyItem::FlySpread(c.distance), c.spread, 1e-5f) << c.distance;
  // A hundred reference pixels make a world unit, on a canvas of any scale.
  EXPECT_NEAR(DiffFlyItem::WorldDistance({0, 0, 0}, {300, 0, 0}, 1), 3, 1e-5f);
  // The canvas scale is divided out first: 150 / 0.5 = 300 reference pixels, which is 3 units.
  EXPECT_NEAR(DiffFlyItem::WorldDistance({0, 0, 0}, {0, 150, 0}, 0.5f), 3, 1e-5f);
}

class DiffFlyItemTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AssetCatalogue::ResetDefault();
    engine::LayoutLoader::ClearCache();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    board = engine::RectTransform::Of(engine::GameObject::Create("Board", canvas));
    board->sizeDelta = {800, 500};
    pool = UIPool::Instance();
    ASSERT_NE(pool, nullptr);
  }
  void TearDown() override {
    engine::LayoutLoader::ClearCache();
    FoundationTest::TearDown();
  }
  void Seconds(float seconds) {
    // The small slack keeps rounding in the summed float from adding an extra step, so 0.1 s is
    // ten steps.
    for (float t = 0; t < seconds - 1e-4f; t += 0.01f) engine.Step(0.01f);
  }
  int Flying() const { return pool->levelPool->SpawnedCount(UIPool::PoolItem_DiffFlyItem); }

  engine::RectTransform* board = nullptr;
  UIPool* pool = nullptr;
};

TEST_F(DiffFlyItemTest, AMarkerLandsOnItsPetalAndStaysThereBeforeGoingBackToThePool) {
  struct Case {
    bool isLast;
    float flight;
    float stay;
  };
  for (Case c : {Case{false, 0.5f, DiffFlyItem::kDespawnDelay}, Case{true, 1.0f, DiffFlyItem::kLastDespawnDelay}}) {
    const engine::Vector3 end{300, 120, 0};
    DiffFlyItem* item = DiffFlyItem::Show({10, 20, 0}, end, board, c.isLast, c.flight);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Flying(), 1);
    auto* rect = engine::RectTransform::Of(item->GetGameObject());
    Seconds(c.flight + 0.03f);
    EXPECT_NEAR(rect->Position().x, end.x, 0.5f) << c.isLast;
    EXPECT_NEAR(rect->Position().y, end.y, 0.5f) << c.isLast;
    // Ends 0.05 s before the marker is due back (0.03 - 0.08), and the next wait ends 0.05 s after
    // it.
    Seconds(c.stay - 0.08f);
    EXPECT_EQ(Flying(), 1) << "resting on the petal";
    Seconds(0.1f);
    EXPECT_EQ(Flying(), 0) << "back in the pool";
  }
}

TEST_F(DiffFlyItemTest, TwoQuickFindsFlyTwoMarkersAtOnce) {
  DiffFlyItem::Show({0, 0, 0}, {200, 0, 0}, board, false, 0.5f);
  Seconds(0.1f);
  DiffFlyItem::Show({50, 0, 0}, {240, 0, 0}, board, false, 0.5f);
  EXPECT_EQ(Flying(), 2);
  // At 0.95 s the first marker is gone (0.5 flight + 0.4 stay = 0.9), while the second, started at
  // 0.1, is due back at 1.0.
  Seconds(0.85f);
  EXPECT_EQ(Flying(), 1) << "the first went back 0.4 s after landing";
  Seconds(0.1f);
  EXPECT_EQ(Flying(), 0);
}

}  // namespace
}  // namespace game
