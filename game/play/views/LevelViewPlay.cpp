// The play screen's part in a running level: the level's widgets, the play clock and hint
// reminder, hints, misses, and the enter, find and success animations on the board's items.
#include <algorithm>
#include <exception>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Async.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/foundation/CircleShaderController.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/VibrationController.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/DiffFlyItem.h"
#include "game/play/HardLevelGamePlay.h"
#include "game/play/ILevelTime.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureDiff.h"
#include "game/play/PictureMiss.h"
#include "game/play/ScaleObject.h"
#include "game/play/UIPool.h"
#include "game/play/views/LevelTimeWarnView.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelDiffPetalWidget.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {
namespace {

// How far the top band starts above, and the bottom band below, its resting place before
// PlayEnterAnim slides it in.
constexpr float kBandOffset = 100;
// The spotlights wait this long for the board to zoom back, and the view takes no clicks
// meanwhile.
constexpr float kHintZoomResetSeconds = 0.2f;
constexpr float kEffectSeconds = 1;

void PlaySound(const std::string& name) {
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlaySound(name);
}

}  // namespace

LevelHeartWidget* LevelView::HeartWidget() const { return _widgetLevelHeart.Get(); }
LevelHintWidget* LevelView::HintWidget() const { return _widgetLevelHint.Get(); }
TimeCountdownWidget* LevelView::CountdownWidget() const { return _widgetTimeCountdown.Get(); }
LevelDiffPetalWidget* LevelView::PetalWidget() const { return _widgetLevelDiffPetal.Get(); }
CircleShaderController* LevelView::TopTipMask() const { return _topTipMaskCtl.Get(); }
CircleShaderController* LevelView::BottomTipMask() const { return _bottomTipMaskCtl.Get(); }

// Half 0 looks in the origin picture and any other value in the mixed one. The search covers the
// current board alone, so during a stage the same id means another item once the board changes.
// The result is null without a board or when the id is not in its dictionary, so callers check it.
PictureDiff* LevelView::DiffItem(int half, int diffId) const {
  LevelRectPictureWidget* board = Board();
  if (!board) return nullptr;
  const auto& dict = half == 0 ? board->OriginDiffDict() : board->MixDiffDict();
  auto it = dict.find(diffId);
  return it == dict.end() ? nullptr : it->second.Get();
}

// The argument plays no part: whatever the difference, the flying item gets the current board's
// own rect, or null when there is no board.
engine::RectTransform* LevelView::BoardContent(const PictureDiff&) const {
  LevelRectPictureWidget* board = Board();
  return board ? engine::RectTransform::Of(board->GetGameObject()) : nullptr;
}

// Holds the current board's group at most, so the enter animation leaves a stage's other boards as
// they are. The list is empty when the board has no canvas group, and the loops over it then do
// nothing.
std::vector<engine::Ref<engine::CanvasGroup>> LevelView::BoardFaders() const {
  std::vector<engine::Ref<engine::CanvasGroup>> faders;
  if (LevelRectPictureWidget* board = Board(); board && board->_canvasGroup) faders.push_back(board->_canvasGroup);
  return faders;
}

void LevelView::ResetZoom(float seconds, std::function<void()> done) {
  _zoomResets.push_back(seconds);
  LevelTouchScale* scale = TouchScale();
  ScaleObject* zoom = scale ? scale->OriginScale() : nullptr;
  // With no zoom to reset, done still runs, at once and inside this call. ShowTip relies on that:
  // it turns the view's clicks off first and turns them on again in done.
  if (!zoom) {
    if (done) done();
    return;
  }
  zoom->ResetScale(seconds, std::move(done));
}

void LevelView::SetLevelTitleRectClickable(bool clickable) {
  if (_btnBack) _btnBack->SetInteractable(clickable);
  if (_widgetCoinLabel) _widgetCoinLabel->SetBtnClickEnable(clickable);
}

