/*
 * Runs a level from loading to its end around two shared objects, the current picture and the play
 * mode made for it. Both LoadLevel forms set the picture, the mode and the number of differences,
 * then InitLevel clears the per-level state, starts the mode and opens the play screen, which is
 * kept in View. Clicks raise the found count until it reaches that number, and the last one leads
 * through the screen's animation to GameSuccess. The ending methods report the result before they
 * call the play mode, since a stage may move to its next picture there. Steps on the play screen
 * are skipped while none is open, so the counting works without it.
 */
#include "game/play/LevelManager.h"

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/play/GamePlayRegistry.h"
#include "game/play/HardLevelGamePlay.h"
#include "game/play/PictureDiff.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/LevelWarnView.h"
#include "game/progression/AchievementTool.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"

namespace game {
namespace {

// The config must be loaded before the manager is first used: the constructor already reads
// level_life through this reference, and nothing here handles a missing one.
const LevelRemoteConfig& LevelRules() { return *GameConfig::GetConfig<LevelRemoteConfig>(); }

void PlaySound(const char* name) {
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlaySound(name);
}

// The initialiser does the work: it registers the counters' reset at program start. Nothing reads
// the value itself.
[[maybe_unused]] const bool kStatisticsReset = engine::ResetRegistry::Register([] { LevelStatisticsData::Reset(); });

}  // namespace

// A win ends the failure streak at any level, but extends the win streak only when the player's
// level is above 2 at the time of the call: at level 2 the streak stays as it is, at level 3 it
// grows by one. A caller that also raises the level therefore gets a different result depending on
// which it does first.
void LevelStatisticsData::AddSuccessNum() {
  ContinueFailNum = 0;
  if (UserInfoManager::Instance().Level() > 2) ++ContinueSuccessNum;
}

void LevelStatisticsData::AddFailNum() {
  ContinueSuccessNum = 0;
  ++ContinueFailNum;
}

// Clears only what belongs to a single level; the win and failure streaks and LoadLevel carry over
// to the next one.
void LevelStatisticsData::NewLevelReset() {
  LevelMore60Count = 0;
  ClickMissCount = 0;
  LevelHintCount = 0;
}

void LevelStatisticsData::Reset() {
  LoadLevel = ContinueSuccessNum = ContinueFailNum = 0;
  NewLevelReset();
}

LevelManager::LevelManager() : _levelLife(LevelRules().level_life) {}

std::optional<LevelData> LevelManager::GetLevelData() const {
  return LevelAsset ? LevelAsset->GetLevelData() : std::nullopt;
}

// Without a picture the type falls back to Main. On a stage the type comes from the picture being
// played, and the ending methods use it to tell a stage from a single level.
LevelType LevelManager::GetLevelType() const { return LevelAsset ? LevelAsset->AssetsType() : LevelType::Main; }

std::string LevelManager::LevelID() const {
  auto data = GetLevelData();
  return data ? data->ID : std::string();
}

std::string LevelManager::LevelName() const { return GamePlay ? GamePlay->LevelName() : std::string(); }
std::string LevelManager::LevelCategory() const { return GamePlay ? GamePlay->LevelCategory() : std::string(); }
int LevelManager::Level() const { return GamePlay ? GamePlay->Level() : 0; }

// Tests the player's own level, not Level() of the play mode, so other level types are never a
// tutorial, even for a player at level 1.
bool LevelManager::IsTutorialLevel() const {
  return LevelAsset && GetLevelType() == LevelType::Main && UserInfoManager::Instance().Level() == 1;
}

// Static, so it takes the picture from the instance: LevelAsset must be set before this is called,
// as LoadLevel does.
std::shared_ptr<ILevelGamePlay> LevelManager::CreateGamePlay(LevelType type) {
  return GamePlayRegistry::Create(type, Instance().LevelAsset);
}

LevelView* LevelManager::OpenView() const { return View.Get(); }

// A null picture is accepted: there is then no play mode and the difference count is 0, but the
// play screen is still opened and the callback still runs.
void LevelManager::LoadLevel(std::shared_ptr<game::LevelAsset> levelAsset, std::function<void()> callback,
                             bool isReplay) {
  ReviveCount = 0;
  LevelAsset = std::move(levelAsset);
  // Leaving a stage must drop its pictures; otherwise PictureAsset would keep answering with them
  // instead of this level's picture.
  HardLevelPictureAssets = nullptr;
  GamePlay = LevelAsset ? CreateGamePlay(LevelAsset->AssetsType()) : nullptr;
  _GameFindDiffNum = 0;
  auto data = GetLevelData();
  _DiffNum = data ? static_cast<int>(data->DiffPos.size()) : 0;
  InitLevel(std::move(callback), isReplay);
}

void LevelManager::LoadLevel(std::shared_ptr<game::HardLevelPictureAssets> pictures, LevelType levelType,
                             std::function<void()> callback, bool isReplay) {
  ReviveCount = 0;
  HardLevelPictureAssets = std::move(pictures);
  // Any type other than SuperHard starts as a hard stage.
  if (levelType == LevelType::SuperHard) {
    GamePlay = std::make_shared<SuperHardLevelGamePlay>(HardLevelPictureAssets);
  } else {
    GamePlay = std::make_shared<HardLevelGamePlay>(HardLevelPictureAssets);
  }
  // Picture 0 has to be set before InitLevel, which starts the mode and passes LevelAsset to the
  // play screen.
  SetHardLevelDiffNum(0);
  InitLevel(std::move(callback), isReplay);
}

// Starts counting afresh for the new picture, so found differences do not add up over a stage. It
// leaves lives, hints and play time alone; those are reset in InitLevel, once per stage. An index
// without a picture gives 0 differences.
void LevelManager::SetHardLevelDiffNum(int index) {
  LevelAsset = HardLevelPictureAssets ? HardLevelPictureAssets->GetPictureAsset(index) : nullptr;
  _GameFindDiffNum = 0;
  _DiffNum = GetHardLevelTotalDiffNum(index);
}

int LevelManager::GetHardLevelTotalDiffNum(int index) const {
  auto picture = PictureAsset(index);
  auto data = picture ? picture->GetLevelData() : std::nullopt;
  return data ? static_cast<int>(data->DiffPos.size()) : 0;
}

void LevelManager::InitLevel(std::function<void()> callback, bool isReplay) {
  ThisLevelCompletedTask = nullptr;
  IsLevelOperateScale = false;
  IsShowTip = false;
  TipDiffID = 0;
  LevelStatisticsData::NewLevelReset();
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlayMusic(SoundMgr::ClipType::NL_BG);
  if (GamePlay) GamePlay->GameStart(isReplay);
  // The name comes from the play mode, so this follows its GameStart; without a mode an empty name
  // is stored.
  engine::Preferences::Instance().SetString(Analytics::kLastLevelNameKey, LevelName());
  GameCurrentTime = 0;
  _levelLife = LevelRules().level_life;

  ViewMgr* views = ViewMgr::Instance();
  // An open play screen ignores a second opening: close it so the new level is shown.
  views->TryCloseView<LevelView>();
  // View is set before the caller's callback runs, so the callback can already use the methods
  // here that act on the play screen.
  views->ShowView<LevelView>(
      [callback = std::move(callback)](LevelView* view) {
        LevelManager::Instance().View = engine::Ref<LevelView>(view);
        if (callback) callback();
      },
      LevelViewArgs(LevelAsset));
}

namespace {

std::optional<LevelData> DataOf(const std::shared_ptr<LevelAsset>& asset) {
  return asset ? asset->GetLevelData() : std::nullopt;
}

// Falls back to the standard board size, 1500 by 1000, when there is no picture or it has no data.
engine::Vector2 DesignSizeOf(const std::shared_ptr<LevelAsset>& asset) {
  auto data = DataOf(asset);
  return data ? data->DesignSize : LevelCommonData::DesignSize;
}

engine::Vector2 DiffPosOf(const std::shared_ptr<LevelAsset>& asset, int index) {
  auto data = DataOf(asset);
  if (!data || index < 0 || index >= static_cast<int>(data->DiffPos.size())) return {};
  return data->DiffPos[static_cast<std::size_t>(index)];
}

// The fallback is decided for each index, not for the whole level. With 5 patch positions and 3
// frame positions, index 2 gives its frame position, index 3 the patch's position, and index 5 is
// outside both lists and gives a default point.
engine::Vector2 DiffFramePosOf(const std::shared_ptr<LevelAsset>& asset, int index) {
  auto data = DataOf(asset);
  if (!data || index < 0 || index >= static_cast<int>(data->DiffFramePos.size())) return DiffPosOf(asset, index);
  return data->DiffFramePos[static_cast<std::size_t>(index)];
}

}  // namespace

// Off a stage the index is ignored, so the board can use the GetHard methods for single levels
// too.
std::shared_ptr<game::LevelAsset> LevelManager::PictureAsset(int hardIndex) const {
  if (!HardLevelPictureAssets) return LevelAsset;
  return HardLevelPictureAssets->GetPictureAsset(hardIndex);
}

engine::Vector2 LevelManager::GetDesignSize() const { return DesignSizeOf(LevelAsset); }
engine::Vector2 LevelManager::GetDiffPos(int index) const { return DiffPosOf(LevelAsset, index); }
engine::Vector2 LevelManager::GetDiffFramePos(int index) const { return DiffFramePosOf(LevelAsset, index); }

std::shared_ptr<engine::Sprite> LevelManager::GetDiffSprite(int id) const {
  return LevelAsset ? LevelAsset->GetDiffSprite(id) : nullptr;
}

std::shared_ptr<engine::Sprite> LevelManager::GetDiffFrameSprite(int id) const {
  return LevelAsset ? LevelAsset->GetDiffFrameSprite(id) : nullptr;
}

std::shared_ptr<engine::Sprite> LevelManager::GetPictureBase() const {
  return LevelAsset ? LevelAsset->GetBaseSprite() : nullptr;
}

engine::Vector2 LevelManager::GetHardDesignSize(int hardIndex) const { return DesignSizeOf(PictureAsset(hardIndex)); }

engine::Vector2 LevelManager::GetHardDiffPos(int hardIndex, int index) const {
  return DiffPosOf(PictureAsset(hardIndex), index);
}

engine::Vector2 LevelManager::GetHardDiffFramePos(int hardIndex, int index) const {
  return DiffFramePosOf(PictureAsset(hardIndex), index);
}

std::shared_ptr<engine::Sprite> LevelManager::GetHardDiffSprite(int hardIndex, int id) const {
  auto asset = PictureAsset(hardIndex);
  return asset ? asset->GetDiffSprite(id) : nullptr;
}

std::shared_ptr<engine::Sprite> LevelManager::GetHardDiffFrameSprite(int hardIndex, int id) const {
  auto asset = PictureAsset(hardIndex);
  return asset ? asset->GetDiffFrameSprite(id) : nullptr;
}

std::shared_ptr<engine::Sprite> LevelManager::GetHardPictureBase(int hardIndex) const {
  auto asset = PictureAsset(hardIndex);
  return asset ? asset->GetBaseSprite() : nullptr;
}

// While a hint is shown only the hinted difference can be clicked; otherwise all can.
bool LevelManager::GetIsCanClick(const PictureDiff& diff) const { return !IsShowTip || diff.DiffID == TipDiffID; }

void LevelManager::ClickPictureDiff(PictureDiff& diff) {
  if (IsShowTip && diff.DiffID != TipDiffID) return;
  EventMgr::Instance().Raise(EventDiffClick(&diff));
  // The index from before the increment goes to the animation, so the first find is 0. With 5
  // differences the fifth click passes index 4, raises the count to 5 and is the last.
  const int findDiffIndex = _GameFindDiffNum;
  ++_GameFindDiffNum;
  LevelView* view = OpenView();
  if (view) view->CloseHintBtnEffect();
  const bool isLast = _GameFindDiffNum >= _DiffNum;
  std::function<void()> onSuccess;
  if (isLast) {
    // Input is blocked while the last animation plays, because the win is only handled when that
    // animation calls onSuccess.
    if (view) view->SetViewClickable(false);
    onSuccess = [] { LevelManager::Instance().GameSuccess(); };
  }
  if (view) {
    // The animation is started and not awaited: the lines below run without waiting for it to
    // finish.
    engine::Forget(view->PlayFindDiffAnim(diff, findDiffIndex, isLast, std::move(onSuccess)));
  } else if (onSuccess) {
    // With no screen there is no animation to wait for, so the win is handled at once.
    onSuccess();
  }
  if (IsShowTip) CloseTip();
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::clickDiff, 1);
}

