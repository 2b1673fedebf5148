#pragma once
// One row of the daily-task screen: icon, text, progress, coins and the go, claim or done mark.
// A missing icon is downloaded into the task's icon file; a failed download is queued again
// after a growing pause, so an unreachable icon costs a request a few minutes apart at most.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class ComponentSchema;
class GameObject;
}  // namespace engine

namespace game {

class DailyTask;
class TaskView;

class TaskItem : public engine::Behaviour<TaskItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // First pause after a failed icon download; each further failure doubles it up to the cap.
  static constexpr double kIconRetryFirstSeconds = 5.0;
  static constexpr double kIconRetryMaxSeconds = 300.0;

  engine::Ref<engine::Image> taskIcon;
  engine::Ref<engine::Text> textTaskSchedule;
  engine::Ref<engine::Text> taskName;
  engine::Ref<engine::Text> awardText;
  engine::Ref<engine::Slider> scheduleSlider;
  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::GameObject> coinsCG;
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::GameObject> claimButtonADImage;
  engine::Ref<engine::Button> rewardButton;
  engine::Ref<engine::GameObject> completeCheck;
  // The button labels, translated here: rows are copies of a template that never woke.
  engine::Ref<engine::Text> goLabel;
  engine::Ref<engine::Text> claimLabel;
  // The go button's look: 1 the plain go colour, 0 the rewarded-ad colour.
  float _uiEffect = 1.0f;
  engine::Color goColor = engine::Color(0.263f, 0.769f, 0.388f, 1.0f);
  engine::Color goAdColor = engine::Color(0.478f, 0.361f, 1.0f, 1.0f);

  void InitData(std::shared_ptr<DailyTask> task, TaskView* view);
  void Refresh();
  void ClearItem();
  const std::shared_ptr<DailyTask>& Task() const { return dailyTask; }

  void OnRewardBtnClicked();
  void OnClaimBtnClicked();

  // The pause before the next retry of the icon file's download.
  static double IconRetryDelay(const std::string& iconFilePath);
  // Queues the download of a task's icon unless it is on the device or already queued; a name
  // that is not a safe file name is refused. Rows showing the task pick the icon up when it lands.
  static void PreloadIcon(const DailyTask& task);

 private:
  void SetUIEffect(float factor);
  void LoadIcon();
  void DownloadIcon();
  void StartMainButton();
  void WatchVideo();
  void PlayEvent();

  std::shared_ptr<DailyTask> dailyTask;
  engine::Ref<TaskView> taskView;
};

}  // namespace game
