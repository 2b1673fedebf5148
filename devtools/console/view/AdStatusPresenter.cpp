/*
 * Turns ad hook calls into the monitor's text. Each hook's handler builds a record in
 * OnHookRecord, which files it under its format through Add; it becomes the latest record, and
 * OnStatueChanged rebuilds the whole text, updates the counters and passes the text to the view.
 * Init ties the presenter to a data source and a view, whose enable handler then adds and removes
 * the hook handlers. Those handlers capture the presenter, so they have to come off before it or
 * the data source goes away, through the destructor or Detach.
 */
#include "devtools/console/view/AdStatusPresenter.h"

#include <charconv>
#include <chrono>

#include "devtools/console/IDebuggerProxy.h"
#include "devtools/console/view/AdStatusMonitorView.h"
#include "devtools/console/view/DebuggerViewRoot.h"

namespace mavo::varozu::debugger {
namespace {

using C = AdStatusConsts;
using Hook = AdStatusHook& (IAdServiceDelegate::*)();

// Ties a hook accessor, given as a member pointer, to the format and status stamped on its
// records. An entry's index in the table is also the index of its handle in _handles, so adding
// and removing must walk the same table.
struct HookEntry {
  Hook hook;
  AdsType type;
  AdStatusType status;
};

// The seventeen hooks, each with the record its handler makes.
constexpr HookEntry kHooks[] = {
    {&IAdServiceDelegate::OnBadsLoad, AdsType::Banner, AdStatusType::Loading},
    {&IAdServiceDelegate::OnBadsLoaded, AdsType::Banner, AdStatusType::Loaded},
    {&IAdServiceDelegate::OnBadsFailed, AdsType::Banner, AdStatusType::LoadFailed},
    {&IAdServiceDelegate::OnBadsPaid, AdsType::Banner, AdStatusType::Paid},
    {&IAdServiceDelegate::OnBadsClick, AdsType::Banner, AdStatusType::Clicked},
    {&IAdServiceDelegate::OnIadsLoad, AdsType::Interstitial, AdStatusType::Loading},
    {&IAdServiceDelegate::OnIadsLoaded, AdsType::Interstitial, AdStatusType::Loaded},
    {&IAdServiceDelegate::OnIadsFailed, AdsType::Interstitial, AdStatusType::LoadFailed},
    {&IAdServiceDelegate::OnIadsPaid, AdsType::Interstitial, AdStatusType::Paid},
    {&IAdServiceDelegate::OnIadsClick, AdsType::Interstitial, AdStatusType::Clicked},
    {&IAdServiceDelegate::OnIadsClose, AdsType::Interstitial, AdStatusType::Closed},
    {&IAdServiceDelegate::OnRadsLoad, AdsType::Rewarded, AdStatusType::Loading},
    {&IAdServiceDelegate::OnRadsLoaded, AdsType::Rewarded, AdStatusType::Loaded},
    {&IAdServiceDelegate::OnRadsFailed, AdsType::Rewarded, AdStatusType::LoadFailed},
    {&IAdServiceDelegate::OnRadsPaid, AdsType::Rewarded, AdStatusType::Paid},
    {&IAdServiceDelegate::OnRadsClick, AdsType::Rewarded, AdStatusType::Clicked},
    {&IAdServiceDelegate::OnRadsClose, AdsType::Rewarded, AdStatusType::Closed},
};
// Matches the fixed size of _handles; a longer table would write past its end.
static_assert(std::size(kHooks) == 17);

// Gives the shortest text that reads back as the same double, whatever the locale: 0.0125 gives
// "0.0125", 0.00001 gives "1e-05". Such text takes at most 24 characters, so it fits the buffer.
std::string Revenue(double revenue) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, revenue);
  return std::string(text, result.ptr);
}

