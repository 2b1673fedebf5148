#pragma once
// What a level's win screen does on every road (special and collection levels, postcard events):
// the won picture flies in from its place on the play screen with every difference marked, the
// title drops with its sounds, and the task badge flies to the task button when the level completed
// a task. The steps run through one queue and the buttons stay off until the screen lets them on;
// each screen adds its own steps and buttons. The back key does nothing.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "game/foundation/LinkedAction.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class LevelEndMixBase;
class TaskButton;
class TaskSettlementWidget;

class LevelEndView : public ViewBase {
 public:
  static constexpr float kPictureFlyTime = 0.5f;
  static constexpr float kPopTime = 0.3f;

  void Back() override {}

  engine::Ref<engine::RectTransform> _rectTitle;
  engine::Ref<engine::GameObject> _objFallDownEffect;
  engine::Ref<TaskButton> _taskButton;
  engine::Ref<engine::RectTransform> _taskEndPos;
  engine::Ref<TaskSettlementWidget> taskSettlementWidget;
  engine::Ref<LevelEndMixBase> levelEndMixBase;  // the won picture with every difference marked
  engine::Ref<engine::RectTransform> _rectDifferencePicture;
  engine::Ref<engine::GameObject> task;

  const LinkedAction& Steps() const { return _queueEndSettlementActions; }

 protected:
  // `queue` names the steps' queue (its errors are logged under it).
  explicit LevelEndView(std::string queue) : _queueEndSettlementActions(std::move(queue)) {}
  LevelEndView(const LevelEndView& other) = default;

  // The task button, the badge's start and the picture's place and size on this screen.
  void OnInitView() override;
  void OnClose() override;

  // The screen's own buttons, switched with the task button by SetButtonsInteractable.
  virtual std::vector<engine::Button*> Buttons() const = 0;
  void SetButtonsInteractable(bool interactable);

  // Starts a showing: no steps left from the last one, the picture where it was on the play screen
  // (`size` in world units; without one it keeps its size, and its scale unless `rescaleWithoutSize`),
  // the marked picture and the badge reset, the buttons off.
  void BeginShowing(const std::optional<engine::Vector3>& position, const std::optional<engine::Vector2>& size,
                    bool rescaleWithoutSize);
  // The task badge's step when the level completed a task and tasks are on; shows the task area.
  void EnqueueTaskBadge();
  void ShowTaskArea();

  void Continue();
  // A step of the queue: runs `step` on this screen while it lives.
  template <class View>
  std::function<void()> Step(void (View::*step)()) {
    engine::Ref<View> self(static_cast<View*>(this));
    return [self, step] {
      if (View* view = self.Get()) (view->*step)();
    };
  }
  void PictureStep();
  void TitleStep();
  void TaskBadgeStep();

  LinkedAction _queueEndSettlementActions;
  engine::TimerOwner _timers;

 private:
  engine::Vector3 _initDifferencePicturePos{0, 0, 0};
  engine::Vector2 _initDifferencePictureSize{0, 0};
};

}  // namespace game
