/*
 * Presents one completed postcard and keeps the player there until its card has settled. OnShow
 * reports the reward, sets the picture and copies it to the history, then PlayEntrance animates
 * the card. The close button is off from OnShow until that animation ends, and OnClose returns to
 * the event screen. The event and its pictures are read from the static members of EventView.
 */
#include "game/collections/views/EventAwardView.h"

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/views/AwardPostcard.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/CurveManager.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/views/LevelView.h"
#include "game/progression/AchievementTool.h"

namespace game::NewEvent {

void EventAwardView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("closeButton", &EventAwardView::closeButton)
      .Field("postCard", &EventAwardView::postCard)
      .Field("centerCg", &EventAwardView::centerCg)
      .Field("particle", &EventAwardView::particle)
      .Internal("cardCount", &EventAwardView::cardCount);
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
  // Turned on again by `done` in PlayEntrance. Back does nothing in this view, so every path
  // through the entrance has to reach that call.
  if (engine::Button* close = closeButton.Get()) close->SetInteractable(false);
  if (SoundMgr* sound = SoundMgr::InstanceExists() ? SoundMgr::Instance() : nullptr)
    sound->PlaySound(SoundDefine::SOUND_ACHIEVE, 1.0f, false);
  const std::string eventId = EventView::postcardEvent ? EventView::postcardEvent->GetEventID() : std::string();
  Analytics::EventReward(eventId, cardCount);
  // Adds one at every showing, whether or not the history already holds the picture.
  AchievementTool::IncPostcardCollector(1);

  // A number outside 1 to 3 skips the picture and the copy, but the entrance still plays so that
  // the view can be closed.
  if (cardCount >= 1 && cardCount <= 3) {
    const std::string name = std::to_string(cardCount);
    auto it = EventView::Sprites.find(name);
    const std::shared_ptr<engine::Sprite> sprite = it == EventView::Sprites.end() ? nullptr : it->second;
    if (AwardPostcard* card = postCard.Get()) card->ShowCard(sprite);
    // A history file is never overwritten: the copy writes only the first time.
    if (sprite && sprite->GetTexture() && EventView::postcardEvent)
      EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(*EventView::postcardEvent, *sprite->GetTexture(), name);
  }
  // Has to follow ShowCard, which sets the card to scale 1; the entrance sets it back to 0 for the
  // pop.
  PlayEntrance();
}

void EventAwardView::PlayEntrance() {
  // The scene's animation settings, else their starting values.
  struct Pop {
    // The assignment below fills these members by position, so their order must match the order of
    // the values there.
    engine::Vector3 scaleMax{1.1f, 1.1f, 1}, scaleMin{0.95f, 0.95f, 1};
    float m_waitTime1 = 0.2f, m_waitTime2 = 0.05f, m_waitTime3 = 0.02f, m_waitTime4 = 0.2f;
    engine::AnimationCurve animationCurve, animationCurve1;
  } curves;
  if (CurveManager* scene = CurveManager::InstanceExists() ? CurveManager::Instance() : nullptr)
    curves = {scene->scaleMax,   scene->scaleMin,   scene->m_waitTime1,     scene->m_waitTime2,
              scene->m_waitTime3, scene->m_waitTime4, scene->animationCurve, scene->animationCurve1};
  // Stops what an earlier showing may have left running, before the scale and alpha are reset.
  _pop.Kill();
  _fade.Kill();
  if (particle) particle->SetActive(true);
  engine::Ref<EventAwardView> self(this);
  // Holds a Ref because it runs when the animation ends, by which time the view may be gone.
  auto done = [self] {
    if (EventAwardView* view = self.Get(); view && view->closeButton) view->closeButton->SetInteractable(true);
  };
  engine::RectTransform* card = postCard ? engine::RectTransform::Of(postCard->GetGameObject()) : nullptr;
  if (card) {
    // With the starting values the card grows from 0 to 1.1 in 0.2 s, drops to 0.95 in 0.05 s and
    // settles at 1 in 0.02 s, so the close button comes on after about 0.27 s.
    card->localScale = {0, 0, 0};
    _pop = engine::Sequence::Create();
    _pop.Append(engine::Tweens::Scale(card, curves.scaleMax, curves.m_waitTime1).SetEase(curves.animationCurve))
        .Append(engine::Tweens::Scale(card, curves.scaleMin, curves.m_waitTime2).SetEase(curves.animationCurve))
        .Append(engine::Tweens::Scale(card, 1.0f, curves.m_waitTime3).SetEase(curves.animationCurve))
        .SetLink(GetGameObject())
        .OnComplete(done);
  } else {
    // No card means no animation to wait for, so the button comes on at once.
    done();
  }
  if (engine::CanvasGroup* centre = centerCg.Get()) {
    // The fade runs beside the pop and is not waited for: the close button depends on the card
    // alone.
    centre->alpha = 0;
    _fade = engine::Tweens::Alpha(centre, 1, curves.m_waitTime4).SetEase(curves.animationCurve1);
  }
}

void EventAwardView::OnClose() {
  if (particle) particle->SetActive(false);
  ViewMgr* views = ViewMgr::Instance();
  // The level view is closed before the event screen is looked for, so the player does not return
  // to the finished level.
  views->TryCloseView<LevelView>();
  // Usually still shown under the award, which then only continues its award sequence.
  if (!views->IsViewShow<EventView>()) views->ShowView<EventView>();
}

}  // namespace game::NewEvent
