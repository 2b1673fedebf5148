#include "game/collections/views/EventPopupWindow.h"

#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ViewWidgets.h"
#include "game/progression/UserInfoManager.h"

namespace game::NewEvent {

bool EventPopupWindow::IsReady() {
  const int eventsOpen = mavo::sdk::framework::LegacySDKProxy::GetRemoteInt("events_open", kDefaultEventsOpenLevel);
  if (UserInfoManager::level() <= eventsOpen) {
    SPOTDIFF_LOG_WARNING("关卡没达到活动开启条件，不显示活动弹窗");
    return false;
  }
  // No postcard event runs before the events feature exists, so none has its resources ready.
  SPOTDIFF_LOG_WARNING("活动资源未准备好，不显示活动弹窗");
  return false;
}

void EventPopupWindow::OnInitView() {
  engine::Ref<EventPopupWindow> self(this);
  ViewWidgets::WireClick(this, "Panel/CloseButton", [self] {
    if (!self) return;
    bool next = self->IsPopupShow;
    self->CloseSelf();
    if (next) self->ShowNextView();
  });
}

}  // namespace game::NewEvent