// One format's lines from its latest record.
std::string Section(const char* prefix, bool banner, const std::optional<AdStatusInfo>& latest) {
  using P = AdStatusPresenter;
  std::string out = prefix;
  if (!latest) return out + P::ColoredText("not ready", C::ColorRed) + "\n";
  const AdStatusInfo& r = *latest;
  switch (r.status) {
    case AdStatusType::NotReady:
      return out + P::ColoredText("not ready", C::ColorGray) + "\n\t" + P::ColoredText("---", C::ColorGray) + "\n";
    case AdStatusType::Loading:
      return out + P::ColoredText("loading...", C::ColorYellow) + "\n\tadId: " + r.adUnitId + "\n";
    case AdStatusType::Loaded:
      return out + P::ColoredText("loaded", C::ColorGreen) + (banner ? "\n\tadId: " : "\n\tadUnitId: ") + r.adUnitId +
             "\n";
    case AdStatusType::LoadFailed:
      return out + P::ColoredText("failed", C::ColorRed) + "\n\terrorCode: " + std::to_string(r.errorCode) + "\n";
    case AdStatusType::Paid:
      // For a banner the paid event is shown as a display, without its revenue.
      if (banner) return out + P::ColoredText("display", C::ColorGreen) + "\n\tadId: " + r.adUnitId + "\n";
      return out + P::ColoredText("paid", C::ColorGreen) + "\n\trevenue: " + Revenue(r.revenue) + "\n";
    case AdStatusType::DisplayFailed:
    case AdStatusType::Closed:
    case AdStatusType::Clicked:
      break;
  }
  // Reached by the statuses without a layout of their own: a click shows "waiting" with the status
  // name on the next line.
  return out + P::ColoredText("waiting", C::ColorGray) + "\n\tstatus: " +
         P::ColoredText(AdStatusTypeName(r.status), C::ColorYellow) + "\n";
}

}  // namespace

AdStatusPresenter::~AdStatusPresenter() {
  // The hook handlers and the view's handlers capture this; left in place they would call into a
  // destroyed presenter.
  RemoveCallbacks();
  if (AdStatusMonitorView* view = _monitorView.Get()) {
    view->OnEnableHandler = nullptr;
    view->OnClickHandler = nullptr;
  }
}

std::string AdStatusPresenter::ColoredText(const std::string& text, const char* color) {
  return std::string("<color=#") + color + ">" + text + "</color>";
}

void AdStatusPresenter::Init(IDebuggerProxy* proxy, AdStatusMonitorView* view, std::function<void()> onMonitorClicked) {
  // Must precede the change of _proxy, because the handles belong to the old data source's hooks.
  RemoveCallbacks();
  _proxy = proxy;
  _onMonitorClickedHandler = std::move(onMonitorClicked);
  _model = AdStatusModel();
  if (!view) {
    DebuggerViewRoot* root = DebuggerViewRoot::Instance();
    engine::GameObject* node = root ? root->GetGameObject()->FindDeep(K_ADS_STATUS_NODE) : nullptr;
    view = node ? node->GetComponent<AdStatusMonitorView>() : nullptr;
  }
  _monitorView = engine::Ref<AdStatusMonitorView>(view);
  if (view) {
    view->OnUpdateInfo(LoadingText);
    // Hidden before the enable handler is set, so on a fresh view this does not reach
    // OnMonitorEnableEvent and the presenter can listen from the start.
    view->SetIsActive(false);
    view->OnEnableHandler = [this](bool enabled) { OnMonitorEnableEvent(enabled); };
    view->OnClickHandler = [this] { OnMonitorClickEvent(); };
  }
  InitAdsAssets();
}

void AdStatusPresenter::InitAdsAssets() {
  RemoveCallbacks();
  AddCallbacks();
  _bannerInfos.clear();
  _interInfos.clear();
  _rewardInfos.clear();
}

void AdStatusPresenter::AddCallbacks() {
  // Adding twice would file each event twice and lose the first set of handles.
  if (!_proxy || _listening) return;
  for (std::size_t i = 0; i < std::size(kHooks); ++i) {
    const HookEntry entry = kHooks[i];
    _handles[i] = (_proxy->*entry.hook)().Add(
        [this, entry](const AdStatusInfo& incoming) { OnHookRecord(entry.type, entry.status, incoming); });
  }
  _listening = true;
}

void AdStatusPresenter::RemoveCallbacks() {
  if (!_listening) return;
  if (_proxy)
    for (std::size_t i = 0; i < std::size(kHooks); ++i) (_proxy->*kHooks[i].hook)().Remove(_handles[i]);
  _handles.fill(0);
  _listening = false;
}

void AdStatusPresenter::Detach() {
  RemoveCallbacks();
  // The next text built then reads as not initialized, and enabling the view adds no handlers
  // until another Init.
  _proxy = nullptr;
}

