/*
 * Runs the introduction pop-up of the running event, from the test whether it may appear to the
 * hand-over to the event screen. IsReady is static, so it can be asked before a window exists.
 * SetUpView binds the buttons, fills in the picture and the sentence, and keeps the resource in
 * eventResource, which both button handlers need for their analytics. OnShow reports the showing
 * and starts the countdown. A failure while the window is being filled closes it and is reported.
 */
#include "game/collections/views/EventPopupWindow.h"

#include <exception>
#include <string>

#include "engine/i18n/LocalizationTable.h"
#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/EventGameData.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/collections/EventResource.h"
#include "game/foundation/AreaHooks.h"
#include "game/foundation/CountdownTimer.h"
#include "game/foundation/ExtensionFounction.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/PopupWindowsMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

namespace game::NewEvent {

namespace {

constexpr const char* kTag = "EventPopupWindow";

// "pop_desc" in reading order (a right-to-left translation not yet put in display order), English
// when the language has none.
std::string DescriptionTemplate() {
  if (!ILTranslate::CurrentIsRTLLanguage()) return ILTranslate::Translate("pop_desc");
  const auto& table = engine::LocalizationTable::Instance();
  engine::TranslationOptions readingOrder;
  readingOrder.fixForRtl = false;
  std::optional<std::string> text = table.GetTranslation("pop_desc", readingOrder);
  // An empty translation counts as missing. If English has no entry either, the caller gets an
  // empty sentence instead of an error.
  if (!text || text->empty()) text = table.GetTranslation("pop_desc", "en", readingOrder);
  return text ? std::move(*text) : std::string();
}

// A null resource gives an empty name, so callers may pass the running event without checking it
// first.
std::string EventName(const std::shared_ptr<EventResource>& resource) {
  return resource ? resource->GetPostcardEvent().GetEventID() : std::string();
}

}  // namespace

void EventPopupWindow::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("maskButton", &EventPopupWindow::maskButton)
      .Field("closeButton", &EventPopupWindow::closeButton)
      .Field("enterButton", &EventPopupWindow::enterButton)
      .Field("image", &EventPopupWindow::image)
      .Field("timeText", &EventPopupWindow::timeText)
      .Field("desText", &EventPopupWindow::desText);
}

bool EventPopupWindow::IsReady() {
  // The level must exceed the configured one: with eventsOpen at 10, a player at level 10 is still
  // refused and level 11 is the first to pass.
  if (UserInfoManager::Instance().Level() <= RemoteConfigManager::Instance().eventsOpen()) {
    SPOTDIFF_LOG_WARNING("关卡没达到活动开启条件，不显示活动弹窗");
    return false;
  }
  const std::shared_ptr<EventResource>& running = EventResource::NeedLoadEventResource();
  if (!running || !running->IsReady()) {
    SPOTDIFF_LOG_WARNING("活动资源未准备好，不显示活动弹窗");
    return false;
  }
  // Comes after the null check above, since EventName would turn a missing event into an empty
  // name and the progress would be looked up under that.
  if (EventGameData::Instance().GetPostcardCollectionProgres(EventName(running)) >= 3) {
    SPOTDIFF_LOG_WARNING("活动已经完成，不显示活动弹窗");
    return false;
  }
  return true;
}

// An exception in the set-up closes the window, so the player is not left with a half-filled
// pop-up; the step's name is logged before the exception.
void EventPopupWindow::OnInitView() {
  try {
    SetUpView();
  } catch (const std::exception& e) {
    CloseSelf();
    FirebaseExtension::LogMessage(std::string("EventPopupWindow OnInitView: ") + e.what());
    FirebaseExtension::LogException(e);
  }
}

