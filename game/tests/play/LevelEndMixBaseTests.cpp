// The end screens' overlay: every difference of the level marked found at its place, fitted
// to a viewport or shown at half size, taps only shaking, and everything back in the pool on Reset.
#include <gtest/gtest.h>

#include "engine/pool/SpawnPool.h"
#include "engine/ui/Image.h"
#include "game/play/LevelEndMixBase.h"
#include "game/play/PictureDiff.h"
#include "game/play/UIPool.h"
#include "game/tests/play/BoardFixture.h"

namespace game {
namespace {

// Builds the overlay by hand under UIRoot, runs Init on it and reads the placed items, frames,
// sprite and scale back. A level has to be started first, because the differences and the picture
// compared here come from the running level. Each test ends with Reset, which hands the pooled
// items back and undoes the scale.
class LevelEndMixBaseTest : public testing::BoardTest {
 protected:
  LevelEndMixBase* Overlay(engine::Vector2 viewport) {
    engine::GameObject* root = engine::GameObject::Create("EndScreen", engine::FindObject("UIRoot"));
    engine::GameObject* object = engine::GameObject::Create("Mix", root);
    auto* overlay = object->AddComponent<LevelEndMixBase>();
    overlay->_thumb = engine::Ref<engine::Image>(object->AddComponent<engine::Image>());
    overlay->FrameBaseMix = engine::Ref<engine::RectTransform>(
        engine::RectTransform::Of(engine::GameObject::Create("Frames", root)));
    // A zero width leaves _rectViewport unset, which is how a test asks for the half-size display.
    if (viewport.x > 0) {
      auto* rect = engine::RectTransform::Of(engine::GameObject::Create("Viewport", root));
      rect->sizeDelta = viewport;
      overlay->_rectViewport = engine::Ref<engine::RectTransform>(rect);
    }
    return overlay;
  }
};

TEST_F(LevelEndMixBaseTest, EveryDifferenceShowsFoundAtItsPlaceAndTheOverlayFitsItsViewport) {
  ASSERT_NE(StartPicture({3000, 2000}, {{100, 50, 40, 30}, {1500, 1000, 60, 20}}), nullptr);
  struct Case {
    engine::Vector2 viewport;
    engine::Vector2 fit;
  };
  // The 3000 × 2000 picture gives a 1500 × 1000 overlay. A 750 × 400 viewport then fits it by 750
  // / 1500 = 0.5 across and 400 / 1000 = 0.4 down, each axis on its own.
  for (const Case& c : {Case{{0, 0}, {0.5f, 0.5f}}, Case{{750, 400}, {0.5f, 0.4f}}}) {
    LevelEndMixBase* overlay = Overlay(c.viewport);
    overlay->Init();
    ASSERT_EQ(overlay->MixDiffDict().size(), 2u);
    ASSERT_EQ(overlay->MixFrameDict().size(), 2u);
    const auto* rect = engine::RectTransform::Of(overlay->GetGameObject());
    EXPECT_EQ(rect->localScale.x, c.fit.x);
    EXPECT_EQ(rect->localScale.y, c.fit.y);
    EXPECT_EQ(overlay->FrameBaseMix->localScale.y, c.fit.y);
    // Ids start at 1, so this is the 40 × 30 area. Positions count from the overlay's centre,
    // whose top left is (-750, 500): -750 + 50 = -700 and 500 - 25 = 475.
    PictureDiff* first = overlay->MixDiffDict().at(1).Get();
    EXPECT_TRUE(first->IsShow);
    EXPECT_EQ(first->ImgFrame()->sprite->Size(), (engine::Vector2{280, 280})) << "always a circle";
    // (100, 50) of 3000 × 2000 is (50, −25) from the top left of the 1500 × 1000 overlay.
    EXPECT_EQ(engine::RectTransform::Of(first->ImgDiff->GetGameObject())->anchoredPosition,
              (engine::Vector2{-700, 475}));
    EXPECT_EQ(overlay->_thumb->sprite, LevelManager::Instance().GetPictureBase());
    overlay->Reset();
  }
}

TEST_F(LevelEndMixBaseTest, ATapOnlyShakesAndResetReturnsEverythingToThePool) {
  ASSERT_NE(StartPicture({1500, 1000}, {{300, 300, 40, 40}, {900, 600, 40, 40}}), nullptr);
  LevelEndMixBase* overlay = Overlay({});
  overlay->Init();
  // Item and frame are fetched before Reset, because both dictionaries are empty afterwards.
  PictureDiff* item = overlay->MixDiffDict().at(2).Get();
  engine::Image* frame = overlay->MixFrameDict().at(1).Get();
  item->ClickDiff();
  // The wait gives a find time to be counted, so the zero below is not merely read too early.
  Seconds(0.6f);
  EXPECT_EQ(LevelManager::Instance().FindDiffNum(), 0) << "no click action, nothing counted";
  engine::SpawnPool* pool = UIPool::Instance()->levelPool.Get();
  overlay->Reset();
  EXPECT_TRUE(overlay->MixDiffDict().empty());
  EXPECT_TRUE(overlay->MixFrameDict().empty());
  EXPECT_FALSE(pool->IsSpawned(item->GetGameObject()));
  EXPECT_FALSE(pool->IsSpawned(frame->GetGameObject()));
  EXPECT_EQ(overlay->_thumb->sprite, nullptr);
  // Init without a viewport had set 0.5, so 1 shows that Reset undid it.
  EXPECT_EQ(engine::RectTransform::Of(overlay->GetGameObject())->localScale.x, 1);
}

}  // namespace
}  // namespace game
