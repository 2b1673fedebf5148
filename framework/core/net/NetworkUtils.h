#pragma once
// The framework's one picture of the device's connections: a platform monitor reports the active
// kinds, each report becomes a track (previous and current kinds) on a replaying stream, and the
// primary kind is reported as the user property "network". Until `Initialize` has run the track
// is empty and the network counts as down.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/Observable.h"

namespace mavo::sdk::framework {

enum class NetworkConnection { Bluetooth = 0, Wifi = 1, Ethernet = 2, Mobile = 3, None = 4, VPN = 5, Other = 6 };

const char* NetworkConnectionName(NetworkConnection connection);  // the member name ("Wifi")
bool IsValidNetwork(NetworkConnection connection);                 // Wifi, Ethernet or Mobile

class ConnectivityTrack {
 public:
  static ConnectivityTrack Invalid() { return {}; }

  bool First() const { return _first; }
  const std::vector<NetworkConnection>& LastActiveNetworks() const { return _last; }
  const std::vector<NetworkConnection>& ActiveNetworks() const { return _active; }
  NetworkConnection PrimaryNetwork() const;
  NetworkConnection LastPrimaryNetwork() const;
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

  static engine::Task<void> Prepare();
  static engine::Task<void> Initialize();
  static engine::Task<void> RefreshConnectivityStatus();

  static bool IsNetworkConnected();
  static NetworkConnection CurrentConnectivityStatus();
  static ConnectivityTrack CurrentTrack();
  // The tracks, the current one first, delivered on the main thread.
  static engine::Observable<ConnectivityTrack> ObservableConnectivityTrack();
  static NetworkConnection ExtractPrimaryNetwork(const std::vector<NetworkConnection>& networks);
  // "wifi", "mobile-vpn", "none" …
  static std::string ToNetworkName(const std::vector<NetworkConnection>& networks);

  // Back to the state at process start (tests).
  static void Reset();

 private:
  static engine::Task<void> UpdateConnectivityStatus(std::vector<NetworkConnection> networks, bool force);
};

// The platform monitor. The phone's connectivity library is not on a desktop: the engine's
// reachability stands for it (a local network as Wi-Fi, a carrier network as mobile, none).
class AndroidNetworkMonitor final : public INetworkConnectivityMonitor {
 public:
  engine::Task<bool> Initialize() override;
  void SetNetworkStatusListener(Listener listener) override;
  std::vector<NetworkConnection> GetNetConnectivity() override;

 private:
  Listener _listener;
};

}  // namespace mavo::sdk::framework
