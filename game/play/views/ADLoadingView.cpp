/*
 * Carries a rewarded-ad request from the caller's two callbacks to one outcome. ShowADLoadingView
 * opens the view only when the ads are up and hands it the request through SetData, after which
 * Update polls at a steady interval. A poll prefers a rewarded ad and otherwise tries an
 * interstitial once. Results, the cancel and the time limit all meet at _hasFinishADFlow, which is
 * set before an action runs and shuts out whatever arrives later.
 */
#include "game/play/views/ADLoadingView.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/Analytics.h"
#include "game/integration/RevaRUVService.h"
#include "game/play/ADUtil.h"
#include "game/progression/views/TipView.h"

namespace game {

using mavo::sdk::framework::LegacySDKProxy;

void ADUtil::ShowADLoadingView(ERadsCategory category, std::function<void()> rewardAction,
                               std::function<void()> cancelAction) {
  if (LegacySDKProxy::IsAdsReady()) {
    ViewMgr::Instance()->ShowView<ADLoadingView>(
        [category, rewardAction = std::move(rewardAction), cancelAction = std::move(cancelAction)](ADLoadingView* view) {
          if (view) view->SetData(category, rewardAction, cancelAction);
        });
    return;
  }
  // With the ads down the caller's cancel runs at once, and both kinds of ad are requested so that
  // a later try may find one.
  if (cancelAction) cancelAction();
  LegacySDKProxy::LoadInterstitialAd();
  LegacySDKProxy::LoadRewardAd();
  TipUtil::ShowTip(ILTranslate::Translate(ILConsts::AD_LoadFailed));
}

void ADLoadingView::OnInitView() {
  _btnCacnel = engine::Ref<engine::Button>(ViewWidgets::FindButton(this, "Panel/CloseButton"));
  engine::Ref<ADLoadingView> self(this);
  if (engine::Button* button = _btnCacnel.Get()) button->onClick.AddListener([self] {
    if (ADLoadingView* view = self.Get()) view->CancelADLoading();
  });
}

// Has to come after OnShow, which clears _isInit; until it is set again here, Update neither polls
// nor counts the wait.
void ADLoadingView::SetData(ERadsCategory category, std::function<void()> rewardAction,
                            std::function<void()> cancelAction) {
  _category = category;
  _rewardRewardAction = std::move(rewardAction);
  _cancelAction = std::move(cancelAction);
  _isInit = true;
}

void ADLoadingView::SetCancelShown(bool shown) {
  if (engine::Button* button = _btnCacnel.Get()) button->GetGameObject()->SetActive(shown);
}

bool ADLoadingView::IsCancelShown() const {
  engine::Button* button = _btnCacnel.Get();
  return button && button->GetGameObject()->ActiveSelf();
}

void ADLoadingView::OnShow() {
  _isInit = _hasShowAD = _hasShowInterAD = _hasFinishADFlow = false;
  _waitTime = 0;
  SetCancelShown(false);
  _timers.Cancel(_cancelTimer);
  _cancelTimer = _timers.After(_checkDelta, [this] {
    _cancelTimer = {};
    // Hidden while a rewarded ad shows; a pending fallback may still be cancelled.
    if (IsActived() && !(_hasShowAD && !_hasShowInterAD)) SetCancelShown(true);
  });
}

void ADLoadingView::OnClose() {
  _timers.Cancel(_cancelTimer);
}

// The clock stands still while an ad shows and runs on if the fallback fails with nothing loaded.
// At 10 s the request gives up without another poll; before that a poll comes about every 0.5 s,
// summed from frame deltas.
void ADLoadingView::Update() {
  if (!IsActived() || !_isInit || _hasShowAD || _hasFinishADFlow) return;
  const float dt = engine::Engine::Current().Time().deltaTime;
  _waitTime += dt;
  if (_waitTime >= kGiveUpSeconds) {
    GiveUp();
    return;
  }
  _checkTime += dt;
  if (_checkTime < _checkDelta) return;
  _checkTime = 0;
  Poll();
}

void ADLoadingView::Poll() {
  engine::Ref<ADLoadingView> self(this);
  if (LegacySDKProxy::IsRewardAdReady()) {
    _hasShowAD = true;
    SetCancelShown(false);
    LegacySDKProxy::ShowRewardAd(ToString(_category), [self](const std::string&, bool rewarded) {
      ADLoadingView* view = self.Get();
      if (!view || !view->CanHandleADResult()) return;
      view->_hasFinishADFlow = true;
      // Copied so that the running function survives if the action leads to the field being
      // replaced. An ad left without earning the reward closes the view with neither action run.
      auto reward = view->_rewardRewardAction;
      if (rewarded && reward) reward();
      view->CloseSelf();
    });
    return;
  }
  if (_hasShowInterAD) return;
  TryFallbackInterstitial();
}

void ADLoadingView::TryFallbackInterstitial() {
  // Read before the attempt, since a failure is judged by whether an ad was there to begin with.
  const bool wasReady = RevaRUVService::Instance().IsInterstitialReady();
  // Both flags go up before the call, so a result reported from inside it is not overwritten: a
  // failure that clears _hasShowAD really does resume polling.
  _hasShowAD = true;
  _hasShowInterAD = true;
  engine::Ref<ADLoadingView> self(this);
  RevaRUVService::Instance().TryShowInterstitial(
      "fallback_" + ToString(_category),
      [self] {
        ADLoadingView* view = self.Get();
        return view && view->CanHandleADResult();
      },
      [self, wasReady](bool success) {
        ADLoadingView* view = self.Get();
        if (!view || !view->CanHandleADResult()) return;
        if (success) {
          view->_hasFinishADFlow = true;
          auto reward = view->_rewardRewardAction;
          if (reward) reward();
          view->CloseSelf();
        } else if (!wasReady) {
          // Nothing was loaded: wait on for a rewarded ad; no second fallback in this request.
          view->_hasShowAD = false;
        } else {
          view->_hasFinishADFlow = true;
          TipUtil::ShowTip(ILTranslate::Translate(ILConsts::AD_LoadFailed));
          view->CloseSelf();
        }
      });
}

// No ad came in time: as when the ads are not up at all, the caller's cancel runs and the tip
// says why.
void ADLoadingView::GiveUp() {
  _hasFinishADFlow = true;
  auto cancel = _cancelAction;
  if (cancel) cancel();
  TipUtil::ShowTip(ILTranslate::Translate(ILConsts::AD_LoadFailed));
  CloseSelf();
}

// Close button and back key both end here. Once a result has been handled the call does nothing,
// so the cancel cannot follow a reward.
void ADLoadingView::CancelADLoading() {
  if (!CanHandleADResult()) return;
  _hasFinishADFlow = true;
  Analytics::ADRadsLoadCancel(ToString(_category));
  auto cancel = _cancelAction;
  if (cancel) cancel();
  CloseSelf();
}

}  // namespace game
