/*
 * Fills the showcase from the event history in OnInitView by copying a hidden template card for
 * every postcard collected. The copies are kept in allEventAwardCardItems, which decides whether
 * the placeholder shows and lets OnClose reach each card. OnShow only reports where the view was
 * opened from.
 */
#include "game/collections/views/DisplayCaseView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/collections/EventGameData.h"
#include "game/collections/views/EventAwardCardItem.h"
#include "game/integration/Analytics.h"

namespace game {

void DisplayCaseView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("returnButton", &DisplayCaseView::returnButton)
      .Field("eventAwardCardItem", &DisplayCaseView::eventAwardCardItem)
      .Field("eventAwardCardItemContent", &DisplayCaseView::eventAwardCardItemContent)
      .Field("noAwardImage", &DisplayCaseView::noAwardImage)
      .Internal("allEventAwardCardItems", &DisplayCaseView::allEventAwardCardItems);
}

void DisplayCaseView::OnInitView() {
  if (engine::Button* back = returnButton.Get()) {
    engine::Ref<DisplayCaseView> self(this);
    back->onClick.AddListener([self] {
      if (DisplayCaseView* view = self.Get()) view->CloseSelf();
    });
  }
  NewEvent::EventAwardCardItem* original = eventAwardCardItem.Get();
  // The template itself must not appear among the cards, so it is hidden and each copy is switched
  // on by itself.
  if (original) original->GetGameObject()->SetActive(false);
  engine::GameObject* content = eventAwardCardItemContent ? eventAwardCardItemContent->GetGameObject() : nullptr;
  const EventGameData& history = EventGameData::Instance();
  if (original && content) {
    for (const auto& [eventName, cards] : history.eventPostcardCollectionInformation) {
      const int progress = history.GetPostcardCollectionProgres(eventName);
      // Cards are numbered from 1 and taken as collected in order: a progress of 2 makes cards 1
      // and 2, a progress of 0 makes none.
      for (int card = 1; card <= progress; ++card) {
        engine::GameObject* object = engine::Instantiate(original->GetGameObject(), content);
        auto* item = object->GetComponent<NewEvent::EventAwardCardItem>();
        if (!item) continue;
        object->SetName("Card_" + eventName + "_" + std::to_string(card));
        object->SetActive(true);
        item->Init(eventName, card);
        allEventAwardCardItems.emplace_back(item);
      }
    }
  }
  // Outside the block above, so the placeholder also shows when the template or the content is
  // missing.
  if (noAwardImage) noAwardImage->SetActive(allEventAwardCardItems.empty());
}

void DisplayCaseView::OnShow(const DisplayCaseViewArgs& args) {
  // An opening without `from` is not reported.
  if (args.from) Analytics::EventAwardImp(*args.from);
}

void DisplayCaseView::OnClose() {
  for (const auto& card : allEventAwardCardItems)
    if (NewEvent::EventAwardCardItem* item = card.Get()) item->Close();
}

}  // namespace game
