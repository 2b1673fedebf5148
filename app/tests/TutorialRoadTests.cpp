// A first start's tutorial played to its end on the real game, headless: every tap lands where
// the screen shows its target, found from the objects' rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureBase.h"
#include "game/play/PictureDiff.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/TutorialView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/tests/GameRunFixture.h"

namespace app {
namespace {

using engine::InputInjector;

class TutorialRoadTest : public game::testing::GameRunTest {
 protected:
  game::LevelView* Level() const { return Views() ? Views()->GetView<game::LevelView>() : nullptr; }
  game::LevelRectPictureWidget* Board() const { return Level() ? Level()->Board() : nullptr; }
  game::TutorialView* Overlay() const {
    return Views() && Views()->IsViewShow<game::TutorialView>() ? Views()->GetView<game::TutorialView>() : nullptr;
  }
  static engine::Vector2 Centre(engine::GameObject* object) {
    const engine::Rect r = engine::RectTransform::Of(object)->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void Frames(int n) { Until([] { return false; }, n); }
  void Tap(engine::Vector2 at) {
    InputInjector::Tap(at);
    Frames(3);
  }
  // Taps difference `id` on the lower picture, on its patch.
  void TapDiff(int id) { Tap(Centre(Board()->MixDiffDict().at(id)->_btnDiffPicture->GetGameObject())); }
  bool Found(int id) const { return Board()->IsDiffFind(id); }
  // The lesson's next spotlight, once the screen takes taps again.
  bool WaitForSpotlight(int id) {
    const game::LevelManager& manager = game::LevelManager::Instance();
    const bool shown = Until([&] { return manager.IsShowTip && manager.TipDiffID == id; }, 120) >= 0;
    Frames(35);
    return shown;
  }
  void PlayTheLesson(const std::function<void(engine::Vector2)>& zoomAt);
  static int Sent(const std::string& event) {
    const auto& events = game::Analytics::Events();
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
};

// Plays the whole lesson; `zoomAt` is the player's zoom on the lower picture's centre.
void TutorialRoadTest::PlayTheLesson(const std::function<void(engine::Vector2)>& zoomAt) {
  StartGame();
  ASSERT_GE(Until([&] {
              return Board() && !Board()->MixDiffDict().empty() && game::LevelManager::Instance().IsShowTip;
            }),
            0);
  game::LevelManager& manager = game::LevelManager::Instance();
  ASSERT_EQ(manager.DiffNum(), 15);
  EXPECT_TRUE(Level()->IsShowingTutorial());

  ASSERT_TRUE(WaitForSpotlight(1));
  TapDiff(5);
  EXPECT_FALSE(Found(5)) << "only the spotlighted difference counts";
  TapDiff(1);
  EXPECT_TRUE(Found(1));
  ASSERT_TRUE(WaitForSpotlight(2));
  TapDiff(2);
  EXPECT_TRUE(Found(2));

  // The zoom lesson on 3: the player zooms the lower picture.
  Frames(40);
  game::LevelTouchScale* zoom = Level()->TouchScale();
  zoomAt(Centre(Board()->_pictureMix->GetGameObject()->Parent()));
  ASSERT_TRUE(WaitForSpotlight(3));
  EXPECT_GT(zoom->Scale(), 1.2f);
  TapDiff(3);
  EXPECT_TRUE(Found(3));

  // The hint button: pressing it gives the hint, which the player then finds.
  ASSERT_GE(Until([&] { return Overlay() != nullptr; }, 120), 0);
  Frames(30);
  game::LevelHintWidget* hint = Level()->HintWidget();
  Tap(Centre(hint->_btnHint->GetGameObject()));
  EXPECT_EQ(Overlay(), nullptr);
  ASSERT_TRUE(manager.IsShowTip);
  const int hinted = manager.TipDiffID;
  Frames(30);
  TapDiff(hinted);
  EXPECT_TRUE(Found(hinted));

  // The petal bar: a tap anywhere ends the lesson.
  ASSERT_GE(Until([&] { return Overlay() != nullptr; }, 120), 0);
  Frames(30);
  EXPECT_EQ(Sent("tutorial_complete"), 0);
  Tap(Centre(Overlay()->GetGameObject()));
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(Sent("tutorial_complete"), 1);
  EXPECT_FALSE(Level()->IsShowingTutorial());
  EXPECT_EQ(manager.FindDiffNum(), 4);
}

TEST_F(TutorialRoadTest, AFirstStartsTutorialIsPlayedFromItsFirstSpotlightToThePetalBar) {
  PlayTheLesson([](engine::Vector2 at) { InputInjector::Pinch(at, 100, 170, 20); });
}

// A desktop player zooms with the wheel: the lesson moves on all the same.
TEST_F(TutorialRoadTest, TheZoomLessonMovesOnAfterAWheelZoom) {
  PlayTheLesson([this](engine::Vector2 at) {
    for (int i = 0; i < 7; ++i) {
      InputInjector::Scroll(at, {0, 1});
      Frames(2);
    }
  });
}

}  // namespace
}  // namespace app
