/*
 * Runs the base's showing first, then sends the analytics event.
 */
#include "game/collections/views/EventTipView.h"

#include "game/integration/Analytics.h"

namespace game::NewEvent {

void EventTipView::OnShow() {
  TipViewBase::OnShow();
  Analytics::EventHelpImp();
}

}  // namespace game::NewEvent
