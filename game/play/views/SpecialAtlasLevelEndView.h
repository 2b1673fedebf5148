#pragma once
// The end of a special or collection level, after a win or a skip. The won picture flies in from
// its place on the play screen, the title drops, the chest is offered while the level's chest is
// untaken, then the buttons appear. Its steps run through one queue; the buttons stay off until
// their step. The screen closes once the next level's play screen shows (or at once on return).
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/catalogue/LevelType.h"
#include "game/foundation/LinkedAction.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LevelEndMixBase;
class TaskButton;
class TaskSettlementWidget;

struct SpecialAtlasLevelEndViewArgs {
  std::optional<LevelType> levelType;             // Special or Collection; none keeps the previous kind
  bool isPlayedLevel = false;                     // the chest was taken before: none is offered
  bool chestShowsAd = true;                       // the chest's coins need a rewarded ad (a win, not a skip)
  std::optional<engine::Vector3> picturePosition;  // world position on the play screen
  std::optional<engine::Vector2> pictureSize;      // drawn size on the play screen, world units
};

class SpecialAtlasLevelEndView
    : public engine::Behaviour<SpecialAtlasLevelEndView, ViewWithArgs<SpecialAtlasLevelEndViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void Back() override {}

  static constexpr float kPictureFlyTime = 0.5f;
  static constexpr float kPopTime = 0.3f;

  engine::Ref<engine::RectTransform> _rectTitle;
  engine::Ref<engine::GameObject> _objFallDownEffect;
  engine::Ref<engine::Button> _btnContinue;
  engine::Ref<engine::Text> _textContinue;
  engine::Ref<engine::Button> _btnReturn;
  engine::Ref<engine::Button> _btnMainPlayLevel;
  engine::Ref<engine::Button> _btnHardPlayLevel;
  engine::Ref<engine::Button> _btnSuperHardLevel;
  engine::Ref<engine::Text> _txtLevel;
  engine::Ref<engine::Text> _txtHardLevel;
  engine::Ref<engine::Text> _txtSuperHardLevel;
  engine::Ref<TaskButton> _taskButton;
  engine::Ref<engine::RectTransform> _taskButtonPanel;
  engine::Ref<engine::RectTransform> _taskEndPos;
  engine::Ref<engine::RectTransform> btnCg;
  engine::Ref<TaskSettlementWidget> taskSettlementWidget;
  engine::Ref<LevelEndMixBase> levelEndMixBase;  // the won picture with every difference marked
  engine::Ref<engine::RectTransform> _rectDifferencePicture;
  engine::Ref<engine::GameObject> task;

  void OnReturnBtnClick();
  void OnContinueBtnClick();
  void OnMainLevelPlayClick();
  void OnHardLevelPlayClick();
  void OnSuperHardLevelPlayClick();

  LevelType ShownLevelType() const { return _levelType; }
  bool IsPlayedLevel() const { return _isPlayedLevel; }
  bool ChestShowsAd() const { return _specialOrAtlasChestIsShowAD; }
  int NextSpecialIndex() const { return nextSpecialIndex; }
  int NextAtlasLevelIndex() const { return nextAtlasLevelIndex; }
  const LinkedAction& Steps() const { return _queueEndSettlementActions; }

 protected:
  void OnInitView() override;
  void OnShow(const SpecialAtlasLevelEndViewArgs& args) override;
  void OnClose() override;

 private:
  void Continue();
  void SetButtonsInteractable(bool interactable);
  void PictureStep();
  void TitleStep();
  void ChestStep();
  void ButtonsStep();
  void TaskBadgeStep();
  void SetAtlasBtn();
  void SetSpecialBtn();
  // The continue button for the level chosen, or the main-line buttons when none was.
  void ShowNextButtons(bool chosen);
  void SetMainBtn();
  void PlayStage(LevelType type);

  LevelType _levelType = LevelType::Special;
  bool _isPlayedLevel = false;
  bool _specialOrAtlasChestIsShowAD = true;
  engine::Vector3 _initDifferencePicturePos{0, 0, 0};
  engine::Vector2 _initDifferencePictureSize{0, 0};
  int nextAtlasLevelIndex = -1;
  int nextSpecialIndex = -1;
  LinkedAction _queueEndSettlementActions{"LevelEnd"};
};

}  // namespace game