void LevelView::RefreshLevelWidget() {
  // Must come before SetLevelRectPictureWidget below: BuildBoard marks each id in this set as
  // found, so ids left from the last level would show as found on the new pictures.
  _foundDiffs.clear();
  LevelManager& manager = LevelManager::Instance();
  const LevelType type = manager.GetLevelType();
  if (_btnBack) _btnBack->GetGameObject()->SetActive(true);
  if (_txtLevelTitle && manager.GamePlay) {
    _txtLevelTitle->text = manager.GamePlay->InitLevelTitle();
    _txtLevelTitle->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  }
  if (_widgetCoinLabel) {
    _widgetCoinLabel->GetGameObject()->SetActive(true);
    _widgetCoinLabel->RefreshItem();
  }
  SetLevelTitleRectClickable(true);
  // The petals take the count already found as well as the total, so a level that starts with some
  // differences found shows them filled from the beginning.
  if (LevelDiffPetalWidget* petals = PetalWidget()) petals->Init(manager.DiffNum(), manager.FindDiffNum());
  SetLevelRectPictureWidget();
  if (LevelHeartWidget* hearts = HeartWidget())
    hearts->Init(type, GameConfig::GetConfig<LevelRemoteConfig>()->level_life, manager.GetLevelLife());
  if (LevelHintWidget* hint = HintWidget()) {
    const ERadsCategory category = manager.GamePlay ? manager.GamePlay->RadsCategory_Hint() : ERadsCategory::main_hint;
    engine::Ref<LevelView> self(this);
    // The test passed here holds while no hint is showing and a difference is still open. The
    // click callback holds a Ref and checks it, as the button may call it after the view has gone.
    hint->InitHintButton(
        category, nullptr,
        [] {
          LevelManager& m = LevelManager::Instance();
          return !m.IsShowTip && !m.IsFindAllDiff();
        },
        [self] {
          if (self) self->OnHintBtnClick();
        });
    hint->GetGameObject()->SetActive(true);
  }
  // The spotlights keep the layout's size: each covers its own picture.
  CloseHintBtnEffect();
}

// Starts from a hidden countdown with _countdownOn false and turns both around only when the game
// play has an ILevelTime and the remote setting is open. The widget itself may exist in an untimed
// level, so TipAward and StartCountDown go by the flag, not by the pointer.
void LevelView::InitLevelTimeWidget() {
  TimeCountdownWidget* countdown = CountdownWidget();
  if (!countdown) return;
  countdown->UpdateActive(false);
  _countdownOn = false;
  LevelManager& manager = LevelManager::Instance();
  const LevelType type = manager.GetLevelType();
  const ILevelTime* timed = dynamic_cast<const ILevelTime*>(manager.GamePlay.get());
  const EventTimeModSetting& setting = RemoteConfigManager::Instance().GetEventTimeModSetting();
  if (!timed || !setting.timeModIsOpen) {
    countdown->Init(type, 0, 0, nullptr, nullptr);
    countdown->UpdateActive(false);  // an event level with its clock switched off shows none
    return;
  }
  engine::Ref<LevelView> self(this);
  // When the widget runs this callback, the update is taken off, which halts the play time and the
  // hint reminder along with the countdown, and the warning view opens. AddCountDownTime puts the
  // update back.
  countdown->Init(type, static_cast<float>(timed->LevelStartTime()), static_cast<float>(timed->RedTime()), nullptr, [self] {
    if (self) self->RemoveUpdate();
    ViewMgr::Instance()->ShowView<LevelTimeWarnView>();
  });
  _countdownOn = true;
  countdown->StartCountdown();
}

void LevelView::StartPlay() {
  const LevelType type = LevelManager::Instance().GetLevelType();
  if (type == LevelType::Hard || type == LevelType::SuperHard) {
    // A stage's clock starts once its first banner has gone.
    engine::Ref<LevelView> self(this);
    // Remembered so that a banner still running from an earlier opening cannot start the clock of
    // a later one.
    const uint64_t opening = _opening;
    // The Ref and the number go in as parameters, not captures. A coroutine keeps its own copies
    // of its parameters, while captures live in the lambda object, which is a temporary destroyed
    // at the end of this statement, long before the banner has gone.
    engine::Forget([](engine::Ref<LevelView> self, uint64_t opening, bool superHard) -> engine::Task<void> {
      co_await (superHard ? self->ShowSuperHardLevelStageAnim() : self->ShowHardLevelStageAnim());
      if (self && self->_opening == opening) self->AddUpdate();
    }(self, opening, type == LevelType::SuperHard));
  } else {
    AddUpdate();
  }
  InitLevelTutorial();
}

