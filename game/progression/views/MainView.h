#pragma once
// The home screen: the button that starts the player's next main level (normal, hard or super
// hard), the coin label, the glory badge, and the entries to every other part of the game with
// their locked (grey) states and red dots. Each showing gives the pop-up scheduler a turn; the
// back key asks whether to quit the game.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/catalogue/LevelType.h"
#include "game/foundation/BubbleBase.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class HardLevelPictureAssets;
class ItemLabelView;
class LevelAsset;

struct MainViewArgs {
  // Whether the pop-up scheduler gets its turn as the screen opens.
  bool tryPopups = true;
};

class MainView : public engine::Behaviour<MainView, ViewWithArgs<MainViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  void Back() override;

  void OnLevelStartBtnClick();
  void OnHardLevelStartBtnClick();
  void OnSuperHardLevelStartBtnClick();
  void OnTaskBtnClick();
  void OnEventButtonClick();

  void RefreshLevelBtnShow();
  // Re-colours the task and event entries.
  void RefreshEvent();
  void RefreshRedPoint();
  // Shows the first-use hint until the task button was used; true when a finished task waits.
  bool CheckTaskRedPointActive();
  void TipAnimation();
  void NoEventTipShow();
  // True (and the day stored) when the last log-in day is at least a day back.
  bool CheckIsNewDayLoginGame();

  // Event levels won plus the player's level: what unlocks the daily tasks.
  static int TaskUnlockCount();
  // A postcard event runs and may be shown.
  static bool IsEventRunning();

  engine::Ref<engine::RectTransform> _rectTop, _rectContent, _rectBottom;
  engine::Ref<engine::Button> _btnStartLevel, _btnHardPlayLevel, _btnSuperHardLevel;
  engine::Ref<engine::Text> _txtLevel, _txtHardLevel, _txtSuperHardLevel;
  engine::Ref<ItemLabelView> _itemGold;
  engine::Ref<engine::Image> _imgGlory;
  engine::Ref<engine::Text> _txtGloryLevel, _txtGloryName;
  engine::Ref<engine::Button> _btnSetting, _btnRank, _btnAward, _btnAchievements, _btnGlory;
  engine::Ref<engine::Button> _btnSpecial;
  engine::Ref<engine::GameObject> _objSpecialRedPoint;
  engine::Ref<engine::Button> _btnEvent;
  engine::Ref<BubbleBase> eventBubble, noEventBubble;
  engine::Ref<engine::Text> _txtEventTip;
  engine::Ref<engine::Button> _btnTask;
  engine::Ref<engine::GameObject> _objTaskRedPoint, _objTaskTip;
  engine::Ref<BubbleBase> taskBubble;
  engine::Ref<engine::GameObject> task, _event, atlasSystem;
  engine::Color _colorGrey{0.7f, 0.7f, 0.7f, 1};

 protected:
  void OnInitView() override;
  void OnShow(const MainViewArgs& args) override;
  void OnClose() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RefreshGlory();
  // Tells the player of the records kept aside as damaged since the last time; false when none.
  bool ShowDamagedRecordsNotice(bool popupsAfter);
  void OnRestoreProgress(const EventRestoreProgress& e);
  void PlayEnterSequence();
  void EnterLevel(std::shared_ptr<LevelAsset> asset);
  void EnterStage(std::shared_ptr<HardLevelPictureAssets> stage, LevelType type);

  engine::Ref<engine::Image> _imgEvent, _imgTask;
  engine::Vector2 _initRectTopPos, _initRectContentPos, _initRectBottomPos;
  engine::Tween _topMove, _bottomMove;
  bool _created = false;
  engine::TimerOwner _timers;  // the level's entry, which goes with the screen
};

}  // namespace game