// A miss does not count during a hint or once all differences are found, which includes the time
// the last animation plays. Taking a life is not done here; the play mode is told of the miss
// after it is counted.
void LevelManager::ClickMiss(engine::Vector2, engine::Vector2 worldPos, engine::Rect) {
  if (IsShowTip || IsFindAllDiff()) return;
  if (LevelView* view = OpenView()) view->ShowMiss(worldPos);
  ++LevelStatisticsData::ClickMissCount;
  if (GamePlay) GamePlay->ClickMiss();
}

// Picks the lowest id not yet found: with 5 differences and ids 1, 2 and 4 found, it hints 3 and
// reports 2 left. Ids start at 1, so 0 means none is left, and then no hint is counted or
// reported. Without a screen nothing counts as found, and id 1 is taken.
void LevelManager::ShowTip() {
  LevelView* view = OpenView();
  int tipId = 0;
  for (int id = 1; id <= _DiffNum; ++id) {
    if (!view || !view->IsDiffFind(id)) {
      tipId = id;
      break;
    }
  }
  if (tipId == 0) return;
  if (view) view->ShowTip(tipId);
  TipDiffID = tipId;
  IsShowTip = true;
  ++LevelStatisticsData::LevelHintCount;
  // Event levels are reported under a fixed category instead of the play mode's own.
  const std::string category = GetLevelType() == LevelType::Event ? "Event" : LevelCategory();
  Analytics::LevelHint(category, LevelID(), LevelName(), _DiffNum - _GameFindDiffNum, LevelCostTime());
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::useHide, 1);
  PlaySound(SoundDefine::SOUND_HINT);
}

