#pragma once
// The play screen: the two pictures, the bands above and below them (title, coins, petals,
// hearts, hint), the hint spotlights, and the screen's animations. It shows what the level
// manager decides and holds no level rules itself. Kept between levels; each opening rebuilds
// the level's widgets.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class CanvasGroup;
class ComponentSchema;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class ChangeItemEvent;
class CircleShaderController;
class ItemLabelView;
class LevelAsset;
class LevelDiffPetalWidget;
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
  static constexpr float kHintTipCountDelta = 30;  // idle seconds before the hint button glows
  static constexpr float kHintBonusBelowSeconds = 30;  // a timed level's last-difference hint adds time below this
  static constexpr float kEnterSeconds = 0.3f;
  static constexpr float kFlySeconds = 0.5f;
  static constexpr float kLastFlySeconds = 1.0f;
  static constexpr float kLastZoomResetSeconds = 0.3f;
  static constexpr float kPetalFillSeconds = 0.2f;
  static constexpr float kWaveStep = 0.0675f;
  static constexpr float kWavePulse = 0.15f;
  static constexpr float kWavePause = 0.0375f;

  // The one-tap win button of developer builds (the debug options show and hide it).
  engine::Button* DebugButton() const;
  static void Describe(engine::ComponentSchema& schema);

  // The back key: the quit dialog, unless the tutorial level runs, a hint shows or taps are off.
  void Back() override;
  void OnBackBtnClick();

  // What the level manager asks of the play screen while a level runs.
  void CloseHintBtnEffect();
  // Frames, sound, haptics, the marker's flight and the petal fill; on the last difference then
  // the success wave. `levelSuccessCallback` runs at the end of a last find whatever happened.
  engine::Task<void> PlayFindDiffAnim(PictureDiff& pictureDiff, int findDiffIndex, bool isLastDiff,
                                      std::function<void()> levelSuccessCallback);
  engine::Task<void> PlayLevelSuccessAnim();
  engine::Task<void> PlayEnterAnim();
  // A miss at a world point: light haptics, the "wrong" sound, a heart lost while lives are on.
  void ShowMiss(engine::Vector2 worldPos);
  bool IsDiffFind(int diffId) const { return _foundDiffs.count(diffId) != 0; }
  void ShowTip(int diffId);
  void CloseTip();
  bool IsTouchScaleMoveEnabled() const { return _zoomEnabled; }
  void ResetLevelLife(int life);
  void RefreshHintBtn();
  void AddCountDownTime(int time, bool showTxtAnim);
  void SetCountDownTime(int time);
  void MinusCountdownTime(int time);
  void StartCountDown();
  void StopCountDown();

  // The per-frame play clock: game time, the hint reminder, the countdown.
  void CustomUpdate();
  void Update() override;
  bool IsUpdateRegistered() const { return _updateRegistered; }
  bool IsHintGlowing() const;
  float HintTipCount() const { return _hintTipCount; }

  static constexpr float kStageBannerSeconds = 2.4f;  // a banner whose animator has no clip
  static constexpr float kNextPictureWaitSeconds = 0.5f;
  static constexpr float kNextPictureScrollSeconds = 0.5f;
  // A stage moves on to its next picture: a wait, the scroll to its board, then its banner. The
  // play mode has moved its picture index before; the level manager holds the picture by the end.
  engine::Task<void> ShowNextHardPictureWidget();
  engine::Task<void> ShowNextSuperHardPictureWidget();
  // The stage banner with the picture's number; taps and zoom are off while it shows.
  engine::Task<void> ShowHardLevelStageAnim();
  engine::Task<void> ShowSuperHardLevelStageAnim();
  LevelHeartWidget* HeartWidget() const;
  LevelHintWidget* HintWidget() const;
  TimeCountdownWidget* CountdownWidget() const;
  LevelDiffPetalWidget* PetalWidget() const;
  CircleShaderController* TopTipMask() const;
  CircleShaderController* BottomTipMask() const;
  // Every zoom reset the screen asked for, with its length.
  const std::vector<float>& ZoomResets() const { return _zoomResets; }

  engine::Ref<engine::Button> _btnBack;
  engine::Ref<engine::Text> _txtLevelTitle;
  engine::Ref<TimeCountdownWidget> _widgetTimeCountdown;
  engine::Ref<ItemLabelView> _widgetCoinLabel;
  engine::Ref<engine::RectTransform> _rectPictureTop;
  engine::Ref<LevelDiffPetalWidget> _widgetLevelDiffPetal;
  engine::Ref<engine::RectTransform> _rectPictureBottom;
  engine::Ref<LevelHeartWidget> _widgetLevelHeart;
  engine::Ref<LevelHintWidget> _widgetLevelHint;
  engine::Ref<engine::Image> _imgHintTip;
  engine::Ref<CircleShaderController> _topTipMaskCtl;
  engine::Ref<CircleShaderController> _bottomTipMaskCtl;
  engine::Ref<engine::Button> _debugBtn;
  engine::Ref<engine::Text> _debugLevelIDText;
  engine::Ref<engine::Button> _debugCopyIDBtn;

  engine::Ref<engine::RectTransform> _rectPictureScroll;
  engine::Ref<engine::RectTransform> _rectPictureScrollContent;
  engine::Ref<LevelRectPictureWidget> _rectPictureWidget;

  // The picture boards and the current one's zoom (LevelViewBoard.cpp).
  LevelRectPictureWidget* Board() const;
  // The boards of the running level, in picture order.
  std::vector<LevelRectPictureWidget*> Boards() const;
  engine::ScrollRect* PictureScroll() const;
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
  void OnClose() override;

 private:
  void SetLevelRectPictureWidget();
  void BuildBoard(LevelRectPictureWidget* board, int index);
  void SetPictureWidget(LevelRectPictureWidget* board);
  void InitPictureScale();
  void LayoutBoards();
  void FollowBoardSize();
  void HideBoards();
  engine::Vector2 BoardSize() const;
  engine::Task<void> ShowStageAnim(bool superHard);
  engine::Task<void> ShowNextStagePicture(bool superHard);
  // The widgets of a level.
  void RefreshLevelWidget();
  void InitLevelTimeWidget();
  void StartPlay();
  void AddUpdate();
  void RemoveUpdate();
  void ShowHintBtnTip();
  void PlayTipAnim();
  void OnHintBtnClick();
  void TipAward();
  void SetLevelTitleRectClickable(bool clickable);
  void OnChangeItemEvent(const ChangeItemEvent& e);
  void ShowSpotlights(int diffId);
  void CoverPictureFrame(CircleShaderController* mask, int half) const;

  // The one place that moves the board's zoom: back to rest in `seconds`, then `done`.
  void ResetZoom(float seconds, std::function<void()> done = {});
  // The hit area of a difference on a picture half (0 above, 1 below), and the frame the
  // spotlights and the wave use.
  PictureDiff* DiffItem(int half, int diffId) const;
  engine::RectTransform* BoardContent(const PictureDiff& diff) const;
  std::vector<engine::Ref<engine::CanvasGroup>> BoardFaders() const;

  engine::Ref<LevelRectPictureWidget> _curLevelRectPictureWidget;
  std::vector<engine::Ref<LevelRectPictureWidget>> _levelRectPictureWidgetList;
  engine::Vector2 _laidOutBoardSize{};
  std::vector<std::string> _allDiffSoundName;
  std::set<int> _foundDiffs;
  bool _zoomEnabled = true;
  bool _updateRegistered = false;
  bool _countdownOn = false;  // a timed level set the countdown up
  float _hintTipCount = 0;
  float _hintTipCountDelta = kHintTipCountDelta;
  engine::Sequence _sequence;           // the hint glow's pulse
  engine::Sequence _viewEnterSequence;
  std::optional<engine::Vector2> _initRectPictureTopPos;
  std::optional<engine::Vector2> _initRectPictureBottomPos;
  static constexpr float kDebugStripHeight = 112;       // the developer buttons' strip
  std::optional<engine::Vector2> _picturesArea;        // the layout's own height and y of the pictures' area
  std::vector<float> _zoomResets;
  uint64_t _pictureLoad = 0;  // the latest load; an older one arriving late is dropped
  uint64_t _opening = 0;      // the latest opening; a late enter animation of an older one starts nothing
  engine::TimerOwner _timers;  // go with the screen
};

}  // namespace game