// This just sets a flag that Update reads on its next run, so repeated calls do no more than one.
void LevelView::AddUpdate() { _updateRegistered = true; }
void LevelView::RemoveUpdate() { _updateRegistered = false; }

// One frame of play time. The same delta feeds the level's total time, the stage picture's own
// time, the hint reminder and the countdown, so the early return below holds all four still
// together.
void LevelView::CustomUpdate() {
  LevelManager& manager = LevelManager::Instance();
  // The lesson's time is not play time: the clock waits until its petal overlay has closed.
  if (!IsActived() || isShowingTutorial || manager.IsFindAllDiff()) return;
  const float dt = engine::Engine::Current().Time().deltaTime;
  manager.GameCurrentTime += dt;
  if (manager.HardTime) manager.HardLevelPictureDuration += dt;
  // The reminder does not count while the button glows. After ShowHintBtnTip it stays quiet until
  // CloseHintBtnEffect puts the glow out and the count back to zero.
  if (!IsHintGlowing()) {
    _hintTipCount += dt;
    if (_hintTipCount >= _hintTipCountDelta) ShowHintBtnTip();
  }
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->UpdateCountDownTime(dt);
}

void LevelView::Update() {
  // Runs whether or not the play clock does, so the boards also follow a resize during a banner or
  // after RemoveUpdate. The clock below needs the flag and also that this view is the one the
  // manager holds.
  FollowBoardSize();
  if (_updateRegistered && LevelManager::Instance().View.Get() == this) CustomUpdate();
}

bool LevelView::IsHintGlowing() const { return _imgHintTip && _imgHintTip->Enabled(); }

void LevelView::ShowHintBtnTip() {
  _hintTipCount = 0;
  if (!_imgHintTip || _imgHintTip->Enabled()) return;
  PlaySound(SoundDefine::SOUND_ATTENTION);
  _imgHintTip->SetEnabled(true);
  PlayTipAnim();
}

void LevelView::PlayTipAnim() {
  // The old loop has to end before a new one starts, or two sequences would scale the same glow at
  // once.
  _sequence.Kill(true);
  if (!_imgHintTip) return;
  auto* glow = engine::RectTransform::Of(_imgHintTip->GetGameObject());
  _sequence = engine::Sequence::Create();
  // One pass takes 0.63 + 0.63 = 1.26 seconds, down to 0.85 and back to full size. It repeats
  // without end, so it is linked to the view's object and also killed by CloseHintBtnEffect.
  _sequence.Append(engine::Tweens::Scale(glow, 0.85f, 0.63f)).Append(engine::Tweens::Scale(glow, 1.0f, 0.63f));
  _sequence.SetLoops(-1, engine::LoopType::Yoyo).SetLink(GetGameObject());
}

// Puts the glow out and restarts the wait for the next reminder. It is used for a new level as
// well as after a hint click, so neither inherits a half-run count.
void LevelView::CloseHintBtnEffect() {
  if (_imgHintTip) _imgHintTip->SetEnabled(false);
  _hintTipCount = 0;
  _sequence.Kill(true);
  _sequence = {};
}

void LevelView::OnHintBtnClick() {
  TipAward();
  CloseHintBtnEffect();
}

// The time bonus is decided before the hint is shown. With 5 differences and 4 found, 4 + 1 equals
// 5 and the bonus can apply; with 3 found it cannot, however little time is left.
void LevelView::TipAward() {
  LevelManager& manager = LevelManager::Instance();
  // A hint that shows the last open difference late in a timed level comes with time to tap it.
  const bool timed = dynamic_cast<const ILevelTime*>(manager.GamePlay.get()) != nullptr;
  TimeCountdownWidget* countdown = CountdownWidget();
  if (timed && _countdownOn && countdown && countdown->Time() < kHintBonusBelowSeconds &&
      manager.FindDiffNum() + 1 == manager.DiffNum())
    AddCountDownTime(RemoteConfigManager::Instance().LimitedTimeModeAddTime(), false);
  manager.ShowTip();
  LevelManager::Instance().IncAchievementOnUseTip();
}

