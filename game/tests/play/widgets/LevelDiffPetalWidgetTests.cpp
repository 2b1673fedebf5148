// [LevelDiffPetalWidget] the petal bar: spacing by count, the petals shown and filled at set-up,
// the fill and the success pulse on the frame clock.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/play/widgets/LevelDiffPetalWidget.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Builds a bar of twenty petals and checks what set-up, a single fill and the success pulse do to
// their visibility, scale and fill amount. Set-up is given the number of differences and how many
// are already found, and the later animation calls address petals by an index from 0. The
// animations move only as the engine is stepped, so the timed tests advance the clock to chosen
// moments and read the values there.
class LevelDiffPetalWidgetTest : public testing::FoundationTest {
 protected:
  // A bar of 20 petals, each an empty circle with its filled background and fill.
  void SetUp() override {
    FoundationTest::SetUp();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* bar = engine::GameObject::Create("Petals", canvas);
    layout = bar->AddComponent<engine::HorizontalLayoutGroup>();
    widget = bar->AddComponent<LevelDiffPetalWidget>();
    widget->rectWidget = engine::RectTransform::Of(bar);
    for (int i = 0; i < 20; ++i) {
      engine::GameObject* petal = engine::GameObject::Create("Petal" + std::to_string(i), bar);
      auto* item = petal->AddComponent<LevelDiffPetalItem>();
      item->transFinishBg = engine::RectTransform::Of(engine::GameObject::Create("FinishBg", petal));
      item->transFinishBg->GetGameObject()->AddComponent<engine::Image>()->color = {1, 0.5f, 0.5f, 1};
      item->imgFinish = engine::GameObject::Create("Fill", petal)->AddComponent<engine::Image>();
      widget->_diffPetalItems.emplace_back(item);
    }
  }
  // Advances the clock in steps of 0.01 s, rounding a part step up: 0.0375 gives four steps. The
  // small slack keeps rounding errors in the running sum from adding one step too many, so 0.05
  // stays at five.
  void Seconds(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.01f) engine.Step(0.01f);
  }
  LevelDiffPetalItem* Petal(int i) const { return widget->GetDiffPetal(i); }

  engine::HorizontalLayoutGroup* layout = nullptr;
  LevelDiffPetalWidget* widget = nullptr;
};

TEST_F(LevelDiffPetalWidgetTest, SpacingTightensWithTheNumberOfDifferences) {
  struct Case {
    int diffs;
    float spacing;
  };
  // The counts sit on both sides of each change: 11 still has 8, 12 to 16 have 4, and from 17 the
  // petals stand without a gap.
  for (Case c : {Case{0, 8}, Case{10, 8}, Case{11, 8}, Case{12, 4}, Case{16, 4}, Case{17, 0}, Case{20, 0}}) {
    widget->Init(c.diffs, 0);
    EXPECT_FLOAT_EQ(layout->spacing, c.spacing) << c.diffs << " differences";
  }
}

TEST_F(LevelDiffPetalWidgetTest, SetUpShowsOnePetalPerDifferenceWithTheCountedOnesFilledAtOnce) {
  // With 10 differences and 3 found, petals 0 to 2 are full without a frame being stepped, and
  // petal 3 is the first one still open.
  widget->Init(10, 3);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Petal(i)->GetGameObject()->ActiveSelf(), i < 10) << i;
    EXPECT_EQ(Petal(i)->IsFind(), i < 3) << i;
  }
  EXPECT_FLOAT_EQ(Petal(2)->imgFinish->FillAmount(), 1);
  EXPECT_FLOAT_EQ(Petal(2)->transFinishBg->localScale.x, 1);
  EXPECT_FLOAT_EQ(Petal(3)->imgFinish->FillAmount(), 0);
  EXPECT_FLOAT_EQ(Petal(3)->transFinishBg->localScale.x, 0);
  EXPECT_EQ(widget->GetNoFindPetal(), Petal(3));

  widget->Init(12, 0);  // the next picture of a stage starts empty
  EXPECT_FALSE(Petal(0)->IsFind());
  // Petal 11 was hidden by the set-up for ten, so a new set-up must show petals again as well as
  // hide them.
  EXPECT_TRUE(Petal(11)->GetGameObject()->ActiveSelf());
  widget->Dispose();
  EXPECT_FALSE(Petal(0)->GetGameObject()->ActiveSelf());
}

TEST_F(LevelDiffPetalWidgetTest, AFillOvershootsTheBackgroundThenSettlesWhileTheFillRunsItsWholeTime) {
  widget->Init(10, 0);
  LevelDiffPetalItem* petal = Petal(0);
  petal->PlayFinishAnim(0.2f);
  EXPECT_TRUE(petal->IsFind()) << "filled as soon as it starts filling";
  // 0.16 s is 80% of the 0.2 s fill: the background is near its 1.2 peak while the fill is still
  // short of full.
  Seconds(0.16f);
  EXPECT_NEAR(petal->transFinishBg->localScale.x, 1.2f, 0.02f);
  EXPECT_LT(petal->imgFinish->FillAmount(), 1);
  // The total is now 0.21 s, just past the end of the fill.
  Seconds(0.05f);
  EXPECT_NEAR(petal->transFinishBg->localScale.x, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(petal->imgFinish->FillAmount(), 1);
}

TEST_F(LevelDiffPetalWidgetTest, TheSuccessPulseStartsAfterItsDelayPeaksAndReturnsToRest) {
  widget->Init(10, 10);
  auto* petal = engine::RectTransform::Of(Petal(4)->GetGameObject());
  // The delay is 4 × 0.0675 = 0.27 s, so petal 4 rests until then and reaches its peak 0.15 s
  // later, at 0.42 s.
  widget->DoPetalPlaySuccessAnim(4, 0.15f, 4 * 0.0675f, 0.0375f);
  widget->DoPetalPlaySuccessAnim(10, 0.15f, 0, 0.0375f);  // beyond the shown petals: nothing
  widget->DoPetalPlaySuccessAnim(-1, 0.15f, 0, 0.0375f);
  Seconds(0.26f);
  EXPECT_FLOAT_EQ(petal->localScale.x, 1) << "still waiting out its delay";
  // 0.16 s more takes the clock from 0.26 s to the peak at 0.42 s.
  Seconds(0.27f + 0.15f - 0.26f);
  EXPECT_NEAR(petal->localScale.x, 1.2f, 0.02f);
  EXPECT_NEAR(Petal(4)->ColorFactor(), 0.1f, 0.01f);
  // The 0.1975 s is rounded up to twenty steps, which ends at 0.62 s with scale and colour back at
  // rest.
  Seconds(0.0375f + 0.16f);
  EXPECT_NEAR(petal->localScale.x, 1.0f, 1e-3f);
  EXPECT_NEAR(Petal(4)->ColorFactor(), 0, 1e-3f) << "at rest again";
  // The last shown petal stays still, so the out-of-range indexes 10 and -1 were not pulled back
  // onto a neighbour.
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(Petal(9)->GetGameObject())->localScale.x, 1);
}

}  // namespace
}  // namespace game
