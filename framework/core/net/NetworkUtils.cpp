/*
 * Turns the connection kinds a monitor reports into a stream of tracks and into analytics. Reports
 * come in three ways: the first refresh, the monitor's listener and the midnight trigger; all of
 * them end in UpdateConnectivityStatus, which publishes the track before it does the slower
 * analytics and property work. The synchronous getters read the last published track, while
 * CheckNetworkAvailable asks the monitor itself. Monitor, mock, trigger and stream live in one
 * shared state object that Reset swaps for a new one. Initialize attaches its listener to the
 * monitor in use at that moment, so a mock must be set before it for its reports to arrive.
 */
#include "framework/core/net/NetworkUtils.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/reactive/BehaviorSubject.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/native/JavaProxy.h"
#include "platform/native/JavaVm.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Connectivity";

struct State {
  // Guards the two monitors and the trigger. Code that has taken a copy of the state pointer keeps
  // that state alive even if Reset swaps it meanwhile.
  std::mutex mutex;
  std::shared_ptr<INetworkConnectivityMonitor> connectivity;
  std::shared_ptr<INetworkConnectivityMonitor> mock;
  std::unique_ptr<UtcMidnightTrigger> midnight;
  engine::BehaviorSubject<ConnectivityTrack> subject{ConnectivityTrack::Invalid()};
};

// Returns a reference to the pointer itself, because Reset exchanges it; other callers take a
// copy.
std::shared_ptr<State>& Current() {
  static std::shared_ptr<State> state = std::make_shared<State>();
  return state;
}

std::shared_ptr<INetworkConnectivityMonitor> Monitor() {
  auto state = Current();
  {
    std::lock_guard lock(state->mutex);
    // A mock hides the platform monitor but does not remove it, so clearing the mock brings back
    // the same instance.
    if (state->mock) return state->mock;
    if (state->connectivity) return state->connectivity;
  }
  // Made outside the lock: construction calls the Java side.
  auto made = std::make_shared<AndroidNetworkMonitor>();
  std::lock_guard lock(state->mutex);
  // Tested again because another thread may have stored a monitor while this one was being built.
  // The first one stored wins and the second is dropped, so callers share one instance.
  if (!state->connectivity) state->connectivity = std::move(made);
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

// Prepared at the database's opening, started first of the services.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"NetworkUtils.Prepare", [] { return NetworkUtils::Prepare(); }},
    {"InitializeCommon", [] { return NetworkUtils::Initialize(); }},
});

}  // namespace

const char* NetworkConnectionName(NetworkConnection connection) {
  // The table's names are string literals, so data() is a terminated C string. A value outside the
  // table falls through to "Other".
  for (const auto& member : EnumMembers(connection))
    if (member.value == connection) return member.name.data();
  return "Other";
}

const std::map<NetworkConnection, std::string>& NetworkNameMapping() {
  static const std::map<NetworkConnection, std::string> names{
      {NetworkConnection::Bluetooth, "bluetooth"}, {NetworkConnection::Wifi, "wifi"},
      {NetworkConnection::Ethernet, "ethernet"},   {NetworkConnection::Mobile, "mobile"},
      {NetworkConnection::None, "none"},           {NetworkConnection::VPN, "vpn"},
      {NetworkConnection::Other, "other"}};
  return names;
}

const std::vector<NetworkConnection>& ValidPrimaryNetworks() {
  static const std::vector<NetworkConnection> valid{NetworkConnection::Wifi, NetworkConnection::Ethernet,
                                                    NetworkConnection::Mobile};
  return valid;
}

bool IsValidNetwork(NetworkConnection connection) { return Contains(ValidPrimaryNetworks(), connection); }

NetworkConnection ConnectivityTrack::PrimaryNetwork() const { return NetworkUtils::ExtractPrimaryNetwork(_active); }
NetworkConnection ConnectivityTrack::LastPrimaryNetwork() const { return NetworkUtils::ExtractPrimaryNetwork(_last); }