// Locks the hint button, the title bar, the zoom and the view's clicks, then zooms the board back.
// The clicks return as soon as the zoom is at rest, so the player can tap the difference, while
// the hint button and the title bar wait for CloseTip.
void LevelView::ShowTip(int diffId) {
  if (LevelHintWidget* hint = HintWidget()) hint->SetBtnClickable(false);
  SetLevelTitleRectClickable(false);
  SetTouchScaleMoveEnable(false);
  SetViewClickable(false);
  engine::Ref<LevelView> self(this);
  // The spotlights open in the callback because they are placed from where the picture frames
  // stand at that moment; opened earlier, they would be measured on a board still changing its
  // scale.
  ResetZoom(kHintZoomResetSeconds, [self, diffId] {
    if (!self) return;
    self->SetViewClickable(true);
    self->ShowSpotlights(diffId);
  });
}

void LevelView::ShowSpotlights(int diffId) {
  // The number beside each mask is the half it belongs to, as DiffItem and CoverPictureFrame take
  // it: 0 for the origin picture, 1 for the mixed one.
  const std::pair<CircleShaderController*, int> masks[] = {{TopTipMask(), 0}, {BottomTipMask(), 1}};
  for (auto [mask, half] : masks) {
    PictureDiff* item = DiffItem(half, diffId);
    // The renderer cuts the hole in the mask's own space, so the hole is placed in it too.
    engine::Image* frame = item ? item->ImgFrame() : nullptr;
    // A half that lacks its mask or item is passed over, and the other half still gets its
    // spotlight.
    if (!mask || !frame) continue;
    // Must come before ShowTip on the mask: it moves and sizes the mask's rect, the space in which
    // the hole is then placed.
    CoverPictureFrame(mask, half);
    mask->ShowTip(engine::RectTransform::Of(mask->GetGameObject()), frame, true, false);
  }
}

void LevelView::CloseTip() {
  if (_topTipMaskCtl) _topTipMaskCtl->CloseTip();
  if (_bottomTipMaskCtl) _bottomTipMaskCtl->CloseTip();
  if (LevelHintWidget* hint = HintWidget()) {
    hint->SetBtnClickable(true);
    hint->RefreshButtonStatus();
  }
  SetLevelTitleRectClickable(true);
}

engine::Task<void> LevelView::PlayEnterAnim() {
  // Declared outside the first try so that the second can wait on it. Building and waiting fail
  // differently: an error while building is logged and ends the task, while a cancelled wait is
  // expected and ignored.
  engine::Sequence enter;
  try {
    engine::RectTransform* top = _rectPictureTop.Get();
    engine::RectTransform* bottom = _rectPictureBottom.Get();
    // The resting places are read on the first run and then kept. Reading them again on a later
    // opening could catch a band in mid-slide and take that spot for its home, and the band would
    // drift with each opening.
    if (top && !_initRectPictureTopPos) _initRectPictureTopPos = top->anchoredPosition;
    if (bottom && !_initRectPictureBottomPos) _initRectPictureBottomPos = bottom->anchoredPosition;
    const auto faders = BoardFaders();
    for (const auto& fader : faders) fader->alpha = 0;
    engine::CanvasGroup* topGroup = top ? top->GetGameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
    engine::CanvasGroup* bottomGroup = bottom ? bottom->GetGameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
    if (top) top->anchoredPosition = *_initRectPictureTopPos + engine::Vector2{0, kBandOffset};
    if (bottom) bottom->anchoredPosition = *_initRectPictureBottomPos - engine::Vector2{0, kBandOffset};
    if (topGroup) topGroup->alpha = 0;
    if (bottomGroup) bottomGroup->alpha = 0;
    _viewEnterSequence.Kill(true);
    enter = engine::Sequence::Create();
    // The board fades in from 0 to 0.2 seconds and the bands slide and fade from 0.1 to 0.3, so
    // the whole entrance takes 0.3 seconds.
    for (const auto& fader : faders) enter.Insert(0, engine::Tweens::Alpha(fader.Get(), 1, 0.2f));
    if (top) enter.Insert(0.1f, engine::Tweens::AnchorPos(top, *_initRectPictureTopPos, 0.2f));
    if (topGroup) enter.Insert(0.1f, engine::Tweens::Alpha(topGroup, 1, 0.2f));
    if (bottom) enter.Insert(0.1f, engine::Tweens::AnchorPos(bottom, *_initRectPictureBottomPos, 0.2f));
    if (bottomGroup) enter.Insert(0.1f, engine::Tweens::Alpha(bottomGroup, 1, 0.2f));
    enter.SetLink(GetGameObject());
    _viewEnterSequence = enter;
  } catch (const std::exception& error) {
    // The error goes no further, so whoever awaits this task carries on as if the entrance had
    // played.
    mavo::sdk::framework::LegacySDKProxy::LogException(error);
    co_return;
  }
  try {
    co_await enter.AsyncWaitForCompletion();
  } catch (const engine::OperationCanceledException&) {
    // Replaced by a newer opening, which starts play itself.
  }
}