void LevelManager::CloseTip() {
  IsShowTip = false;
  TipDiffID = 0;
  if (LevelView* view = OpenView()) view->CloseTip();
}

// Does nothing when the rules switch lives off. With 3 lives the first two calls only count down;
// the third reaches 0, stops zooming and panning and opens the warning.
void LevelManager::MinusLevelLife() {
  if (!LevelRules().is_use_life) return;
  --_levelLife;
  SPOTDIFF_LOG("[Level] Life Num : " + std::to_string(_levelLife));
  if (_levelLife > 0) return;
  if (LevelView* view = OpenView()) view->SetTouchScaleMoveEnable(false);
  ViewMgr::Instance()->ShowView<LevelWarnView>();
}

// Undoes what running out of lives did: the count is full again and the picture can be zoomed and
// panned.
void LevelManager::ResetLevelLife() {
  _levelLife = LevelRules().level_life;
  if (LevelView* view = OpenView()) {
    view->ResetLevelLife(_levelLife);
    view->SetTouchScaleMoveEnable(true);
    view->RefreshHintBtn();
  }
}

// The countdown lives in the play screen, so this and the next two methods have no effect while it
// is closed.
void LevelManager::AddLevelTime(int seconds) {
  if (LevelView* view = OpenView()) view->AddCountDownTime(seconds, true);
}
void LevelManager::SetLevelTime(int seconds) {
  if (LevelView* view = OpenView()) view->SetCountDownTime(seconds);
}
void LevelManager::MinusCountdownTime(int seconds) {
  if (LevelView* view = OpenView()) view->MinusCountdownTime(seconds);
}