// Leaves this track untouched. From the empty track, [Wifi] gives first = true with no last kinds;
// a following [None] gives first = false, last [Wifi] and active [None], printed as "Wifi =>
// None".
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
  // The local pointer keeps the monitor alive across the wait, even if a mock is set or the state
  // is reset meanwhile.
  auto monitor = Monitor();
  co_await monitor->Initialize();
}

engine::Task<void> NetworkUtils::Initialize() {
  // Awaited before the listener is attached, so that the first track normally comes from a direct
  // question to the monitor. A failure in it is logged there and does not stop the rest of the
  // set-up.
  co_await RefreshConnectivityStatus();
  Monitor()->SetNetworkStatusListener([](std::vector<NetworkConnection> networks) {
    engine::Forget(UpdateConnectivityStatus(std::move(networks), false));
  });
  auto trigger = std::make_unique<UtcMidnightTrigger>([] { engine::Forget(RefreshConnectivityStatus()); });
  auto state = Current();
  std::lock_guard lock(state->mutex);
  // A second Initialize replaces the trigger here, so the state holds one midnight schedule at a
  // time.
  state->midnight = std::move(trigger);
}

engine::Task<void> NetworkUtils::RefreshConnectivityStatus() {
  std::exception_ptr failure;
  try {
    auto networks = co_await GetCurrentNetworkConnections();
    Log::D(std::string("refreshConnectivityStatus ") + NetworkConnectionName(ExtractPrimaryNetwork(networks)), kTag);
    co_await UpdateConnectivityStatus(std::move(networks), true);
  } catch (...) {
    // Catches failures of both the question and the publishing, since the midnight trigger starts
    // this task without waiting for its outcome. If the question failed, the previous track stays
    // current.
    failure = std::current_exception();
  }
  if (failure) Log::D("init error:" + MavoFoundation::MessageOf(failure), kTag);
}

engine::Task<void> NetworkUtils::UpdateConnectivityStatus(std::vector<NetworkConnection> networks, bool force) {
  Log::D("updateConnectivityStatus: New networks " + ListText(networks), kTag);
  const NetworkConnection primary = ExtractPrimaryNetwork(networks);
  // One copy serves the whole publishing step, so the track is read from and sent to the same
  // stream.
  auto state = Current();
  const ConnectivityTrack next = state->subject.Value().Update(networks);
  // Update makes a new track each time, so every report is published (force or not).
  (void)force;
  // Published before the first wait, so observers and the synchronous getters see the new track
  // without waiting for analytics or storage.
  state->subject.OnNext(next);
  co_await AnalyticsUtils::SetUserProperty("network", ToNetworkName(networks));
  // True for an empty list, or when None comes first and neither Wifi nor Mobile is listed. A lone
  // VPN or Bluetooth is not None, so it does not count as going offline here.
  if (primary == NetworkConnection::None) {
    const int32_t today = DateTimeUtils::yyyyMMddUtcNum();
    storage::AppProperty& properties = storage::AppProperty::Instance();
    // The default 0 stands for no offline day stored yet, which differs from today's number and
    // lets the first event through.
    const int32_t last = co_await properties.GetInt(storage::CommonPropertyKeys::LatestMavoOfflineDate(), 0);
    if (last != today) {
      // Stored before the event is sent: if the write throws, the event is skipped, and once it
      // succeeds further offline reports on the same day send nothing.
      co_await properties.SetInt(storage::CommonPropertyKeys::LatestMavoOfflineDate(), today);
      std::string from = ToNetworkName(next.LastActiveNetworks());
      // With no earlier report the list is empty and maps to "none"; "not_set" tells that apart
      // from an earlier report of None. After [Wifi, VPN] the value would be "wifi-vpn".
      if (next.First() && from == "none") from = "not_set";
      AnalyticsUtils::LogEventEx("mavo_offline", std::nullopt, std::nullopt, std::nullopt, {{"from", from}});
    }
  }
  Log::I("_updateConnectivityStatus: Network track " + next.ToString(), kTag);
}

