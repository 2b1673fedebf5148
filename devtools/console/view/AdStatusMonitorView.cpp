#include "devtools/console/view/AdStatusMonitorView.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace mavo::varozu::debugger {

void AdStatusMonitorView::BindParts() {
  _canvasGroup = GetGameObject()->GetComponent<engine::CanvasGroup>();
  _txtInfo = GetGameObject()->GetComponentInChildren<engine::Text>(true);
}

void AdStatusMonitorView::OnCreated() {
  SetAlpha(StartAlpha);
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
  if (auto handler = OnEnableHandler) handler(true);
}

void AdStatusMonitorView::OnDisable() {
  if (auto handler = OnEnableHandler) handler(false);
}

void AdStatusMonitorView::OnDestroy() {
  if (auto handler = OnDestroyHandler) handler();
}

void AdStatusMonitorView::OnPointerClick(engine::PointerEventData&) {
  if (auto handler = OnClickHandler) handler();
}

}  // namespace mavo::varozu::debugger
