#pragma once
// The end of a special or collection level, after a win or a skip. The won picture flies in from
// its place on the play screen, the title drops, the chest is offered while the level's chest is
// untaken, then the buttons appear. Its steps run through one queue; the buttons stay off until
// their step. The screen closes once the next level's play screen shows (or at once on return).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/catalogue/LevelType.h"
#include "game/play/views/LevelEndView.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

struct SpecialAtlasLevelEndViewArgs {
  std::optional<LevelType> levelType;             // Special or Collection; none keeps the previous kind
  bool isPlayedLevel = false;                     // the chest was taken before: none is offered
  bool chestShowsAd = true;                       // the chest's coins need a rewarded ad (a win, not a skip)
  std::optional<engine::Vector3> picturePosition;  // world position on the play screen
  std::optional<engine::Vector2> pictureSize;      // drawn size on the play screen, world units
};

class SpecialAtlasLevelEndView
    : public engine::Behaviour<SpecialAtlasLevelEndView, ViewWithArgs<SpecialAtlasLevelEndViewArgs, LevelEndView>> {
 public:
  SpecialAtlasLevelEndView() : Behaviour(std::string("LevelEnd")) {}

  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> _btnContinue;
  engine::Ref<engine::Text> _textContinue;
  engine::Ref<engine::Button> _btnReturn;
  engine::Ref<engine::Button> _btnMainPlayLevel;
  engine::Ref<engine::Button> _btnHardPlayLevel;
  engine::Ref<engine::Button> _btnSuperHardLevel;
  engine::Ref<engine::Text> _txtLevel;
  engine::Ref<engine::Text> _txtHardLevel;
  engine::Ref<engine::Text> _txtSuperHardLevel;
  engine::Ref<engine::RectTransform> _taskButtonPanel;
  engine::Ref<engine::RectTransform> btnCg;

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

 protected:
  void OnInitView() override;
  void OnShow(const SpecialAtlasLevelEndViewArgs& args) override;
  std::vector<engine::Button*> Buttons() const override;

 private:
  void ChestStep();
  void ButtonsStep();
  void SetAtlasBtn();
  void SetSpecialBtn();
  // The continue button for the level chosen, or the main-line buttons when none was.
  void ShowNextButtons(bool chosen);
  void SetMainBtn();
  void PlayStage(LevelType type);

  LevelType _levelType = LevelType::Special;
  bool _isPlayedLevel = false;
  bool _specialOrAtlasChestIsShowAD = true;
  int nextAtlasLevelIndex = -1;
  int nextSpecialIndex = -1;
};

}  // namespace game