void NetworkUtils::UpdateMockConnectivityStatus(std::vector<NetworkConnection> networks, bool force) {
  engine::Forget(UpdateConnectivityStatus(std::move(networks), force));
}

engine::Task<std::vector<NetworkConnection>> NetworkUtils::GetCurrentNetworkConnections() {
  // Not a coroutine: the monitor is asked during the call, so an exception from it leaves the call
  // directly instead of being held in the task.
  return engine::FromResult(Monitor()->GetNetConnectivity());
}

engine::Task<bool> NetworkUtils::CheckNetworkAvailable() {
  // Reads the monitor without publishing, so the answer may differ from IsNetworkConnected until
  // the next report arrives.
  const auto networks = co_await GetCurrentNetworkConnections();
  if (IsValidNetwork(ExtractPrimaryNetwork(networks))) co_return true;
  Log::W("The current network status(" + ListText(networks) +
         ") is invalid! Please try again after connecting to the network");
  co_return false;
}

bool NetworkUtils::IsNetworkConnected() { return IsValidNetwork(CurrentConnectivityStatus()); }

// Before the first report the track is empty, which gives None and so makes IsNetworkConnected
// false.
NetworkConnection NetworkUtils::CurrentConnectivityStatus() { return Current()->subject.Value().PrimaryNetwork(); }

std::string NetworkUtils::CurrentNetworkName() { return ToNetworkName(Current()->subject.Value().ActiveNetworks()); }

ConnectivityTrack NetworkUtils::CurrentTrack() { return Current()->subject.Value(); }

engine::Observable<ConnectivityTrack> NetworkUtils::ObservableConnectivityTrack() {
  return Current()->subject.AsObservable().ObserveOnMainThread();
}

engine::Observable<NetworkConnection> NetworkUtils::ObservableConnectivityStatus() {
  // Repeats are not filtered: a change from [Wifi] to [Wifi, VPN] delivers Wifi twice.
  return ObservableConnectivityTrack().Select([](const ConnectivityTrack& track) { return track.PrimaryNetwork(); });
}

NetworkConnection NetworkUtils::ExtractPrimaryNetwork(const std::vector<NetworkConnection>& networks) {
  // Wifi and Mobile win wherever they stand in the list, so [VPN, Mobile] gives Mobile. Without
  // them the order decides: [Ethernet, VPN] gives Ethernet.
  if (Contains(networks, NetworkConnection::Wifi)) return NetworkConnection::Wifi;
  if (Contains(networks, NetworkConnection::Mobile)) return NetworkConnection::Mobile;
  return networks.empty() ? NetworkConnection::None : networks.front();
}

std::string NetworkUtils::ToNetworkName(const std::vector<NetworkConnection>& networks) {
  const NetworkConnection primary = ExtractPrimaryNetwork(networks);
  auto name = NetworkNameMapping().find(primary);
  if (name == NetworkNameMapping().end()) return "none";
  std::string text = name->second;
  // The suffix needs a primary kind that carries traffic: [Mobile, VPN] gives "mobile-vpn", while
  // [VPN] alone has VPN as its primary kind and stays "vpn".
  if (IsValidNetwork(primary) && Contains(networks, NetworkConnection::VPN)) text += "-vpn";
  return text;
}

void NetworkUtils::Reset() {
  // Swapped first, so that later calls already find the new state while the old one is taken down.
  auto old = std::exchange(Current(), std::make_shared<State>());
  // Declared outside the locked block so that the trigger is destroyed after the old mutex is
  // released.
  std::unique_ptr<UtcMidnightTrigger> midnight;
  {
    std::lock_guard lock(old->mutex);
    midnight = std::move(old->midnight);
  }
  // Ends the old stream for its subscribers; they must subscribe again to see tracks of the new
  // state.
  old->subject.OnCompleted();
}

