/*
 * Polls the running event's resource from a per-frame update that OnShow registers and OnClose
 * removes. OnInitView fetches the resource once, and the callback handed to TryShowEventView
 * closes this view.
 */
#include "game/collections/views/EventLoadingView.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/collections/EventResource.h"
#include "game/foundation/CoroutineTools.h"

namespace game::NewEvent {

void EventLoadingView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("closeButton", &EventLoadingView::closeButton).Internal("time", &EventLoadingView::time);
}

void EventLoadingView::OnInitView() {
  if (engine::Button* close = closeButton.Get()) {
    engine::Ref<EventLoadingView> self(this);
    close->onClick.AddListener([self] {
      if (EventLoadingView* view = self.Get()) view->CloseSelf();
    });
  }
  eventResource = EventResource::NeedLoadEventResource();
}

void EventLoadingView::OnShow() {
  time = 0;
  if (CoroutineTools* tools = CoroutineTools::Instance())
    tools->AddUpdateFunction(CoroutineTools::Action(this, &EventLoadingView::ThisUpdate));
}

void EventLoadingView::ThisUpdate() {
  time += engine::Engine::Current().Time().deltaTime;
  // Frames of 0.4 s add up to 0.4, 0.8 and 1.2, so the third one checks. The count restarts before
  // the readiness test, so a miss waits out the whole interval again.
  if (time <= kCheckSeconds) return;
  time = 0;
  if (!eventResource || !eventResource->IsReady()) return;
  engine::Ref<EventLoadingView> self(this);
  EventLevelLibrary::TryShowEventView([self] {
    if (EventLoadingView* view = self.Get()) view->CloseSelf();
  });
}

void EventLoadingView::OnClose() {
  // Names the same object and method as OnShow, so the registered function can be found and its
  // polling ends with the view.
  if (CoroutineTools* tools = CoroutineTools::Instance())
    tools->RemoveUpdateFunction(CoroutineTools::Action(this, &EventLoadingView::ThisUpdate));
}

}  // namespace game::NewEvent
