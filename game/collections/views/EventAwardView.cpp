#include "game/collections/views/EventAwardView.h"

#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/views/AwardPostcard.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/ViewWidgets.h"

namespace game::NewEvent {

void EventAwardView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("closeButton", &EventAwardView::closeButton).Field("postCard", &EventAwardView::postCard);
}

void EventAwardView::OnInitView() {
  if (engine::Button* close = closeButton.Get()) {
    engine::Ref<EventAwardView> self(this);
    close->onClick.AddListener([self] {
      if (EventAwardView* view = self.Get()) view->CloseSelf();
    });
  }
}

void EventAwardView::OnShow(const EventAwardViewArgs& args) {
  cardCount = args.cardCount;
  if (cardCount < 1 || cardCount > 3) return;
  const std::string name = std::to_string(cardCount);
  auto it = EventView::Sprites.find(name);
  const std::shared_ptr<engine::Sprite> sprite = it == EventView::Sprites.end() ? nullptr : it->second;
  if (AwardPostcard* card = postCard.Get()) card->ShowCard(sprite);
  if (sprite && sprite->GetTexture() && EventView::postcardEvent)
    EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(*EventView::postcardEvent, *sprite->GetTexture(), name);
}

}  // namespace game::NewEvent