// --- the midnight trigger ---

UtcMidnightTrigger::UtcMidnightTrigger(std::function<void()> onUtcZero) {
  // Added before scheduling, so the callback is in place whenever the timer runs out.
  _onUtcZero.Add(std::move(onUtcZero));
  ScheduleNext();
}

int64_t UtcMidnightTrigger::UntilNextUtcMidnightMs(int64_t nowMs) {
  const int64_t day = DateTimeUtils::DayInMillis;
  // Rounds down for times before 1970 as well, where plain division would round towards zero. With
  // a day of 86400000 ms, now = -1 gives day -1 and a wait of 1 ms; now = 0 gives day 0 and a wait
  // of a full day. The result is therefore never 0, and a run exactly at midnight does not fire
  // again at once.
  const int64_t today = nowMs >= 0 ? nowMs / day : (nowMs - day + 1) / day;
  return (today + 1) * day - nowMs;
}

void UtcMidnightTrigger::ScheduleNext() {
  std::chrono::milliseconds wait{60000};
  try {
    wait = std::chrono::milliseconds(UntilNextUtcMidnightMs(DateTimeUtils::Clock().UtcNowMs()));
    // The timer is a member and its callback holds this, which is why the class cannot be copied.
    _timer = UniTimer::Delayed(wait, [this] {
      try {
        _onUtcZero.Invoke();
      } catch (const std::exception& e) {
        Log::D(std::string("Error in UtcMidnightTrigger: ") + e.what());
        // The retry only schedules again and does not repeat the failed callbacks; they run next
        // at the following midnight.
        _timer = UniTimer::Delayed(std::chrono::minutes(1), [this] { ScheduleNext(); });
        _timer.Start();
        // Skips the ScheduleNext below, which would replace the retry timer just started.
        return;
      }
      ScheduleNext();
    });
  } catch (const std::exception& e) {
    Log::D(std::string("Error in UtcMidnightTrigger: ") + e.what());
    // Reached when reading the clock or making the timer throws; the schedule is tried again in a
    // minute instead of ending. The Start below serves this timer and the normal one alike.
    _timer = UniTimer::Delayed(std::chrono::minutes(1), [this] { ScheduleNext(); });
  }
  _timer.Start();
}

// --- the Android monitor ---

struct AndroidNetworkMonitor::Shared {
  // Guards both fields below. Users copy a field under the lock and make their call after
  // releasing it.
  std::mutex mutex;
  Listener listener;
  platform::native::JavaObject connectivity;
};

namespace {

// Receives the Java library's events. The interface and method names are looked up as text, so
// they must match the Java side exactly.
class ConnectivityEventProxy final : public platform::native::JavaProxy {
 public:
  explicit ConnectivityEventProxy(std::function<void(const std::vector<std::string>&)> onChanging)
      : JavaProxy("com.mavo.artifact.ConnectivityEvent") {
    Implement("OnNetConnectivityChanging",
              [onChanging = std::move(onChanging)](const std::vector<std::string>& status) { onChanging(status); });
  }
};

}  // namespace

