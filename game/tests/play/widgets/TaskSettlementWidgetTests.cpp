// [TaskSettlementWidget] the completed-task badge: shown for its animation's first clip, then put
// back; without an icon it lets the chain go on at once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/play/widgets/TaskSettlementWidget.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Builds the task badge with an animator whose single clip lasts 1.5 s and checks when the
// completion callback runs. With an icon sprite the badge is shown, the callback waits for the
// clip, and the badge is then hidden and moved back. Without one the callback runs inside the call
// itself and the badge is left alone.
class TaskSettlementWidgetTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::GameObject* root = engine::GameObject::Create("Badge");
    widget = root->AddComponent<TaskSettlementWidget>();
    widget->_taskBgCanvasGroup = root->AddComponent<engine::CanvasGroup>();
    widget->taskBg = engine::RectTransform::Of(root);
    auto* animator = root->AddComponent<engine::Animator>();
    animator->AddState("show", 1.5f);
    widget->animator = animator;
    widget->_taskIconImage = engine::GameObject::Create("Icon", root)->AddComponent<engine::Image>();
    // Records where the badge goes back to, so it must come after `taskBg` is set and before a
    // test moves the badge.
    widget->SetTaskStartPos();
  }
  TaskSettlementWidget* widget = nullptr;
  int done = 0;
};

TEST_F(TaskSettlementWidgetTest, TheBadgeShowsForItsFirstClipThenGoesBack) {
  widget->_taskIconImage->sprite = std::make_shared<engine::Sprite>(nullptr, engine::Rect{0, 0, 8, 8});
  widget->ResetTaskSlider();
  // Moved away from its start, so the check for x = 0 at the end proves that it was put back.
  widget->taskBg->SetPosition({300, 400, 0});
  widget->ShowTaskComplete({}, [this] { ++done; });
  EXPECT_EQ(widget->_taskBgCanvasGroup->alpha, 1);
  // 88 frames are about 1.47 s, just short of the clip's 1.5 s; the four below pass it at about
  // 1.53 s.
  for (int i = 0; i < 88; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(done, 0);
  for (int i = 0; i < 4; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(widget->_taskBgCanvasGroup->alpha, 0);
  EXPECT_FALSE(widget->_taskBgCanvasGroup->blocksRaycasts);
  EXPECT_FLOAT_EQ(widget->taskBg->Position().x, 0) << "back at its start";
}

TEST_F(TaskSettlementWidgetTest, WithoutAnIconTheChainGoesOnAtOnce) {
  // The icon has no sprite here, and no frame is stepped before the check, so the callback must
  // run during this call.
  widget->ShowTaskComplete({}, [this] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(widget->_taskBgCanvasGroup->alpha, 1) << "untouched";
}

}  // namespace
}  // namespace game
