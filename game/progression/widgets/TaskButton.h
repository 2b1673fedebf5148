#pragma once
// The small daily-task button of the level-end screens, with a red dot while a task waits to be claimed.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace engine {
class ComponentSchema;
}

namespace game {

class TaskButton : public engine::Behaviour<TaskButton> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // At or below this many levels (event levels won plus the main level) the tasks stay hidden.
  static constexpr int kUnlockCount = 10;

  engine::Ref<engine::Button> _taskListbtn;
  engine::Ref<engine::Image> _imgRedPoint;

  // Its click opens the daily-task screen.
  void Init();
  // Enough levels won for the daily tasks.
  static bool IsUnlocked();
  // The task list is read and some task waits to be claimed.
  static bool CheckTaskBtnActive();
  void RefreshRedPoint();
  void SetButtonActive();
  void SetInteractable(bool on);
};

}  // namespace game
