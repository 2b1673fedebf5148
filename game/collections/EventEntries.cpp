/*
 * Answers whether an event is shown and how many event levels were won, and opens the event from
 * home or the daily task. Both open methods do nothing without a running resource or a ViewMgr,
 * and choose the loading screen until the resource is ready.
 */
#include "game/collections/EventEntries.h"

#include <memory>
#include <string>
#include <utility>

#include "game/collections/CommonData.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/collections/EventResource.h"
#include "game/collections/views/EventLoadingView.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"

namespace game {

bool EventEntries::IsEventShown() {
  const std::shared_ptr<EventResource>& running = EventResource::NeedLoadEventResource();
  return running && running->IsShow();
}

int EventEntries::EventLevelsWon() { return CommonData::Instance().EventPassLevelCount; }

void EventEntries::OpenFromHome(std::function<void()> onShown) {
  // A copy, not a reference, so the resource stays alive through the calls below even if the
  // running one changes.
  const std::shared_ptr<EventResource> running = EventResource::NeedLoadEventResource();
  ViewMgr* views = ViewMgr::Instance();
  if (!running || !views) return;
  if (!running->IsReady()) {
    // On this path `onShown` is not run and nothing is reported.
    views->ShowView<NewEvent::EventLoadingView>();
    return;
  }
  const std::string& eventId = running->GetPostcardEvent().GetEventID();
  Analytics::EventIconClick(eventId);
  Analytics::EventImp(Analytics::EventFrom::icon, eventId);
  EventLevelLibrary::TryShowEventView(std::move(onShown));
}

void EventEntries::OpenFromTask() {
  const std::shared_ptr<EventResource> running = EventResource::NeedLoadEventResource();
  ViewMgr* views = ViewMgr::Instance();
  // Requires IsShow as well, which OpenFromHome does not check.
  if (!running || !views || !running->IsShow()) return;
  if (running->IsReady()) {
    views->ShowView<NewEvent::EventView>();
    Analytics::EventImp(Analytics::EventFrom::task, running->GetPostcardEvent().GetEventID());
  } else {
    views->ShowView<NewEvent::EventLoadingView>();
  }
}

}  // namespace game