// Plays one find: sound, burst, a flight to the petal, and for the last difference the success
// wave. Errors are caught and logged and the callback comes after that, so a failed animation does
// not keep a finished level from ending.
engine::Task<void> LevelView::PlayFindDiffAnim(PictureDiff& pictureDiff, int findDiffIndex, bool isLastDiff,
                                               std::function<void()> levelSuccessCallback) {
  engine::Ref<LevelView> self(this);
  // Copied now because pictureDiff is a reference and the item may be gone after the waits below,
  // when the log message still needs its id.
  const int diffId = pictureDiff.DiffID;
  bool failed = false;
  std::exception_ptr error;
  try {
    // An index outside the sound list throws here, and the catch below takes it like any other
    // failure of the animation.
    PlaySound(_allDiffSoundName.at(static_cast<std::size_t>(findDiffIndex)));
    VibrationController::Instance().Vibration_HeavyImpact();
    const engine::Vector3 p = pictureDiff.WorldPosition();
    LevelDiffPetalItem* petal = PetalWidget() ? PetalWidget()->GetDiffPetal(findDiffIndex) : nullptr;
    engine::Ref<LevelDiffPetalItem> petalRef(petal);
    // The frames show on both pictures.
    _foundDiffs.insert(diffId);
    // Marks both pictures at once. The id also stays in _foundDiffs, from which BuildBoard marks
    // it again if the board is still waiting for its sprites.
    if (LevelRectPictureWidget* board = Board()) board->SetDiffShow(diffId);
    UIPool::SpawnFxExplosion02(p, kEffectSeconds);
    // Nothing waits for this reset; it runs alongside the flight.
    if (isLastDiff) ResetZoom(kLastZoomResetSeconds);
    const float t = isLastDiff ? kLastFlySeconds : kFlySeconds;
    // Without a petal the target is the starting point, so the item flies on the spot and the
    // timing stays the same.
    const engine::Vector3 petalPos = petal ? engine::RectTransform::Of(petal->GetGameObject())->Position() : p;
    DiffFlyItem::Show(p, petalPos, BoardContent(pictureDiff), isLastDiff, t);
    co_await engine::Delay(t);
    // The view can be destroyed during the flight. Throwing skips the steps that need it and goes
    // to the catch; the code after that uses locals and by-value parameters, which live in the
    // coroutine's frame.
    if (!self) throw std::runtime_error("the play screen went away");
    UIPool::SpawnFxExplosion04(petalPos, kEffectSeconds);
    if (petalRef) petalRef->PlayFinishAnim(kPetalFillSeconds);
    if (isLastDiff) co_await self->PlayLevelSuccessAnim();
  } catch (...) {
    failed = true;
    error = std::current_exception();
  }
  if (failed) {
    FirebaseExtension::LogException(error, "PlayFindDiffAnim Exception, isLastDiff:" +
                                               std::string(isLastDiff ? "True" : "False") +
                                               ", diffID:" + std::to_string(diffId));
  }
  // Reached after success and failure alike, and after the wave when that has played to its end.
  if (isLastDiff && levelSuccessCallback) levelSuccessCallback();
}

