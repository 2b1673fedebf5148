/*
 * Celebrates a completed event and then returns to its screen. The event and its pictures come
 * from the static members of EventView, so OnShow depends on what that class holds at that moment.
 * Any of the three buttons closes the view, and OnClose then puts the event screen back.
 */
#include "game/collections/views/EventAllAwardView.h"

#include <string>

#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/views/LevelView.h"

namespace game::NewEvent {

void EventAllAwardView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("maskButton", &EventAllAwardView::maskButton)
      .Field("closeButton", &EventAllAwardView::closeButton)
      .Field("okButton", &EventAllAwardView::okButton)
      .Field("images", &EventAllAwardView::images);
}

void EventAllAwardView::OnInitView() {
  engine::Ref<EventAllAwardView> self(this);
  for (engine::Button* button : {maskButton.Get(), closeButton.Get(), okButton.Get()})
    if (button)
      button->onClick.AddListener([self] {
        if (EventAllAwardView* view = self.Get()) view->CloseSelf();
      });
}

void EventAllAwardView::OnShow() {
  if (SoundMgr* sound = SoundMgr::InstanceExists() ? SoundMgr::Instance() : nullptr)
    sound->PlaySound(SoundDefine::SOUND_EVENT_COMPLETE, 1.0f, false);
  // With no current event the completion is still reported, with an empty id.
  Analytics::EventComplete(EventView::postcardEvent ? EventView::postcardEvent->GetEventID() : std::string());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // The pictures are keyed by card number as text, counted from 1: images[0] takes "1",
    // images[2] takes "3".
    const std::string name = std::to_string(i + 1);
    // `find` leaves the shared map as it is, where operator[] would add an empty entry for a
    // missing picture. The image then gets a null sprite.
    auto it = EventView::Sprites.find(name);
    const std::shared_ptr<engine::Sprite> sprite = it == EventView::Sprites.end() ? nullptr : it->second;
    if (engine::Image* image = images[i].Get()) image->sprite = sprite;
    // A history file is never overwritten: only missing pictures are written.
    if (sprite && sprite->GetTexture() && EventView::postcardEvent)
      EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(*EventView::postcardEvent, *sprite->GetTexture(), name);
  }
}

void EventAllAwardView::OnClose() {
  ViewMgr* views = ViewMgr::Instance();
  views->TryCloseView<LevelView>();
  // Shown only when it is not already up, so a running event screen is not shown a second time.
  if (!views->IsViewShow<EventView>()) views->ShowView<EventView>();
}

}  // namespace game::NewEvent
