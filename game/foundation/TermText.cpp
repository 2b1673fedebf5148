/*
 * Fills a text widget with the translation of its term. Awake finds the widget, subscribes to
 * language changes and applies the term once; each later event runs the same Apply, and OnDestroy
 * ends the subscription.
 */
#include "game/foundation/TermText.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/ILTranslate.h"

namespace game {

void TermText::Describe(engine::ComponentSchema& schema) { schema.Field("Term", &TermText::Term); }

void TermText::Awake() {
  _text = engine::Ref<engine::Text>(GetGameObject()->GetComponent<engine::Text>());
  EventMgr::Instance().AddListener<EventChangeLanguage>(
      EventDelegate<EventChangeLanguage>(this, &TermText::OnChangeLanguage));
  _listening = true;
  Apply();
}

void TermText::OnDestroy() {
  // Checking HasInstance first avoids calling Instance() during teardown when no event manager
  // exists; a component that never awoke has no listener to remove.
  if (_listening && EventMgr::HasInstance())
    EventMgr::Instance().RemoveListener<EventChangeLanguage>(
        EventDelegate<EventChangeLanguage>(this, &TermText::OnChangeLanguage));
}

void TermText::OnChangeLanguage(const EventChangeLanguage&) { Apply(); }

void TermText::Apply() {
  engine::Text* text = _text.Get();
  if (!text || Term.empty()) return;
  text->text = ILTranslate::Translate(Term);
  text->visualOrder = ILTranslate::CurrentIsRTLLanguage();
}

SPOTDIFF_COMPONENT(TermText, "TermText");

}  // namespace game
