// Difference items and miss markers from the level pool: frame circles by patch size, the
// second tap on a found difference, a two-finger touch, and the miss marker's way back to the pool.
#include <gtest/gtest.h>

#include "engine/pool/SpawnPool.h"
#include "engine/ui/Image.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/play/LevelImageAssets.h"
#include "game/play/MissClick.h"
#include "game/play/PictureDiff.h"
#include "game/play/PictureMiss.h"
#include "game/play/UIPool.h"
#include "game/tests/play/BoardFixture.h"

namespace game {
namespace {

// Counts two separate results of a tap: the EventDiffClick events seen here, and the click action
// each test passes to Item. A test can therefore tell a tap that was ignored from one that reached
// only one of them.
class PictureDiffTest : public testing::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    parent = engine::GameObject::Create("Picture", engine::FindObject("UIRoot"));
    EventMgr::Instance().AddListener<EventDiffClick>(
        EventDelegate<EventDiffClick>([this](const EventDiffClick&) { ++diffClicks; }));
  }
  // Takes the item and its frame from the pool separately, then ties them together in InitDiff.
  // The tests reuse id 1 and one place; only the size and the action vary. With the default empty
  // action there is no callback to run.
  PictureDiff* Item(engine::Vector2 size, PictureDiff::ClickAction action = {}) {
    PictureDiff* diff = UIPool::SpawnPictureDiffItem(parent);
    engine::Image* frame = UIPool::SpawnPictureDiffFrameItem(parent);
    diff->InitDiff(1, size, {100, -80}, nullptr, false, frame, std::move(action), nullptr);
    return diff;
  }
  static engine::Vector2 SizeOf(engine::Component* c) { return engine::RectTransform::Of(c->GetGameObject())->sizeDelta; }

  engine::GameObject* parent = nullptr;
  int diffClicks = 0;
};

TEST_F(PictureDiffTest, TheFrameCircleFollowsThePatchsLongerSideAndIsDrawnAtHalfItsSize) {
  const LevelImageAssets& circles = LevelImageAssets::Instance();
  struct Case {
    engine::Vector2 patch;
    const std::shared_ptr<engine::Sprite>* circle;
    float drawn;
  };
  // The expected circle is the smallest one whose drawn size, half its native diameter, is at
  // least the patch's longer side. For 150 x 90 that is 320, drawn at 160; 161 no longer fits 160,
  // so it takes 360, drawn at 180. The pairs 200/201 and 220/221 show that the limit is inclusive.
  for (const Case& c : {Case{{150, 90}, &circles.spriteDiffCircle320, 160}, Case{{230, 10}, &circles.spriteDiffCircle480, 240},
                        Case{{140, 140}, &circles.spriteDiffCircle280, 140}, Case{{10, 161}, &circles.spriteDiffCircle360, 180},
                        Case{{200, 30}, &circles.spriteDiffCircle400, 200}, Case{{201, 30}, &circles.spriteDiffCircle440, 220},
                        Case{{220, 30}, &circles.spriteDiffCircle440, 220}, Case{{221, 30}, &circles.spriteDiffCircle480, 240}}) {
    SCOPED_TRACE(::testing::PrintToString(c.patch.x) + " x " + ::testing::PrintToString(c.patch.y));
    PictureDiff* diff = Item(c.patch);
    ASSERT_NE(diff->ImgFrame(), nullptr);
    EXPECT_EQ(diff->ImgFrame()->sprite, *c.circle);
    EXPECT_EQ(SizeOf(diff->ImgFrame()), (engine::Vector2{c.drawn, c.drawn}));
    EXPECT_EQ(SizeOf(diff->_btnMinRect.Get()), (engine::Vector2{c.drawn, c.drawn})) << "the second tap area is the frame's";
    EXPECT_EQ(SizeOf(diff->ImgDiff.Get()), c.patch);
  }
  // Native diameters match the names.
  EXPECT_EQ(circles.spriteDiffCircle280->Size(), (engine::Vector2{280, 280}));
  EXPECT_EQ(circles.spriteDiffCircle480->Size(), (engine::Vector2{480, 480}));
}