// Sends a wave over the found frames: each grows to 1.5 times its size on both pictures, holds,
// and shrinks back, starting kWaveStep after the one before. The task ends when the whole sequence
// has.
engine::Task<void> LevelView::PlayLevelSuccessAnim() {
  std::vector<PictureDiff*> items;
  // Difference ids count from 1, not 0. An id with no item on the origin picture is left out, and
  // the wave closes up over the gap.
  for (int id = 1; id <= LevelManager::Instance().DiffNum(); ++id)
    if (PictureDiff* item = DiffItem(0, id)) items.push_back(item);
  // The wave follows the items' own order, not their ids. A stable sort keeps items that compare
  // equal in id order, so the wave runs the same way each time.
  std::stable_sort(items.begin(), items.end(), [](PictureDiff* a, PictureDiff* b) { return a->CompareTo(*b) < 0; });
  engine::Sequence wave = engine::Sequence::Create();
  LevelDiffPetalWidget* petals = PetalWidget();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float t = static_cast<float>(i) * kWaveStep;
    // Petals go by place in the wave and not by id, so they light up in sequence whichever
    // differences the frames belong to.
    if (petals) petals->DoPetalPlaySuccessAnim(static_cast<int>(i), kWavePulse, t, kWavePause);
    // The partner is looked up by id because i is a place in the sorted list: the first item in
    // the wave may well be difference 4.
    PictureDiff* mix = DiffItem(1, items[i]->DiffID);
    engine::Image* baseImage = items[i]->ImgFrame();
    engine::Image* mixImage = mix ? mix->ImgFrame() : nullptr;
    engine::RectTransform* baseFrame = baseImage ? engine::RectTransform::Of(baseImage->GetGameObject()) : nullptr;
    engine::RectTransform* mixFrame = mixImage ? engine::RectTransform::Of(mixImage->GetGameObject()) : nullptr;
    if (mixFrame) wave.Insert(t, engine::Tweens::Scale(mixFrame, 1.5f, kWavePulse));
    if (baseFrame) {
      // Later items share the last sound. With 5 sounds and 7 items, the items at 5 and 6 both use
      // sound 4. The list must hold at least one sound, or at() throws.
      const std::string sound = _allDiffSoundName.at(std::min<std::size_t>(i, _allDiffSoundName.size() - 1));
      // The sound comes when the frame reaches full size, kWavePulse after its start. It hangs on
      // the origin frame alone, so each pair sounds once.
      wave.Insert(t, engine::Tweens::Scale(baseFrame, 1.5f, kWavePulse).OnComplete([sound] { PlaySound(sound); }));
    }
    // Growing takes kWavePulse and the hold kWavePause, so the way back starts after both.
    const float back = t + kWavePause + kWavePulse;
    if (mixFrame) wave.Insert(back, engine::Tweens::Scale(mixFrame, 1.0f, kWavePulse));
    if (baseFrame) wave.Insert(back, engine::Tweens::Scale(baseFrame, 1.0f, kWavePulse));
  }
  wave.SetLink(GetGameObject());
  co_await wave.AsyncWaitForCompletion();
}

void LevelView::ShowMiss(engine::Vector2 worldPos) {
  PictureMiss::Show(GetGameObject(), {worldPos.x, worldPos.y, 0});
  VibrationController::Instance().Vibration_LightImpact();
  PlaySound(SoundDefine::SOUND_WRONG);
  // The mark, the vibration and the sound come with every miss; a heart is lost only when the
  // remote config plays with lives.
  if (!GameConfig::GetConfig<LevelRemoteConfig>()->is_use_life) return;
  if (LevelHeartWidget* hearts = HeartWidget()) hearts->ChangeNum(-1);
}

