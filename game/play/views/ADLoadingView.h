#pragma once
// The waiting screen of a rewarded-ad request. It polls every 0.5 s until a rewarded ad can be
// shown, falls back once per request to an interstitial, and runs at most one of the request's
// two actions: the reward when it was earned, the cancel when the player gave up. Late results
// (after a cancel or a close) are ignored. A request that finds no ad for kGiveUpSeconds of
// waiting ends like one made while the ads are down: the cancel runs and a tip says so.
#include <functional>
#include <string>

#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"
#include "game/play/ERadsCategory.h"

namespace engine {
class Button;
}

namespace game {

class ADLoadingView : public engine::Behaviour<ADLoadingView, ViewBase> {
 public:
  static constexpr float kGiveUpSeconds = 10;

  void SetData(ERadsCategory category, std::function<void()> rewardAction, std::function<void()> cancelAction);
  bool CanHandleADResult() const { return IsActived() && !_hasFinishADFlow; }
  void CancelADLoading();
  void Back() override { CancelADLoading(); }
  void Update() override;
  bool IsCancelShown() const;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void Poll();
  void TryFallbackInterstitial();
  void SetCancelShown(bool shown);
  void GiveUp();

  float _checkDelta = 0.5f;
  float _checkTime = 0;
  float _waitTime = 0;  // seconds polled without an ad showing, this request
  engine::Ref<engine::Button> _btnCacnel;
  std::function<void()> _rewardRewardAction;
  std::function<void()> _cancelAction;
  ERadsCategory _category = ERadsCategory::main_hint;
  bool _isInit = false;
  bool _hasShowAD = false;
  bool _hasShowInterAD = false;
  bool _hasFinishADFlow = false;
  engine::TimerOwner _timers;
  engine::TimerHandle _cancelTimer{};
};

}  // namespace game
