#pragma once
// The win screen of a main, hard or super-hard level. Its steps run one after another through one
// queue: title and chest row, the chest (and its screen when full, then the unlocked special
// level), the rating check, the task badge, the buttons, the glory grade-up. Buttons stay off until
// their step, so the chain has ended before one can be pressed. The back key is ignored.
#include <string>

#include "engine/scene/Ref.h"
#include "game/catalogue/ChestConfig.h"
#include "game/catalogue/LevelType.h"
#include "game/foundation/LinkedAction.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace game {

class GloryLabel;
class TaskSettlementWidget;

struct SuccessViewArgs {
  LevelType successLevelType = LevelType::Main;  // main-line modes always pass Main
  bool unused = false;                           // always false; not read
  bool isUnlockNewSpecialLevel = false;          // a special level was unlocked by this win
  bool haveNotClearedSpecialLevel = false;       // a special level waits to be cleared
};

class SuccessView : public engine::Behaviour<SuccessView, ViewWithArgs<SuccessViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void Back() override {}
  const SuccessViewArgs& ShownArgs() const { return _args; }

  static constexpr float kChestSliderTime = 1.0f;

  engine::Ref<engine::Text> TxtLevelName;
  engine::Ref<engine::Text> _txtChestProgress;
  engine::Ref<engine::Slider> chestSlider;
  engine::Ref<engine::GameObject> SliderRect;
  engine::Ref<engine::Button> BtnSpecialLevel;
  engine::Ref<engine::Button> btnMainLevel;
  engine::Ref<engine::Button> btnHardLevel;
  engine::Ref<engine::Button> btnSuperHardLevel;
  engine::Ref<engine::Button> BtnBackMain;
  engine::Ref<engine::Text> mainPlayText;
  engine::Ref<engine::Text> hardPlayText;
  engine::Ref<engine::Text> superHardPlayText;
  engine::Ref<engine::RectTransform> _transNormalDifficult;
  engine::Ref<engine::GameObject> _objConfettiEffect;
  engine::Ref<GloryLabel> _gloryLabel;
  engine::Ref<engine::Button> _taskButton;
  engine::Ref<engine::GameObject> _taskButtonPanel;
  engine::Ref<engine::RectTransform> _taskEndPos;
  engine::Ref<TaskSettlementWidget> taskSettlementWidget;
  engine::Ref<engine::Image> progressGreen;
  engine::Ref<engine::GameObject> _specialImgRedPoint;
  engine::Ref<engine::GameObject> atlasSystem;
  engine::Ref<engine::GameObject> task;

  void OnMainLevelBtnClick();
  void OnHardLevelBtnClick();
  void OnSuperHardLevelBtnClick();
  void OnSpecialLevelBtnClick();
  void OnBackMainBtnClick();
  void OnTaskBtnClick();
  int SuccessLevel() const { return _successLevel; }
  const LinkedAction& Steps() const { return _linkedAction; }

 protected:
  void OnInitView() override;
  void OnShow(const SuccessViewArgs& args) override;
  void OnClose() override;

 private:
  static constexpr const char* kTaskBubblePath = "SafeArea/Task/TaskPanel/TaskBubble";
  static constexpr float kTaskBubbleSeconds = 2.5f;
  static constexpr engine::Color kTaskColour{0x5B / 255.f, 0x8D / 255.f, 0xEF / 255.f, 1};
  static constexpr engine::Color kLockedColour{0xB8 / 255.f, 0xC4 / 255.f, 0xD6 / 255.f, 1};
  void ShowTaskLock();
  engine::Ref<engine::GameObject> _taskBubble;
  void PlayStage(LevelType type);
  void Continue();
  void After(float seconds, std::function<void()> action);
  void SetButtonsInteractable(bool interactable);
  void BuildMainPanel();
  void ShowTitleAndChest();
  void ChestStep();
  void OnChestViewClosed();
  void AfterUnlockCheck();
  void RateCheck();
  void TaskBadgeStep();
  void GloryStep();
  void SetBtnShow();

  SuccessViewArgs _args;
  int _successLevel = 0;
  LevelType _successLevelType = LevelType::Main;
  LinkedAction _linkedAction{"LevelEnd"};
  bool _isUnlockNewSpecialLevel = false;
  bool _haveNotClearedSpecialLevel = false;
  engine::Ref<engine::Text> _txtNormalDifficult;
  int chest_finish_level = 0;
  ChestBonusItem currentChestBonusItem;
};

}  // namespace game
