#include "framework/core/net/NetworkUtils.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/reactive/BehaviorSubject.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Connectivity";

struct State {
  std::mutex mutex;
  std::shared_ptr<INetworkConnectivityMonitor> connectivity;
  std::shared_ptr<INetworkConnectivityMonitor> mock;
  engine::BehaviorSubject<ConnectivityTrack> subject{ConnectivityTrack::Invalid()};
};

std::shared_ptr<State>& Current() {
  static std::shared_ptr<State> state = std::make_shared<State>();
  return state;
}

std::shared_ptr<INetworkConnectivityMonitor> Monitor() {
  auto state = Current();
  std::lock_guard lock(state->mutex);
  if (state->mock) return state->mock;
  if (!state->connectivity) state->connectivity = std::make_shared<AndroidNetworkMonitor>();
  return state->connectivity;
}

std::string ListText(const std::vector<NetworkConnection>& networks) {
  std::string text = "[";
  for (std::size_t i = 0; i < networks.size(); ++i) text += (i ? ", " : "") + std::string(NetworkConnectionName(networks[i]));
  return text + "]";
}

bool Contains(const std::vector<NetworkConnection>& networks, NetworkConnection kind) {
  return std::find(networks.begin(), networks.end(), kind) != networks.end();
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { NetworkUtils::Reset(); });

}  // namespace

const char* NetworkConnectionName(NetworkConnection connection) {
  switch (connection) {
    case NetworkConnection::Bluetooth: return "Bluetooth";
    case NetworkConnection::Wifi: return "Wifi";
    case NetworkConnection::Ethernet: return "Ethernet";
    case NetworkConnection::Mobile: return "Mobile";
    case NetworkConnection::None: return "None";
    case NetworkConnection::VPN: return "VPN";
    case NetworkConnection::Other: return "Other";
  }
  return "Other";
}

bool IsValidNetwork(NetworkConnection connection) {
  return connection == NetworkConnection::Wifi || connection == NetworkConnection::Ethernet ||
         connection == NetworkConnection::Mobile;
}

NetworkConnection ConnectivityTrack::PrimaryNetwork() const { return NetworkUtils::ExtractPrimaryNetwork(_active); }
NetworkConnection ConnectivityTrack::LastPrimaryNetwork() const { return NetworkUtils::ExtractPrimaryNetwork(_last); }

ConnectivityTrack ConnectivityTrack::Update(std::vector<NetworkConnection> networks) const {
  ConnectivityTrack next;
  next._first = _active.empty();
  next._last = _active;
  next._active = std::move(networks);
  return next;
}

std::string ConnectivityTrack::ToString() const {
  return std::string("ConnectivityTrack{") + NetworkConnectionName(LastPrimaryNetwork()) + " => " +
         NetworkConnectionName(PrimaryNetwork()) + "}";
}

void NetworkUtils::SetMock(std::shared_ptr<INetworkConnectivityMonitor> mock) {
  auto state = Current();
  std::lock_guard lock(state->mutex);
  state->mock = std::move(mock);
}

engine::Task<void> NetworkUtils::Prepare() {
  auto monitor = Monitor();
  co_await monitor->Initialize();
}

engine::Task<void> NetworkUtils::Initialize() {
  co_await RefreshConnectivityStatus();
  Monitor()->SetNetworkStatusListener([](std::vector<NetworkConnection> networks) {
    engine::Forget(UpdateConnectivityStatus(std::move(networks), false));
  });
}

engine::Task<void> NetworkUtils::RefreshConnectivityStatus() {
  try {
    auto networks = Monitor()->GetNetConnectivity();
    Log::D(std::string("refreshConnectivityStatus ") + NetworkConnectionName(ExtractPrimaryNetwork(networks)), kTag);
    co_await UpdateConnectivityStatus(std::move(networks), true);
  } catch (...) {
    Log::D("init error:" + MavoFoundation::MessageOf(std::current_exception()), kTag);
  }
}

engine::Task<void> NetworkUtils::UpdateConnectivityStatus(std::vector<NetworkConnection> networks, bool force) {
  Log::D("updateConnectivityStatus: New networks " + ListText(networks), kTag);
  auto state = Current();
  const ConnectivityTrack next = state->subject.Value().Update(networks);
  // Update makes a new track each time, so every report is published.
  state->subject.OnNext(next);
  co_await MavoAnalytics::Instance().SetUserProperty("network", ToNetworkName(networks));
  Log::I("_updateConnectivityStatus: Network track " + next.ToString(), kTag);
  (void)force;
}

bool NetworkUtils::IsNetworkConnected() { return IsValidNetwork(CurrentConnectivityStatus()); }

NetworkConnection NetworkUtils::CurrentConnectivityStatus() { return Current()->subject.Value().PrimaryNetwork(); }

ConnectivityTrack NetworkUtils::CurrentTrack() { return Current()->subject.Value(); }

engine::Observable<ConnectivityTrack> NetworkUtils::ObservableConnectivityTrack() {
  return Current()->subject.AsObservable().ObserveOnMainThread();
}

NetworkConnection NetworkUtils::ExtractPrimaryNetwork(const std::vector<NetworkConnection>& networks) {
  if (Contains(networks, NetworkConnection::Wifi)) return NetworkConnection::Wifi;
  if (Contains(networks, NetworkConnection::Mobile)) return NetworkConnection::Mobile;
  return networks.empty() ? NetworkConnection::None : networks.front();
}

std::string NetworkUtils::ToNetworkName(const std::vector<NetworkConnection>& networks) {
  static constexpr const char* kNames[] = {"bluetooth", "wifi", "ethernet", "mobile", "none", "vpn", "other"};
  const NetworkConnection primary = ExtractPrimaryNetwork(networks);
  std::string name = kNames[static_cast<int>(primary)];
  if (IsValidNetwork(primary) && Contains(networks, NetworkConnection::VPN)) name += "-vpn";
  return name;
}

void NetworkUtils::Reset() {
  auto old = std::exchange(Current(), std::make_shared<State>());
  old->subject.OnCompleted();
}

engine::Task<bool> AndroidNetworkMonitor::Initialize() { return engine::FromResult(true); }

void AndroidNetworkMonitor::SetNetworkStatusListener(Listener listener) { _listener = std::move(listener); }

std::vector<NetworkConnection> AndroidNetworkMonitor::GetNetConnectivity() {
  switch (engine::DeviceInfo::Instance().InternetReachability()) {
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork: return {NetworkConnection::Wifi};
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork: return {NetworkConnection::Mobile};
    case engine::NetworkReachability::NotReachable: return {};
  }
  return {};
}

}  // namespace mavo::sdk::framework
