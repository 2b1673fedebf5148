/*
 * Fills one showcase card from the event history. Init handles the title, the date and the picture
 * separately, so a failure in one leaves the others working. The picture comes through a callback,
 * and the spinner is removed only once it has been set.
 */
#include "game/collections/views/EventAwardCardItem.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/collections/EventGameData.h"
#include "game/collections/EventResource.h"
#include "game/collections/HistoryEventAssetMgr.h"
#include "game/collections/LTow.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/RotateSelf.h"
#include "game/foundation/SerializeTools.h"
#include "game/foundation/TermText.h"

namespace game::NewEvent {

SPOTDIFF_COMPONENT(EventAwardCardItem, "EventAwardCardItem");

void EventAwardCardItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("image", &EventAwardCardItem::image)
      .Field("eventNameText", &EventAwardCardItem::eventNameText)
      .Field("getTimeText", &EventAwardCardItem::getTimeText)
      .Field("rotateSelf", &EventAwardCardItem::rotateSelf)
      .Internal("eventName", &EventAwardCardItem::eventName)
      .Internal("card", &EventAwardCardItem::card);
}

void EventAwardCardItem::Init(const std::string& name, int card_) {
  if (engine::Text* title = eventNameText.Get()) title->SetEnabled(true);
  if (engine::Text* date = getTimeText.Get()) date->SetEnabled(true);
  if (engine::Image* picture = image.Get()) {
    picture->color = engine::Color::White();
    picture->GetGameObject()->SetActive(true);
  }
  if (RotateSelf* spinner = rotateSelf.Get()) spinner->setIsRotate(true);
  // Stored before the history is read, since the title, date and picture lookups below all use
  // these two members.
  eventName = name;
  card = card_;

  const std::string ilData = HistoryEventAssetMgr::GetString(eventName, EventResource::IlDataFileName);
  // Parsing can throw on missing or damaged data. It is caught here so that the date and the
  // picture are still loaded.
  try {
    const LTow title = SerializeTools::StringToObj<LTow>(ilData);
    // The term component is removed before the text is set, or it could put the layout's title
    // back over the event's own.
    if (engine::Text* text = eventNameText.Get()) {
      // The event's own title, in reading order: the layout's term no longer applies to it.
      if (auto* term = text->GetGameObject()->GetComponent<TermText>()) engine::Destroy(term);
      text->text = title.GetIL();
      text->visualOrder = false;
    }
  } catch (const std::exception& e) {
    // The layout's title stays.
    GameLog::LogError("EventAwardCardItem", eventName + ": the history has no readable il_data: " + e.what());
  }

  if (engine::Text* date = getTimeText.Get())
    date->text = EventGameData::Instance().GetPostcardCollectionGetTime(eventName, card);

  // The card may be gone by the time the picture arrives, so the callback holds a Ref and looks
  // the item and its image up again.
  engine::Ref<EventAwardCardItem> self(this);
  // The history stores each picture under its card number as text, the same name the award screens
  // use when they copy it there.
  HistoryEventAssetMgr::GetSprite(eventName, std::to_string(card), [self](std::shared_ptr<engine::Sprite> sprite) {
    // Errors are logged here and do not travel back into the code that delivers the picture.
    try {
      if (!sprite) return;  // no picture in the history: the spinner keeps turning
      EventAwardCardItem* item = self.Get();
      engine::Image* picture = item ? item->image.Get() : nullptr;
      if (!picture) return;
      picture->sprite = std::move(sprite);
      picture->color = engine::Color::White();
      // The spinner's whole object goes, not just the component that turns it.
      if (RotateSelf* spinner = item->rotateSelf.Get()) engine::Destroy(spinner->GetGameObject());
    } catch (const std::exception& e) {
      FirebaseExtension::LogException(e);
    }
  });
}

}  // namespace game::NewEvent
