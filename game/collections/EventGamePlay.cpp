/*
 * Runs one postcard event level from title to win, loss or quit. The names come from the running
 * event resource and the pass count, while the clock settings come from the remote time record.
 * InitLevelTitle clears the miss count, and ClickMiss then prices each miss by it. GameSuccess
 * records the win first, then hands copies of the results to a callback that opens the end screen
 * after the interstitial step. The slot being played is read from the event view's static on each
 * use, so it can be null.
 */
#include "game/collections/EventGamePlay.h"

#include "engine/storage/WriteGroup.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/collections/EventGameData.h"
#include "game/collections/EventResource.h"
#include "game/collections/views/EventLevelEndView.h"
#include "game/collections/views/EventView.h"
#include "game/collections/views/PostcardLevelItem.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelChest.h"
#include "game/play/LevelInterstitial.h"
#include "game/play/LevelManager.h"
#include "game/play/SpecialLevelGamePlay.h"
#include "game/play/views/LevelView.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"

namespace game {
namespace {

constexpr const char* kTag = "EventGamePlay";

const EventTimeModSetting& TimeSetting() { return RemoteConfigManager::Instance().GetEventTimeModSetting(); }

}  // namespace

PostcardLevelItem* EventGamePlay::PlayedItem() { return NewEvent::EventView::loadEventLevel.Get(); }

// With no running event the id is empty, so with passCount at 4 LevelName gives "-5".
std::string EventGamePlay::LevelCategory() const {
  const std::shared_ptr<EventResource>& running = EventResource::NeedLoadEventResource();
  return running ? running->GetPostcardEvent().GetEventID() : std::string();
}

int EventGamePlay::Level() const { return EventGameData::Instance().passCount + 1; }

std::string EventGamePlay::LevelName() const { return LevelCategory() + "-" + std::to_string(Level()); }

std::string EventGamePlay::InitLevelTitle() {
  // This class clears the miss count only here; OnRestartGame just sets the clock again.
  errorCount = 0;
  EventGameData& progress = EventGameData::Instance();
  if (progress.GetIsFirst()) {
    const PostcardLevelItem* item = PlayedItem();
    // Without a slot the running event's id stands in for the event name. The first flag is
    // dropped right after, so the start is counted once.
    Analytics::EventStart(item ? item->EventName() : LevelCategory());
    progress.SetIsFirst(false);
  }
  return "";
}

int EventGamePlay::LevelStartTime() const { return TimeSetting().eventStartCountDownTime; }

int EventGamePlay::AddTime() const { return TimeSetting().postcardAddTime; }

void EventGamePlay::OnTimeOut() { GameLog::LogError(kTag, "time out"); }

void EventGamePlay::OnRestartGame() { LevelManager::Instance().SetLevelTime(LevelStartTime()); }

void EventGamePlay::GameStart(bool isReplay) {
  LevelManager& manager = LevelManager::Instance();
  const std::string pictureId = manager.LevelID();
  // The play count is keyed by picture id, not by level number, so it follows the picture even
  // when the level number moves on.
  const int playCount = PlayerNoFinishLevelData::Instance().AddPlayCount(LevelCategory() + "-" + pictureId);
  Analytics::LevelStart(LevelCategory(), pictureId, isReplay ? "replay" : "play", isReplay, LevelName(), Level(),
                        UserInfoManager::Instance().Gold(), playCount);
  Analytics::PictureStart(pictureId);
}

void EventGamePlay::ClickMiss() {
  // The cost is asked with the misses made before this one: the first miss passes 0, the second 1.
  // Raising the count first would shift the price of each miss by one step.
  LevelManager::Instance().MinusCountdownTime(TimeSetting().MissCost(errorCount));
  ++errorCount;
}

void EventGamePlay::GameSuccess() {
  // The slot won, the count of levels played and the win toward the level chest land together.
  {
    engine::WriteGroup::Scope together;
    RecordWin();
  }
  const PicturePlacement placement = SpecialLevelGamePlay::GetDifferencePicturePosAndSize();
  // The callback may run later, so it captures plain copies instead of this object; a later win
  // that resets passProgres cannot change what the end screen shows.
  const int completed = passProgres;
  LevelInterstitial::Instance().TryPlayInterstitial(LevelType::Event, LevelInterstitialType::success,
                                                    [completed, placement] {
    if (LevelView* view = LevelManager::Instance().View.Get()) view->SetViewClickable(true);
    NewEvent::EventLevelEndViewArgs args;
    args.passProgress = completed;
    args.picturePosition = placement.position;
    args.pictureSize = placement.size;
    ViewMgr::Instance()->ShowView<NewEvent::EventLevelEndView>(
        [](NewEvent::EventLevelEndView*) { ViewMgr::Instance()->TryCloseView<LevelView>(); }, args);
  });
}

void EventGamePlay::RecordWin() {
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::playEventLevel, 1);
  UserInfoManager::Instance().Data().AddPlayerPlayLevel(true);
  // Cleared before the slot is looked up, so a win that completes no card, or has no slot, does
  // not report the number of an earlier win.
  passProgres = 0;
  if (const PostcardLevelItem* item = PlayedItem()) {
    EventGameData& progress = EventGameData::Instance();
    // Must be read before SetPass, since only a change in progress counts. For CardIndex 2,
    // progress going from 2 to 3 matches 2 + 1 and passProgres becomes 3; a win that leaves it at
    // 2 keeps passProgres at 0.
    const int before = progress.GetPostcardCollectionProgres(item->EventName());
    progress.SetPass(item->EventName(), item->CardIndex(), item->CardLevelCount(), item->Index(), true);
    const int after = progress.GetPostcardCollectionProgres(item->EventName());
    if (after != before && after == item->CardIndex() + 1) passProgres = after;
  } else {
    GameLog::LogError(kTag, "a won event level without its slot: nothing is recorded");
  }
  // Outside the slot check, so a win without a slot still counts toward the chest.
  LevelChest::CountWin();
}

void EventGamePlay::UnloadPicture() {
  if (const std::shared_ptr<LevelAsset>& picture = PostcardLevelItem::currentEventLevel) picture->Unload();
}

void EventGamePlay::GameFail() {
  GameLog::Log(kTag, "游戏失败");
  ViewMgr::Instance()->TryCloseView<LevelView>();
  ViewMgr::Instance()->ShowView<NewEvent::EventView>();
  UnloadPicture();
}

void EventGamePlay::OnBackBtnClick() {
  UnloadPicture();
  ViewMgr::Instance()->ShowView<NewEvent::EventView>();
}

}  // namespace game
