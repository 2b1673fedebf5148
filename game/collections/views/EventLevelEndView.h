#pragma once
// The win screen of a postcard event level: the won picture flies in from its place on the play
// screen with every difference marked, the title drops, the postcard's progress and the level
// chest (the one main levels fill, opening the chest screen when full) follow, then the buttons:
// continue to the postcard's next slot and return, or only return when this level completed the
// postcard (the event screen then plays its award). Its steps run through one queue and the
// buttons stay off until the last one. The back key does nothing.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/catalogue/ChestConfig.h"
#include "game/play/views/LevelEndView.h"

namespace engine {
class Button;
class ComponentSchema;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace game::NewEvent {

// Each left out keeps the previous showing's value.
struct EventLevelEndViewArgs {
  std::optional<int> passProgress;                // the postcard number the level completed, 0 for none
  std::optional<engine::Vector3> picturePosition;  // the picture's world position on the play screen
  std::optional<engine::Vector2> pictureSize;      // its drawn size there, world units
};

class EventLevelEndView
    : public engine::Behaviour<EventLevelEndView, ViewWithArgs<EventLevelEndViewArgs, LevelEndView>> {
 public:
  static constexpr float kChestSliderTime = 1.0f;
  static constexpr float kAfterChestSeconds = 0.5f;
  static constexpr const char* kCompleteTerm = "panel_message_4";

  EventLevelEndView() : Behaviour(std::string("EventLevelEnd")) {}

  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::RectTransform> _transBtnsGroup;
  engine::Ref<engine::Text> _txtComplete;
  engine::Ref<engine::Text> _txtChestProgress;
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::Button> _btnContinue;
  engine::Ref<engine::Button> _btnReturn;
  engine::Ref<engine::Button> _btnOnlyReturn;

  void OnContinueBtnClick();
  void OnReturnBtnClick();
  void RefreshRedPoint();

  int PassProgress() const { return _passProgress; }
  // "panel_message_4" with the won and total slots.
  static std::string CompleteText(int won, int total);

 protected:
  void OnInitView() override;
  void OnShow(const EventLevelEndViewArgs& args) override;
  std::vector<engine::Button*> Buttons() const override;

 private:
  void ButtonsStep();
  void ChestStep();
  void FinalStep();

  int _passProgress = 0;
  std::optional<engine::Vector3> _picturePosition;
  std::optional<engine::Vector2> _pictureSize;
  ChestBonusItem _chest;
};

}  // namespace game::NewEvent