void EventPopupWindow::SetUpView() {
  ViewWidgets::Bind(maskButton.Get(), this, &EventPopupWindow::OnCloseButtonClick);
  ViewWidgets::Bind(closeButton.Get(), this, &EventPopupWindow::OnCloseButtonClick);
  ViewWidgets::Bind(enterButton.Get(), this, &EventPopupWindow::OnEnterButtonClick);

  // The texture arrives through a callback, by which time the pop-up may be gone, so the callback
  // holds a reference it can test instead of the bare pointer.
  engine::Ref<EventPopupWindow> self(this);
  EventAssetBundleMgr::GetRunEventsAsset<engine::Texture>("guide", [self](std::shared_ptr<engine::Texture> texture) {
    if (!texture) {
      mavo::sdk::framework::LegacySDKProxy::LogException(std::string_view("get sprite 1 is null"));
      return;
    }
    if (EventPopupWindow* view = self.Get(); view && view->image)
      view->image->sprite = ExtensionFounction::Convert2Sprite(texture);
  });

  const std::shared_ptr<EventResource>& running = EventResource::NeedLoadEventResource();
  if (running && running->IlData()) {
    // Kept only when the event also has its texts. Otherwise eventResource stays as it was, and
    // the button handlers skip their analytics when it is null.
    eventResource = running;
    std::string text = DescriptionTemplate();
    // Replaces the first placeholder, three characters long: "Join {0} now" with the title "Paris"
    // has it at position 5 and becomes "Join Paris now". A sentence without the placeholder is
    // shown unchanged.
    if (const std::size_t at = text.find("{0}"); at != std::string::npos)
      text.replace(at, 3, running->IlData()->GetIL());
    if (desText) {
      // The event's title is in reading order, so the whole sentence is, and the text engine lays it out.
      desText->text = std::move(text);
      desText->visualOrder = false;
    }
  } else {
    mavo::sdk::framework::LegacySDKProxy::LogException(std::string_view("EventResource.NeedLoadEventResource is null"));
  }
}

void EventPopupWindow::OnShow(const PopupViewArgs& args) {
  PopupWindowsBaseView::OnShow(args);
  // The hook may be unset, so it is tested before it is called. The pop-up is marked only when the
  // hook reports an open event.
  if (AreaHooks::IsEventOpen && AreaHooks::IsEventOpen())
    if (PopupWindowsMgr* popups = PopupWindowsMgr::Instance()) popups->MarkView<EventPopupWindow>();
  try {
    Analytics::EventIntroShow(0, EventName(EventResource::NeedLoadEventResource()));
  } catch (const std::exception& e) {
    CloseSelf();
    FirebaseExtension::LogMessage(std::string("EventPopupWindow OnShow: ") + e.what());
    FirebaseExtension::LogException(e);
  }
  // Has its own try block, so a failed analytics call above does not keep the countdown from being
  // started.
  try {
    // Opened only while an event runs (its readiness says so); without one there is no time to show.
    if (const std::shared_ptr<EventResource>& running = EventResource::NeedLoadEventResource())
      CountdownTimer::Instance()->StartEventCountdown(running->EndDateTime(), timeText.Get());
  } catch (const std::exception& e) {
    CloseSelf();
    GameLog::LogError(kTag, e.what());
    FirebaseExtension::LogMessage(std::string("EventPopupWindow OnShow SetCountdown: ") + e.what());
  }
}

// Serves both the mask and the close button. The next pop-up is asked for before this one closes,
// and an exception on the way still ends in CloseSelf, so the player can leave.
void EventPopupWindow::OnCloseButtonClick() {
  try {
    if (eventResource) Analytics::EventIntroVanish(Analytics::CloseType::close, EventName(eventResource));
    if (IsPopupShow) ShowNextView();
    CloseSelf();
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
    CloseSelf();
  }
}

void EventPopupWindow::OnEnterButtonClick() {
  try {
    if (eventResource) {
      const std::string name = EventName(eventResource);
      Analytics::EventIntroVanish(Analytics::CloseType::Continue, name);
      Analytics::EventImp(Analytics::EventFrom::popup, name);
    }
    // Input goes off before the event screen is requested, so a second tap cannot start the
    // opening again. The home screen is treated likewise if it is showing, and _homeOff remembers
    // which one to switch back on.
    SetViewClickable(false);
    ViewMgr* views = ViewMgr::Instance();
    if (views->IsViewShow<MainView>()) {
      if (MainView* home = views->GetView<MainView>()) {
        home->SetViewClickable(false);
        _homeOff = engine::Ref<MainView>(home);
      }
    }
    engine::Ref<EventPopupWindow> self(this);
    EventLevelLibrary::TryShowEventView([self] {
      EventPopupWindow* view = self.Get();
      if (!view) return;
      // The home screen gets its input back before the pop-up closes, because the reference to it
      // lives in the pop-up. _homeOff is empty when no home screen was showing.
      if (MainView* home = view->_homeOff.Get()) home->SetViewClickable(true);
      view->CloseSelf();
    });
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
  }
}

}  // namespace game::NewEvent
