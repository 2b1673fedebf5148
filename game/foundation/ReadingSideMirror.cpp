/*
 * Flips a rectangle horizontally for right-to-left languages. Awake records the original placement
 * once and subscribes to language changes; Apply computes from that record, so repeated calls
 * never add up.
 */
#include "game/foundation/ReadingSideMirror.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/ILTranslate.h"

namespace game {

void ReadingSideMirror::Awake() {
  // A copy of a mirrored object (a list row made from its template) keeps the layout's own
  // placement it was copied with, not the mirrored one it finds.
  if (!_recorded) {
    engine::RectTransform* rect = engine::RectTransform::Of(GetGameObject());
    // The vectors serve as plain pairs here: minimum and maximum anchor, then pivot and position.
    _anchorsX = {rect->anchorMin.x, rect->anchorMax.x};
    _pivotAndPositionX = {rect->pivot.x, rect->anchoredPosition.x};
    _recorded = true;
  }
  EventMgr::Instance().AddListener<EventChangeLanguage>(
      EventDelegate<EventChangeLanguage>(this, &ReadingSideMirror::OnChangeLanguage));
  _listening = true;
  Apply();
}

void ReadingSideMirror::OnDestroy() {
  // Skips removal when Awake never ran or the event manager is already gone.
  if (_listening && EventMgr::HasInstance())
    EventMgr::Instance().RemoveListener<EventChangeLanguage>(
        EventDelegate<EventChangeLanguage>(this, &ReadingSideMirror::OnChangeLanguage));
}

void ReadingSideMirror::OnChangeLanguage(const EventChangeLanguage&) { Apply(); }

void ReadingSideMirror::Apply() {
  engine::RectTransform* rect = engine::RectTransform::Of(GetGameObject());
  if (!ILTranslate::CurrentIsRTLLanguage()) {
    rect->anchorMin.x = _anchorsX.x;
    rect->anchorMax.x = _anchorsX.y;
    rect->pivot.x = _pivotAndPositionX.x;
    rect->anchoredPosition.x = _pivotAndPositionX.y;
    return;
  }
  // The anchors swap roles so that minimum stays below maximum: 0.9 and 1 become 0 and 0.1. A
  // pivot of 1 becomes 0, and position -20 becomes 20.
  rect->anchorMin.x = 1 - _anchorsX.y;
  rect->anchorMax.x = 1 - _anchorsX.x;
  rect->pivot.x = 1 - _pivotAndPositionX.x;
  rect->anchoredPosition.x = -_pivotAndPositionX.y;
}

SPOTDIFF_COMPONENT(ReadingSideMirror, "ReadingSideMirror");

}  // namespace game