void LevelView::ResetLevelLife(int life) {
  SetTouchScaleMoveEnable(true);
  LevelHeartWidget* hearts = HeartWidget();
  if (!hearts) return;
  // The restored lives float up as "+n".
  hearts->ChangeNum(life - hearts->CurrentValue());
}

void LevelView::RefreshHintBtn() {
  if (LevelHintWidget* hint = HintWidget()) hint->RefreshButtonStatus();
}

void LevelView::AddCountDownTime(int time, bool showTxtAnim) {
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->AddCountdownTime(static_cast<float>(time), showTxtAnim);
  // The time warning takes the update off when it opens, so added time has to put it back or the
  // countdown would stand still. This happens even without a countdown widget.
  AddUpdate();
}

void LevelView::SetCountDownTime(int time) {
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->SetCountDownTime(time);
}

void LevelView::MinusCountdownTime(int time) {
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->MinusCountdownTime(time);
}

void LevelView::StartCountDown() {
  // An untimed level can have the widget too, so the flag from InitLevelTimeWidget decides whether
  // it may run.
  if (TimeCountdownWidget* countdown = CountdownWidget(); countdown && _countdownOn) countdown->StartCountdown();
}

void LevelView::StopCountDown() {
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->StopCountDown();
}

}  // namespace game