void AdStatusPresenter::OnHookRecord(AdsType type, AdStatusType status, const AdStatusInfo& incoming) {
  // The handler's format and status, whatever the incoming record says: a display failure
  // arriving on a failure hook is a failed load here.
  AdStatusInfo info;
  info.adsType = type;
  info.status = status;
  info.date = std::chrono::system_clock::now();
  info.adUnitId = incoming.adUnitId;
  // Copies the fields chosen for each status and leaves the rest at their defaults, so a failed
  // load carries an error code but no network.
  switch (status) {
    case AdStatusType::Loaded:
      info.network = incoming.network;
      info.waterfall = incoming.waterfall;
      break;
    case AdStatusType::LoadFailed:
      info.waterfall = incoming.waterfall;
      info.errorCode = incoming.errorCode;
      break;
    case AdStatusType::Clicked:
      info.placement = incoming.placement;
      break;
    case AdStatusType::Paid:
      info.revenue = incoming.revenue;
      info.network = incoming.network.empty() ? "unknown" : incoming.network;
      info.networkPlacement = incoming.networkPlacement;
      break;
    default:
      break;
  }
  switch (type) {
    case AdsType::Banner: AddBannerInfo(info); break;
    case AdsType::Interstitial: AddInterInfo(info); break;
    case AdsType::Rewarded: AddRewardInfo(info); break;
  }
}

void AdStatusPresenter::AddBannerInfo(const AdStatusInfo& info) { Add(_bannerInfos, _curBadsInfo, info); }
void AdStatusPresenter::AddInterInfo(const AdStatusInfo& info) { Add(_interInfos, _curIadsInfo, info); }
void AdStatusPresenter::AddRewardInfo(const AdStatusInfo& info) { Add(_rewardInfos, _curRadsInfo, info); }

// Trims before appending, so the queue stays within MaxInfoCount. The latest record must be set
// before OnStatueChanged, which reads it back through CreateMonitorInfo. It is a separate copy, so
// emptying the queues does not lose it.
void AdStatusPresenter::Add(std::deque<AdStatusInfo>& queue, std::optional<AdStatusInfo>& latest,
                            const AdStatusInfo& info) {
  while (queue.size() >= static_cast<std::size_t>(C::MaxInfoCount)) queue.pop_front();
  queue.push_back(info);
  latest = info;
  OnStatueChanged(info);
}

std::string AdStatusPresenter::CreateMonitorInfo() const {
  // Asked afresh for each text: records that arrive while the ads service is not ready are kept
  // and counted but not shown.
  if (!_proxy || !_proxy->IsAdsReady()) return ColoredText(NotInitializedText, C::ColorRed);
  return Section("BADS: ", true, _curBadsInfo) + Section("IADS: ", false, _curIadsInfo) +
         Section("RADS: ", false, _curRadsInfo);
}

void AdStatusPresenter::OnStatueChanged(const AdStatusInfo& info) {
  _model.monitorInfo = CreateMonitorInfo();
  // Only finished loads count: loading, loaded, loading, failed on banners gives a total of 2,
  // with one success and one failure.
  if (info.status == AdStatusType::Loaded || info.status == AdStatusType::LoadFailed) {
    const bool success = info.status == AdStatusType::Loaded;
    switch (info.adsType) {
      case AdsType::Banner: _model.AddBannerCount(success); break;
      case AdsType::Interstitial: _model.AddInterCount(success); break;
      case AdsType::Rewarded: _model.AddRewardCount(success); break;
    }
  }
  UpdateView();
}

void AdStatusPresenter::UpdateView() {
  if (AdStatusMonitorView* view = _monitorView.Get()) view->OnUpdateInfo(_model.monitorInfo);
}

AdStatusMonitorView* AdStatusPresenter::MonitorView() const { return _monitorView.Get(); }

void AdStatusPresenter::ShowMonitor() {
  AdStatusMonitorView* view = _monitorView.Get();
  if (!view) return;
  // Without a data source no record can ever come: say so rather than "loading".
  if (!_proxy) {
    _model.monitorInfo = CreateMonitorInfo();
    UpdateView();
  }
  // Enabling the view leads back to OnMonitorEnableEvent, which renews the hook handlers. With a
  // data source the text stays as last written, which is LoadingText until the first record after
  // Init.
  view->SetIsActive(true);
}

void AdStatusPresenter::HideMonitor() {
  if (AdStatusMonitorView* view = _monitorView.Get()) view->SetIsActive(false);
}

void AdStatusPresenter::OnMonitorEnableEvent(bool enabled) {
  // Removing first makes repeated enabling harmless. Once the panel is hidden nothing is heard, so
  // events of that time are missing from the queues and counters.
  RemoveCallbacks();
  if (enabled) AddCallbacks();
}

void AdStatusPresenter::OnMonitorClickEvent() {
  if (auto handler = _onMonitorClickedHandler) handler();
}

}  // namespace mavo::varozu::debugger
