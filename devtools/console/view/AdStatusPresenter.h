#pragma once
// The presenter of the console's floating ad monitor. It takes the monitor view (given, or the
// "ads_status" object of the console root), listens to the seventeen ad hooks of the console's
// data source, keeps the last 20 records per format (banner, interstitial, rewarded), writes the
// monitor text from each format's latest record and counts loads and failures. It listens from
// `Init` on and, once the panel has been hidden, exactly while the panel is shown. A tap on the
// monitor runs the tap action. Main thread.
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "devtools/console/AdStatusInfo.h"
#include "devtools/console/view/AdStatusModel.h"
#include "engine/scene/Ref.h"

namespace mavo::varozu::debugger {

class AdStatusMonitorView;
class IDebuggerProxy;

class AdStatusPresenter {
 public:
  static constexpr const char* K_ADS_STATUS_NODE = "ads_status";
  static constexpr const char* LoadingText = "ads is on loading...";
  static constexpr const char* NotInitializedText = "AdService not initialized...";

  AdStatusPresenter() = default;
  AdStatusPresenter(const AdStatusPresenter&) = delete;
  AdStatusPresenter& operator=(const AdStatusPresenter&) = delete;
  // Leaves the hooks and lets go of the view's handlers.
  ~AdStatusPresenter();

  // `view` null: the console root's "ads_status" monitor, when there is one.
  void Init(IDebuggerProxy* proxy, AdStatusMonitorView* view, std::function<void()> onMonitorClicked);
  // Listens to the hooks afresh and empties the record queues (the latest records and counters stay).
  void InitAdsAssets();
  void ShowMonitor();
  void HideMonitor();
  // Leaves the hooks and forgets the data source (which is going away).
  void Detach();

  // A record of its format: the 21st drops the oldest; it becomes the latest and the text is redrawn.
  void AddBannerInfo(const AdStatusInfo& info);
  void AddInterInfo(const AdStatusInfo& info);
  void AddRewardInfo(const AdStatusInfo& info);
  // The monitor text for the latest records ("AdService not initialized..." in red while the
  // ads service is not ready).
  std::string CreateMonitorInfo() const;
  static std::string ColoredText(const std::string& text, const char* color);

  AdStatusMonitorView* MonitorView() const;
  IDebuggerProxy* Proxy() const { return _proxy; }
  const AdStatusModel& Model() const { return _model; }
  const std::deque<AdStatusInfo>& BannerInfos() const { return _bannerInfos; }
  const std::deque<AdStatusInfo>& InterInfos() const { return _interInfos; }
  const std::deque<AdStatusInfo>& RewardInfos() const { return _rewardInfos; }
  // Whether the presenter's handlers are on the data source's hooks.
  bool IsListening() const { return _listening; }

 private:
  void AddCallbacks();
  void RemoveCallbacks();
  void OnHookRecord(AdsType type, AdStatusType status, const AdStatusInfo& incoming);
  void Add(std::deque<AdStatusInfo>& queue, std::optional<AdStatusInfo>& latest, const AdStatusInfo& info);
  void OnStatueChanged(const AdStatusInfo& info);
  void UpdateView();
  void OnMonitorEnableEvent(bool enabled);
  void OnMonitorClickEvent();

  IDebuggerProxy* _proxy = nullptr;  // not owning
  engine::Ref<AdStatusMonitorView> _monitorView;
  std::function<void()> _onMonitorClickedHandler;
  AdStatusModel _model;
  std::deque<AdStatusInfo> _bannerInfos, _interInfos, _rewardInfos;
  std::optional<AdStatusInfo> _curBadsInfo, _curIadsInfo, _curRadsInfo;
  std::array<AdStatusHook::Handle, 17> _handles{};
  bool _listening = false;
};

}  // namespace mavo::varozu::debugger