TEST_F(PictureDiffTest, AFoundDifferenceOnlyShakesItsFrameAndReturnsToRest) {
  int clicks = 0;
  PictureDiff* diff = Item({60, 60}, [&](PictureDiff&) { ++clicks; });
  diff->SetFrameSpritePos({12, -7});
  diff->ClickDiff();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(diffClicks, 1);
  // The action given to Item only counts, so the test shows the frame itself before the second
  // tap.
  diff->ShowFrame(false);
  Seconds(0.3f);
  engine::RectTransform* frame = engine::RectTransform::Of(diff->ImgFrame()->GetGameObject());
  // Rest is read from the frame after the wait, not assumed to be zero, because the sprite was
  // given an offset above.
  const engine::Vector2 rest = frame->LocalPosition();
  diff->ClickDiff();
  Seconds(0.2f);
  EXPECT_GT((frame->LocalPosition() - rest).Magnitude(), 0.01f) << "shaking";
  // The two samples fall 0.2 s and 0.6 s after the second tap: the first must catch the frame off
  // its rest, the second must find it back within 0.001.
  Seconds(0.4f);
  EXPECT_NEAR(frame->LocalPosition().x, rest.x, 1e-3);
  EXPECT_NEAR(frame->LocalPosition().y, rest.y, 1e-3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(diffClicks, 1);
}

TEST_F(PictureDiffTest, ATapWhileTwoFingersTouchIsIgnored) {
  int clicks = 0;
  PictureDiff* diff = Item({60, 60}, [&](PictureDiff&) { ++clicks; });
  engine::InputInjector::Press(0, {100, 100});
  // Both fingers must be down before the tap, so the test runs on to the second press, the later
  // of the two.
  RunTo(engine::InputInjector::Press(1, {300, 100}));
  diff->ClickDiff();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(diffClicks, 0);
}

TEST_F(PictureDiffTest, IsDiffFindNeedsTheFrameOnBothPictures) {
  ASSERT_NE(StartMainLevel(5), nullptr);
  LevelRectPictureWidget* board = Board();
  // Shows the frame on one picture only, which must not yet count as found. SetDiffShow then
  // completes the pair, and difference 3, left untouched, proves the answer is kept per id.
  board->OriginDiffDict().at(2)->ShowFrame(false);
  EXPECT_FALSE(board->IsDiffFind(2));
  board->SetDiffShow(2);
  EXPECT_TRUE(board->IsDiffFind(2));
  EXPECT_FALSE(board->IsDiffFind(3));
}

TEST_F(PictureDiffTest, AMissMarkerIsBackInThePoolWhenTheCrossHasRocked) {
  PictureMiss* miss = PictureMiss::Show(parent, {400, 500, 0});
  ASSERT_NE(miss, nullptr);
  engine::SpawnPool* pool = UIPool::Instance()->levelPool.Get();
  EXPECT_EQ(engine::RectTransform::Of(miss->GetGameObject())->Position().x, 400);
  Step(0.5f);  // the ring's fade (0.4 s) and scale (0.5 s) are over
  EXPECT_TRUE(pool->IsSpawned(miss->GetGameObject()));
  // Time adds up to 0.57 s here and 0.58 s after the next step, so the two checks pin the return
  // to the pool to a 0.01 s window.
  Step(0.07f);
  EXPECT_TRUE(pool->IsSpawned(miss->GetGameObject())) << "0.57 s";
  Step(0.01f);
  EXPECT_FALSE(pool->IsSpawned(miss->GetGameObject())) << "0.58 s";
  // A returned marker stays readable because the pool keeps the object. It must be parked, with
  // its cross back at scale 1 and opaque red, or the next miss would start from the end of this
  // animation.
  EXPECT_EQ(engine::RectTransform::Of(miss->GetGameObject())->anchoredPosition, PictureMiss::ParkedPosition);
  EXPECT_EQ(engine::RectTransform::Of(miss->_bg->GetGameObject())->localScale.x, 1);
  EXPECT_EQ(miss->_bg->color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(PictureDiffTest, TheSimpleMissMarkerPopsPulsesShrinksAndParks) {
  auto* marker = engine::GameObject::Create("MissClick", parent)->AddComponent<MissClick>();
  auto* rect = engine::RectTransform::Of(marker->GetGameObject());
  marker->Show({120, -40});
  EXPECT_EQ(rect->anchoredPosition, (engine::Vector2{120, -40}));
  struct Moment {
    float at, scale;
  };
  float t = 0;
  for (const Moment& m : {Moment{0.3f, 1}, Moment{0.45f, 0.8f}, Moment{0.6f, 1}, Moment{0.9f, 0}}) {
    // The moments are absolute times, so each step covers only the difference: 0.3, 0.15, 0.15 and
    // 0.3 s.
    Step(m.at - t);
    t = m.at;
    EXPECT_NEAR(rect->localScale.x, m.scale, 1e-3) << m.at << " s";
  }
  // Scale 0 is reached at 0.9 s; parking is checked only after one further step.
  Step();
  EXPECT_EQ(rect->anchoredPosition, MissClick::ParkedPosition);
}

}  // namespace
}  // namespace game
