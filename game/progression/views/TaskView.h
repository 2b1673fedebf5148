#pragma once
// The daily tasks: one row per current task, the time left until the day's reset and the coins.
// Created once per process; closing only hides it, and its clock keeps running while hidden.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class ComponentSchema;
class GameObject;
class Sprite;
}  // namespace engine

namespace game {

class ItemLabelView;
class TaskItem;

class TaskView : public engine::Behaviour<TaskView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);


  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::GameObject> taskItemTemplate;  // the row template
  engine::Ref<engine::GameObject> itemRoot;          // the rows' container
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> timeGroup;
  engine::Ref<ItemLabelView> _itemLabelView;
  engine::Color notCompleteColor = engine::Color::FromRgba8(0x24, 0x33, 0x5A);
  engine::Color completeColor = engine::Color::FromRgba8(0x5B, 0x6B, 0x8C);
  std::shared_ptr<engine::Sprite> notCompleteBg;
  std::shared_ptr<engine::Sprite> completeBg;
  int notCompleteFontSize = 48;
  int completeFontSize = 40;
  std::vector<engine::Ref<TaskItem>> taskItems;
  DateTime logTime;

  void RefreshView();
  // Moves a just-claimed row to the end and stores the tasks in row order.
  void RefreshPos(TaskItem* row);
  void UpdateTime();

  // The time left until local midnight at hour:minute in the current language, "13 h 1 m ".
  static std::string TimeText(int hour, int minute);
  // A level above events_open and a postcard event running.
  static bool IsCanOpenEvent();

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override {}
  void OnDestroy() override;

 private:
  TaskItem* CreateRow(const std::shared_ptr<class DailyTask>& task);
  bool _updating = false;
};

}  // namespace game
