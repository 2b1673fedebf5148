/*
 * Turns the engine's pointer and lifecycle calls into panel movement, opacity changes and handler
 * calls. Parts are looked up in BindParts and checked at each use, so a panel without a text or
 * canvas group skips those steps. A drag runs from OnBeginDrag through OnDrag to OnEndDrag, and
 * the flag held between them keeps a click from counting as a tap.
 */
#include "devtools/console/view/AdStatusMonitorView.h"

#include "devtools/console/view/AdStatusModel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace mavo::varozu::debugger {

void AdStatusMonitorView::BindParts() {
  _canvasGroup = GetGameObject()->GetComponent<engine::CanvasGroup>();
  _txtInfo = GetGameObject()->GetComponentInChildren<engine::Text>(true);
}

void AdStatusMonitorView::OnCreated() {
  SetAlpha(StartAlpha);
  // The presenter's text carries colour tags, which would otherwise appear as plain characters.
  if (engine::Text* text = _txtInfo.Get()) text->supportRichText = true;
}

float AdStatusMonitorView::Alpha() const {
  engine::CanvasGroup* group = _canvasGroup.Get();
  return group ? group->alpha : 0;
}

void AdStatusMonitorView::SetAlpha(float alpha) {
  if (engine::CanvasGroup* group = _canvasGroup.Get()) group->alpha = alpha;
}

void AdStatusMonitorView::OnUpdateInfo(const std::string& text) {
  if (engine::Text* info = _txtInfo.Get()) info->text = text;
}

std::string AdStatusMonitorView::Info() const {
  engine::Text* info = _txtInfo.Get();
  return info ? info->text : std::string();
}

void AdStatusMonitorView::OnEnable() {
  // Calls a copy, so the handler may replace or clear OnEnableHandler while it runs.
  if (auto handler = OnEnableHandler) handler(true);
}

void AdStatusMonitorView::OnDisable() {
  if (auto handler = OnEnableHandler) handler(false);
}

void AdStatusMonitorView::OnDestroy() {
  if (auto handler = OnDestroyHandler) handler();
}

void AdStatusMonitorView::OnPointerClick(engine::PointerEventData&) {
  if (_isOnDragging) return;
  if (auto handler = OnClickHandler) handler();
  Activate();
}

void AdStatusMonitorView::OnBeginDrag(engine::PointerEventData&) {
  SetAlpha(1);
  _isOnDragging = true;
}

void AdStatusMonitorView::OnDrag(engine::PointerEventData& data) {
  engine::RectTransform* rect = RectTransform();
  if (!rect) return;
  // The pointer moves in screen pixels, the panel in its canvas's units.
  const engine::Canvas* canvas = GetGameObject()->GetComponentInParent<engine::Canvas>();
  // A missing canvas or a scale of zero or less counts as 1, which avoids dividing by zero. At
  // scale 2, a 10-pixel move shifts the panel by 5 units.
  const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
  rect->anchoredPosition = rect->anchoredPosition + data.delta * (1 / scale);
}

void AdStatusMonitorView::OnEndDrag(engine::PointerEventData&) {
  _isOnDragging = false;
  Activate();
}

void AdStatusMonitorView::Activate() {
  SetAlpha(1);
  // Dropping the earlier timer makes the last touch count: taps at 0 s and 3 s fade the panel at 8
  // s, not 5 s.
  _timers.Cancel(_resetTimer);
  _resetTimer = _timers.After(
      AdStatusConsts::MonitorStayTime, [this] { SetAlpha(AdStatusConsts::MonitorStartAlpha); },
      engine::TimeKind::Unscaled);
}

}  // namespace mavo::varozu::debugger
