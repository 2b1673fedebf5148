#pragma once
// The framework's one picture of the device's connections: a platform monitor reports the active
// kinds, each report becomes a track (previous and current kinds) on a replaying stream, the
// primary kind is reported as the user property "network", and going offline sends
// "mavo_offline" at most once per UTC day. Until `Initialize` has run the track is empty and the
// network counts as down.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/Observable.h"
#include "framework/core/timers/UniTimer.h"
#include "framework/core/utils/EnumConvert.h"
#include "framework/core/utils/MulticastAction.h"

namespace mavo::sdk::framework {

enum class NetworkConnection { Bluetooth = 0, Wifi = 1, Ethernet = 2, Mobile = 3, None = 4, VPN = 5, Other = 6 };

inline std::span<const EnumMember<NetworkConnection>> EnumMembers(NetworkConnection) {
  static constexpr EnumMember<NetworkConnection> kMembers[] = {
      {"Bluetooth", NetworkConnection::Bluetooth}, {"Wifi", NetworkConnection::Wifi},
      {"Ethernet", NetworkConnection::Ethernet},   {"Mobile", NetworkConnection::Mobile},
      {"None", NetworkConnection::None},           {"VPN", NetworkConnection::VPN},
      {"Other", NetworkConnection::Other}};
  return kMembers;
}

const char* NetworkConnectionName(NetworkConnection connection);  // the member name ("Wifi")
// The analytics names: "bluetooth", "wifi", "ethernet", "mobile", "none", "vpn", "other".
const std::map<NetworkConnection, std::string>& NetworkNameMapping();
// Wifi, Ethernet and Mobile: the kinds that carry traffic.
const std::vector<NetworkConnection>& ValidPrimaryNetworks();
bool IsValidNetwork(NetworkConnection connection);

class ConnectivityTrack {
 public:
  static ConnectivityTrack Invalid() { return {}; }

  // The previous report was empty.
  bool First() const { return _first; }
  const std::vector<NetworkConnection>& LastActiveNetworks() const { return _last; }
  const std::vector<NetworkConnection>& ActiveNetworks() const { return _active; }
  NetworkConnection PrimaryNetwork() const;
  NetworkConnection LastPrimaryNetwork() const;
  // A new track: `networks` after this one's.
  ConnectivityTrack Update(std::vector<NetworkConnection> networks) const;
  // "ConnectivityTrack{Wifi => None}"
  std::string ToString() const;

 private:
  bool _first = false;
  std::vector<NetworkConnection> _last;
  std::vector<NetworkConnection> _active;
};

class INetworkConnectivityMonitor {
 public:
  using Listener = std::function<void(std::vector<NetworkConnection>)>;
  virtual ~INetworkConnectivityMonitor() = default;
  virtual engine::Task<bool> Initialize() = 0;
  virtual void SetNetworkStatusListener(Listener listener) = 0;
  virtual std::vector<NetworkConnection> GetNetConnectivity() = 0;
};

class NetworkUtils {
 public:
  // Every call uses `mock` in place of the platform monitor; null: the platform monitor again.
  static void SetMock(std::shared_ptr<INetworkConnectivityMonitor> mock);

  // Starts the monitor.
  static engine::Task<void> Prepare();
  // A first refresh, then every report and a refresh at every midnight UTC.
  static engine::Task<void> Initialize();
  // Asks the monitor and publishes its answer; a failure is logged ("init error:").
  static engine::Task<void> RefreshConnectivityStatus();
  static engine::Task<void> UpdateConnectivityStatus(std::vector<NetworkConnection> networks, bool force);
  // Starts UpdateConnectivityStatus without waiting.
  static void UpdateMockConnectivityStatus(std::vector<NetworkConnection> networks, bool force);
  static engine::Task<std::vector<NetworkConnection>> GetCurrentNetworkConnections();
  // Asks the monitor afresh: whether its primary kind carries traffic (a warning when not).
  static engine::Task<bool> CheckNetworkAvailable();

  static bool IsNetworkConnected();
  static NetworkConnection CurrentConnectivityStatus();
  static std::string CurrentNetworkName();
  static ConnectivityTrack CurrentTrack();
  // The tracks, the current one first, delivered on the main thread.
  static engine::Observable<ConnectivityTrack> ObservableConnectivityTrack();
  static engine::Observable<NetworkConnection> ObservableConnectivityStatus();
  // Wifi, else Mobile, else the first, else None.
  static NetworkConnection ExtractPrimaryNetwork(const std::vector<NetworkConnection>& networks);
  // "wifi", "mobile-vpn", "vpn", "none" …
  static std::string ToNetworkName(const std::vector<NetworkConnection>& networks);

  // Back to the state at process start (tests).
  static void Reset();
};

// Runs its callbacks at every midnight UTC: waits, on unscaled frame time, the span from the
// clock's now to the next UTC midnight; a failed cycle is logged and the next one starts a minute
// later. Dropping it stops the schedule.
class UtcMidnightTrigger {
 public:
  explicit UtcMidnightTrigger(std::function<void()> onUtcZero);
  UtcMidnightTrigger(const UtcMidnightTrigger&) = delete;
  UtcMidnightTrigger& operator=(const UtcMidnightTrigger&) = delete;

  MulticastAction<>& OnUtcZero() { return _onUtcZero; }
  // Milliseconds from `nowMs` (Unix) to the next midnight UTC.
  static int64_t UntilNextUtcMidnightMs(int64_t nowMs);

 private:
  void ScheduleNext();

  MulticastAction<> _onUtcZero;
  UniTimer _timer;
};

// The platform monitor over the phone's connectivity library ("com.mavo.artifact.Connectivity"):
// its reports arrive as member names ("Wifi", "VPN"), each turned into kinds by ParseNativeResult.
class AndroidNetworkMonitor final : public INetworkConnectivityMonitor {
 public:
  static constexpr const char* TAG = "AndroidNetworkMonitor";

  AndroidNetworkMonitor();

  engine::Task<bool> Initialize() override;
  void SetNetworkStatusListener(Listener listener) override;
  std::vector<NetworkConnection> GetNetConnectivity() override;
  void OnStatusChanged(const std::vector<std::string>& status);

  // Unknown names are Bluetooth (value 0); empty ones are skipped; nothing but None: [None].
  static std::vector<NetworkConnection> ParseNativeResult(const std::optional<std::vector<std::string>>& raw);

 private:
  struct Shared;
  std::shared_ptr<Shared> _shared;
};

}  // namespace mavo::sdk::framework