void LevelManager::OperateLevelScale() {
  IsLevelOperateScale = true;
  const std::string category = GetLevelType() == LevelType::Event ? "Event" : LevelCategory();
  Analytics::LevelScale(category, LevelID(), LevelName(), Level());
}

void LevelManager::GameSuccess() {
  EventMgr::Instance().Raise(EventLevelSuccess());
  ++LevelStatisticsData::LoadLevel;
  {
    // The play mode commits the win's records; its events follow the commit.
    Analytics::HeldEvents afterTheCommit;
    // Report and achievements come before the play mode's GameSuccess: afterwards LevelAsset may
    // be a stage's next picture, and the id, the name and the last-picture test would refer to
    // that one.
    AnalyticsLevelEnd(ExitType::success);
    IncAchievementOnGameSuccess();
    if (GamePlay) GamePlay->GameSuccess();
  }
  // In a stage that moved on, this is already its next picture, which the cache does not hold.
  LevelAssetManager::Instance()->UnloadPictureAsset(LevelAsset);
}

// Counts, reports and rewards achievements like a win, but does not raise EventLevelSuccess.
void LevelManager::SkipSuccess() {
  ++LevelStatisticsData::LoadLevel;
  {
    Analytics::HeldEvents afterTheCommit;
    AnalyticsLevelEnd(ExitType::success);
    IncAchievementOnGameSuccess();
    // Special and collection levels end a skip through their own mode.
    const LevelType type = GetLevelType();
    // The cast gives null for a mode that cannot be skipped, or when there is no mode. A mode that
    // can be skipped but is of another type still ends through GameSuccess.
    auto* skippable = dynamic_cast<ISkipLevelGamePlay*>(GamePlay.get());
    if (skippable && (type == LevelType::Special || type == LevelType::Collection)) {
      skippable->SkipLevel();
    } else if (GamePlay) {
      GamePlay->GameSuccess();
    }
  }
  LevelAssetManager::Instance()->UnloadPictureAsset(LevelAsset);
}