AndroidNetworkMonitor::AndroidNetworkMonitor() : _shared(std::make_shared<Shared>()) {
  try {
    // Attaches the current thread to the Java VM; it comes first because each Java call below
    // needs it.
    platform::native::ScopedJavaAttach attach;
    platform::native::JavaObject activity = PlatformUtils::Android::CurrentActivity();
    platform::native::JavaObject connectivity = platform::native::JavaObject::New("com.mavo.artifact.Connectivity", activity);
    // The proxy handed to Java may outlive this monitor. With a weak pointer a late event finds
    // nothing and returns, and the proxy does not keep the shared data alive.
    std::weak_ptr<Shared> weak = _shared;
    auto proxy = std::make_shared<ConnectivityEventProxy>([weak](const std::vector<std::string>& status) {
      auto shared = weak.lock();
      if (!shared) return;
      Listener listener;
      {
        std::lock_guard lock(shared->mutex);
        // Copied under the lock and called outside it, so a listener may itself set a new listener
        // or query the monitor without a deadlock. Events that arrive before a listener is set are
        // dropped.
        listener = shared->listener;
      }
      if (listener) listener(ParseNativeResult(status));
    });
    connectivity.Call("registerListener", platform::native::JavaObject::ForProxy(proxy));
    std::lock_guard lock(_shared->mutex);
    // Stored only once registration has succeeded. After an exception the field stays empty, and
    // the monitor then reports None instead of failing.
    _shared->connectivity = std::move(connectivity);
  } catch (const std::exception& e) {
    Log::E(std::string("Connectivity monitor unavailable: ") + e.what(), TAG);
  }
}

engine::Task<bool> AndroidNetworkMonitor::Initialize() {
  platform::native::ScopedJavaAttach attach;
  platform::native::JavaObject connectivity;
  {
    std::lock_guard lock(_shared->mutex);
    connectivity = _shared->connectivity;
  }
  // Without a Java object nothing is started, yet the result is still true, so it does not tell
  // whether monitoring runs.
  if (connectivity) connectivity.Call("startupMonitor");
  return engine::FromResult(true);
}

void AndroidNetworkMonitor::SetNetworkStatusListener(Listener listener) {
  std::lock_guard lock(_shared->mutex);
  // Replaces the previous listener; an empty function turns reports off.
  _shared->listener = std::move(listener);
}

std::vector<NetworkConnection> AndroidNetworkMonitor::GetNetConnectivity() {
  platform::native::ScopedJavaAttach attach;
  platform::native::JavaObject connectivity;
  {
    std::lock_guard lock(_shared->mutex);
    connectivity = _shared->connectivity;
  }
  // Goes through the parser too, so that the missing library gives the same warning and [None] as
  // an empty answer.
  if (!connectivity) return ParseNativeResult(std::nullopt);
  return ParseNativeResult(connectivity.Call<std::vector<std::string>>("checkNetConnectivity"));
}

// Takes a report handed over directly along the same path as the proxy: copy the listener, release
// the lock, parse, call.
void AndroidNetworkMonitor::OnStatusChanged(const std::vector<std::string>& status) {
  Listener listener;
  {
    std::lock_guard lock(_shared->mutex);
    listener = _shared->listener;
  }
  if (listener) listener(ParseNativeResult(status));
}

std::vector<NetworkConnection> AndroidNetworkMonitor::ParseNativeResult(
    const std::optional<std::vector<std::string>>& raw) {
  if (!raw || raw->empty()) {
    Log::W("Network status raw data is null or empty, returning None status", TAG);
    // Never an empty list: an empty one would make the next track look like a first report.
    return {NetworkConnection::None};
  }
  std::vector<NetworkConnection> parsed;
  bool anyConnection = false;
  for (const std::string& text : *raw) {
    if (text.empty()) {
      Log::W("Empty network status string encountered, skipping", TAG);
      continue;
    }
    const NetworkConnection kind = EnumConvert::SafeConvert<NetworkConnection>(text);
    parsed.push_back(kind);
    Log::D(std::string("Successfully parsed network connection: ") + NetworkConnectionName(kind), TAG);
    // Set by a single kind other than None. ["None", "Wifi"] is therefore returned whole as [None,
    // Wifi], and the primary kind is still Wifi.
    anyConnection = anyConnection || kind != NetworkConnection::None;
  }
  // Also covers input made up only of empty strings, and folds ["None", "None"] into a single
  // None.
  if (!anyConnection) {
    Log::W("No valid network connection parsed, returning None status", TAG);
    return {NetworkConnection::None};
  }
  return parsed;
}

}  // namespace mavo::sdk::framework