namespace game {
namespace {

// The banner's own animation: it pops in, holds, and fades out over its clip's length.
void PlayBannerLook(engine::GameObject* banner, float length) {
  auto* rect = engine::RectTransform::Of(banner);
  auto* group = banner->GetComponent<engine::CanvasGroup>();
  rect->localScale = {0.8f, 0.8f, 1};
  if (group) group->alpha = 0;
  engine::Sequence look = engine::Sequence::Create();
  // Limits each fade to a third of the clip so that the two never overlap. A 3 second clip fades
  // for 0.2 seconds at each end; a 0.3 second one fades in until 0.1 and out from 0.2.
  const float in = std::min(0.2f, length / 3);
  look.Insert(0, engine::Tweens::Scale(rect, 1.0f, in).SetEase(engine::Ease::OutCubic));
  if (group) {
    look.Insert(0, engine::Tweens::Alpha(group, 1, in));
    // Starts so that the fade ends exactly at length, the moment ShowStageAnim hides the banner.
    look.Insert(length - in, engine::Tweens::Alpha(group, 0, in));
  }
  look.SetLink(banner);
}

}  // namespace

engine::Task<void> LevelView::ShowHardLevelStageAnim() { return ShowStageAnim(false); }
engine::Task<void> LevelView::ShowSuperHardLevelStageAnim() { return ShowStageAnim(true); }

// Locks clicks and zoom, shows the current board's banner for its length, then unlocks both.
// StartPlay waits for it before starting the clock, and ShowNextStagePicture leaves the unlocking
// to it.
engine::Task<void> LevelView::ShowStageAnim(bool superHard) {
  engine::Ref<LevelView> self(this);
  const uint64_t opening = _opening;
  SetViewClickable(false);
  SetTouchScaleMoveEnable(false);
  LevelRectPictureWidget* board = Board();
  engine::Ref<engine::GameObject> banner;
  if (board) {
    board->PlayStageAudio();
    banner = superHard ? board->superHardLevelStageAnimator : board->hardLevelStageAnimator;
  }
  // Used when there is no banner or its animator has no states; the wait happens either way, so
  // the lock always lasts for some set time.
  float length = kStageBannerSeconds;
  if (banner) {
    banner->SetActive(true);
    auto* animator = banner->GetComponent<engine::Animator>();
    if (animator && !animator->States().empty()) length = animator->FirstClipLength();
    PlayBannerLook(banner.Get(), length);
  }
  co_await engine::Delay(length);
  // Comes before the check below so that a banner from an earlier opening is still put away,
  // though the rest of that run is dropped.
  if (banner) banner->SetActive(false);
  // A newer opening has set its own clicks and zoom, and an old banner ending late must not unlock
  // them.
  if (!self || self->_opening != opening) co_return;
  self->SetViewClickable(true);
  self->SetTouchScaleMoveEnable(true);
}

engine::Task<void> LevelView::ShowNextHardPictureWidget() { return ShowNextStagePicture(false); }
engine::Task<void> LevelView::ShowNextSuperHardPictureWidget() { return ShowNextStagePicture(true); }

// Moves a stage on to its next picture: waits, makes that picture's board the current one, scrolls
// to it, starts the picture and shows the banner. Clicks are off from the first line until the
// banner ends. After each wait the view, the opening and its active state are checked again, as
// all of them can change meanwhile.
engine::Task<void> LevelView::ShowNextStagePicture(bool superHard) {
  engine::Ref<LevelView> self(this);
  const uint64_t opening = _opening;
  SetViewClickable(false);
  co_await engine::Delay(kNextPictureWaitSeconds);
  if (!self || self->_opening != opening || !self->IsActived()) co_return;
  auto* stage = dynamic_cast<HardLevelGamePlay*>(LevelManager::Instance().GamePlay.get());
  const int m = static_cast<int>(self->_levelRectPictureWidgetList.size());
  // Without a stage the index is -1 and falls into the error branch below, so stage is not null
  // past that point.
  const int i = stage ? stage->CurHardLevelIndex : -1;
  if (i < 0 || i >= m || !self->_levelRectPictureWidgetList[static_cast<std::size_t>(i)]) {
    engine::Log::Error("[Level] no board for stage picture " + std::to_string(i));
    // This way out never reaches the banner, which normally unlocks the view, so it has to do so
    // itself.
    self->SetViewClickable(true);
    co_return;
  }
  LevelRectPictureWidget* board = self->_levelRectPictureWidgetList[static_cast<std::size_t>(i)].Get();
  // SetTouchScaleMoveEnable acts on the current board, so the call is needed on both sides of the
  // switch: here for the old board, and again below for the new one.
  self->SetTouchScaleMoveEnable(false);  // the board being left
  self->_curLevelRectPictureWidget = engine::Ref<LevelRectPictureWidget>(board);
  self->InitPictureScale();
  self->SetTouchScaleMoveEnable(false);
  if (board->_btnZoom) board->_btnZoom->GetGameObject()->SetActive(false);
  if (engine::ScrollRect* scroll = self->PictureScroll()) {
    // The scroll position runs from 0 at the first board to 1 at the last. With 3 pictures, index
    // 1 gives 1 / 2 = 0.5 and index 2 gives 1. A single board gets 0, which avoids dividing by
    // zero.
    const engine::Vector2 target{m > 1 ? static_cast<float>(i) / static_cast<float>(m - 1) : 0.0f,
                                 scroll->VerticalNormalizedPosition()};
    engine::Ref<engine::ScrollRect> view(scroll);
    engine::Tween move = engine::Tweens::To<engine::Vector2>(
        [view] { return view ? view->NormalizedPosition() : engine::Vector2{}; },
        [view](engine::Vector2 at) {
          if (view) view->SetNormalizedPosition(at);
        },
        target, kNextPictureScrollSeconds);
    move.SetLink(scroll->GetGameObject());
    co_await move.AsyncWaitForCompletion();
    if (!self || self->_opening != opening || !self->IsActived()) co_return;
  }
  LevelManager& manager = LevelManager::Instance();
  // The stage pointer was taken before the scroll, and the game play may have been replaced since.
  // Comparing it with the current one first means an outdated pointer is not followed.
  if (stage == manager.GamePlay.get()) stage->PictureStart();
  // The ids belong to the picture just left. Kept, they would make BuildBoard show the same ids as
  // found on the new board if its sprites finish later.
  self->_foundDiffs.clear();
  // Zoom is still switched off at this point, so this ties it to the new board without enabling
  // it; the end of the banner does that.
  self->SetPictureWidget(board);
  if (LevelDiffPetalWidget* petals = self->PetalWidget()) petals->Init(manager.DiffNum(), 0);
  // Not awaited, so this task ends while the banner is still showing and the view is still locked.
  engine::Forget(superHard ? self->ShowSuperHardLevelStageAnim() : self->ShowHardLevelStageAnim());
  if (self->_debugLevelIDText) self->_debugLevelIDText->text = manager.LevelID();
}

}  // namespace game