// Unlike a win, a failure keeps the picture loaded and leaves LoadLevel unchanged.
void LevelManager::GameFail() {
  AnalyticsLevelEnd(ExitType::fail);
  if (GamePlay) GamePlay->GameFail();
}

void LevelManager::AnalyticsLevelEnd(ExitType exitType) {
  const LevelType type = GetLevelType();
  // Stages send their own level end with their play modes.
  if (type == LevelType::Hard || type == LevelType::SuperHard) {
    if (auto* stage = dynamic_cast<HardLevelGamePlay*>(GamePlay.get())) stage->AnalyticsLevelEnd(exitType);
    return;
  }
  if (type == LevelType::Main) {
    Analytics::MainLevelEnd(LevelCategory(), LevelID(), LevelName(), Level(), exitType, LevelCostTime(),
                            LevelStatisticsData::LevelHintCount, HasZoomInLevel(), ReviveCount, 0);
  } else {
    Analytics::LevelEnd(LevelCategory(), LevelID(), LevelName(), Level(), exitType, LevelCostTime(),
                        LevelStatisticsData::LevelHintCount, HasZoomInLevel(), ReviveCount);
  }
  Analytics::PictureEnd(LevelID(), exitType == ExitType::success, LevelCostTime());
}

// Main levels and finished stages each count once as a found object; only stages add to the search
// achievement as well. Special, event and other types add nothing.
void LevelManager::IncAchievementOnGameSuccess() {
  const LevelType type = GetLevelType();
  if (type == LevelType::Main) AchievementTool::IncObjectSeeker(1);
  if (type != LevelType::Hard && type != LevelType::SuperHard) return;
  // A stage counts once, on its last picture.
  auto* stage = dynamic_cast<HardLevelGamePlay*>(GamePlay.get());
  if (!stage || !stage->IsLastPicture()) return;
  AchievementTool::IncObjectSeeker(1);
  AchievementTool::IncSearchMaster(1);
}

void LevelManager::IncAchievementOnUseTip() { AchievementTool::IncBoosterExpert(1); }

void LevelManager::CheatRefreshShowNextLevel() {
  UserInfoManager::Instance().IncreaseUserLevel();
  MainLevelManager::Instance().LoadLevel(
      [](std::shared_ptr<game::LevelAsset> asset) { LevelManager::Instance().LoadLevel(std::move(asset), nullptr, false); });
}

}  // namespace game
