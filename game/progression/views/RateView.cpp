/*
 * Shows the kit's rate-us popup inside this view and acts on its result. OnInitView records the
 * showing and starts a coroutine that waits for the popup's resources and then its texts before
 * ShowPopup puts it on screen. From there two separate paths lead back: the rating callback ends
 * in OnRateEvent, and the popup's buttons end in OnClickClose.
 */
#include "game/progression/views/RateView.h"

#include "engine/core/Async.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/TimeUtility.h"
#include "game/foundation/VibrationController.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/integration/GameUIKitResource.h"
#include "game/progression/MailUtil.h"
#include "game/progression/UserInfoManager.h"
#include "uikit/Util/MavoUIKitDefine.h"

namespace game {

using mavo::sdk::framework::LegacySDKProxy;

// The unique_ptr member rules out a defaulted copy, so only the base is copied and the controller
// and its spec start fresh. A new member that copies must keep has to be copied here by hand.
RateView::RateView(const RateView& other) : engine::Behaviour<RateView, ViewBase>(other) {}

void RateView::OnInitView() {
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  // Recorded before the popup is built, so an opening whose build fails still counts as shown and
  // still moves the last-shown time.
  local.SetHasShowRate(true);
  local.SetLastPopRateGameTime(TimeUtility::GetCurrentTime());
  Analytics::RateImp();
  engine::Forget(BuildPopupAsync(engine::Ref<RateView>(this)));
}

// The Ref is taken by value and lives in the coroutine's frame. The view can be destroyed during
// either wait, so self is tested after each one before its members are touched.
engine::Task<void> RateView::BuildPopupAsync(engine::Ref<RateView> self) {
  try {
    self->_setup = mavo::ui::MavoRatingSpec::Default();
    self->_setup.isRTL = ILTranslate::CurrentIsRTLLanguage();
    self->_ratingController = std::make_unique<mavo::ui::MavoRatingController>();
    GameUIKitResource& resources = GameUIKitResource::Instance();
    GameUIKitLocalization& texts = GameUIKitLocalization::Instance();
    co_await resources.AsyncCreateResources(mavo::ui::MavoModuleType::Rating);
    if (!self) co_return;
    self->_ratingController->SetIResources(&resources);
    co_await texts.AsyncCreateLocalization(mavo::ui::MavoModuleType::Rating);
    if (!self) co_return;
    self->_ratingController->SetILocalization(&texts);
    self->ShowPopup();
  } catch (const std::exception& e) {
    // The task was started with Forget and has no caller to receive an exception, so a failure
    // ends here in the log and the exception report.
    GameLog::LogError(std::string("RateView build failed: ") + e.what());
    LegacySDKProxy::LogException(e);
  }
}

void RateView::ShowPopup() {
  engine::RectTransform* popRoot = ViewMgr::Instance()->LayerRoot(EViewLayer::PopLayer);
  engine::Canvas* canvas = popRoot ? popRoot->GetGameObject()->GetComponentInParent<engine::Canvas>() : nullptr;
  engine::Ref<RateView> self(this);
  _ratingController->Show(GetGameObject(), canvas, &_setup, [self](int star, const std::string& msg) {
    if (self) self->OnRateEvent(star, msg);
  });
  mavo::ui::UIRatingView* view = _ratingController->View();
  if (!view) return;
  // Translations of a right-to-left language arrive in display order; what the player types does not.
  const bool rtl = ILTranslate::CurrentIsRTLLanguage();
  engine::Text* typed = view->inputMsg ? view->inputMsg->textComponent.Get() : nullptr;
  for (engine::Text* text : view->GetGameObject()->GetComponentsInChildren<engine::Text>(true))
    if (text != typed) text->visualOrder = rtl;
  // Close and OK both just dismiss the dialog; the stars and message travel through the callback
  // given to Show.
  auto close = [self] {
    if (self) self->OnClickClose();
  };
  if (view->closeBtn) view->closeBtn->onClick.AddListener(close);
  if (view->okBtn) view->okBtn->onClick.AddListener(close);
  if (view->btnSubmitImg) view->btnSubmitImg->color = engine::Color::White();
}

// The rating is marked finished whatever the stars. A 5 opens the platform prompt, while 3 with
// "too hard" goes to SendRateMail("too hard", 3).
void RateView::OnRateEvent(int star, const std::string& msg) {
  GameLog::Log("[rate] star:" + std::to_string(star) + " - msg:" + msg);
  Analytics::RateNow(star);
  UserInfoManager::Instance().LocalUserData().SetHasFinishRate(true);
  if (star == 5) LegacySDKProxy::ShowRating();
  else MailUtil::SendRateMail(msg, star);
}

void RateView::OnClickClose() {
  VibrationController::Instance().Vibration_LightImpact();
  CloseSelf();
}

}  // namespace game
