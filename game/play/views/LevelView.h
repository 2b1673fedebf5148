#pragma once
// The play screen. So far its title, the level's two pictures and the way back to the home screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "game/foundation/ViewBase.h"

namespace game {

class LevelAsset;
class LevelHeartWidget;
class LevelHintWidget;
class LevelRectPictureWidget;
class LevelTouchScale;
class PictureDiff;
class TimeCountdownWidget;

// Levels start through LevelManager::LoadLevel, which opens the play screen with these.
struct LevelViewArgs {
  explicit LevelViewArgs(std::shared_ptr<LevelAsset> asset) : asset(std::move(asset)) {}
  // The loaded picture being played.
  std::shared_ptr<LevelAsset> asset;
};

// What the first-level tutorial's hooks name.
class DifferenceTutorial;
class EventTutorialDifferencePetal;
class EventTutorialHint;
class EventTutorialHintButton;
class EventTutorialScalePicture;
class EventTutorialShieldClick;

// The pictures decode on the worker pool; until they arrive each slot shows a "Loading" label.
class LevelView : public engine::Behaviour<LevelView, ViewWithArgs<LevelViewArgs>> {
 public:
  std::string ViewName() const override { return "LevelView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::FixedLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }
  // Leaves the level for the home screen.
  void Back() override;

  // What the level manager asks of the play screen while a level runs.
  void StopHintAttention() {}
  // Marks the difference found on both pictures, then runs `onEnd` (also when it ends early).
  void PlayFindAnimation(PictureDiff& diff, int findDiffIndex, bool isLast, std::function<void()> onEnd);
  // A miss at a point of a picture half: the "wrong" sound and a heart lost while lives are on.
  void ShowMiss(engine::Vector2 worldPos);
  bool IsDiffFound(int diffId) const { return _foundDiffs.count(diffId) != 0; }
  void ShowTipOn(int diffId);
  void CloseTipView();
  void SetZoomEnabled(bool enabled) {
    _zoomEnabled = enabled;
    SetTouchScaleMoveEnable(enabled);
  }
  // Advances the level's play clock and the countdown.
  void Update() override;
  bool IsZoomEnabled() const { return _zoomEnabled; }
  void ResetLives(int lives);
  void AddLevelTime(int seconds);
  void SetLevelTime(int seconds);
  void MinusCountdownTime(int seconds);
  // A stage moves on to its next picture (the level manager already holds it when the move ends).
  void ShowNextHardPictureWidget();
  void ShowNextSuperHardPictureWidget();
  LevelHeartWidget* HeartWidget() const;
  LevelHintWidget* HintWidget() const;
  TimeCountdownWidget* CountdownWidget() const;

  // The picture board and its zoom (LevelViewBoard.cpp).
  LevelRectPictureWidget* Board() const;
  LevelTouchScale* TouchScale() const;
  // Switches the zoom gesture on or off; either way no gesture is in progress afterwards.
  void SetTouchScaleMoveEnable(bool enable);

  // The first-level tutorial on this screen (LevelViewTutorial.cpp): the set-up, the lesson's
  // events carried out on the board and widgets, and the lesson's state for this showing.
  void InitLevelTutorial();
  bool IsShowingTutorial() const { return isShowingTutorial; }
  void SetFirstLevelTutorialShow();
  void OnTutorialShieldClick(const EventTutorialShieldClick& e);
  void ShowTutorialTip(const EventTutorialHint& e);
  void OnTutorialScalePicture(const EventTutorialScalePicture& e);
  void OnTutorialHintButton(const EventTutorialHintButton& e);
  void OnTutorialDifferencePetal(const EventTutorialDifferencePetal& e);
  void CloseTutorialSpotlights();
  void MoveDiffToFrameCentre(int diffId, std::function<void()> callback);
  bool TutorialRunsHere() const;
  bool isShowingTutorial = false;
  std::shared_ptr<DifferenceTutorial> _tutorial;

 protected:
  void OnInitView() override;
  void OnShow(const LevelViewArgs& args) override;
  void OnClose() override {}

 private:
  void ShowStagePicture(const std::shared_ptr<LevelAsset>& asset);
  void InitBoard(const std::shared_ptr<LevelAsset>& asset);
  void BuildBoard(const std::shared_ptr<LevelAsset>& asset);
  void MarkHintOnBoard(int diffId, bool show);

  // The widgets of a level.
  void InitLevelWidgets();

  std::set<int> _foundDiffs;
  bool _zoomEnabled = true;
  uint64_t _pictureLoad = 0;  // the latest load; an older one arriving late is dropped
};

}  // namespace game
