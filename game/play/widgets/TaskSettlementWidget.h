#pragma once
// The badge of the daily task this level completed, on the level-end screens: its icon, shown
// for the length of the badge animation's first clip, then hidden and put back.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class CanvasGroup;
class ComponentSchema;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace game {

class TaskSettlementWidget : public engine::Behaviour<TaskSettlementWidget> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  // The icon file of the daily task the level just completed; installed by the daily tasks.
  static inline std::function<std::optional<std::string>()> CompletedTaskIconPath;

  engine::Ref<engine::Slider> _taskSlider;
  engine::Ref<engine::Image> _taskCheckImage;
  engine::Ref<engine::Image> _taskIconImage;
  engine::Ref<engine::Text> _taskCompleteText;
  engine::Ref<engine::CanvasGroup> _taskBgCanvasGroup;
  engine::Ref<engine::RectTransform> _taskCenterPos;
  engine::Ref<engine::RectTransform> _taskSettlement;
  engine::Ref<engine::RectTransform> taskBg;
  engine::Ref<engine::Animator> animator;

  void SetTaskStartPos();
  void SetIconImage();
  void ResetTaskSlider();
  // The end position is accepted and not used.
  void ShowTaskComplete(engine::Vector3 endPosition, std::function<void()> onComplete);

 private:
  engine::Vector3 _taskStartPos;
};

}  // namespace game
