#pragma once
// Service header.
// The maker's connectivity class on the Java side, "com.mavo.artifact.Connectivity":
//
//   Connectivity(Activity)
//   registerListener(ConnectivityEvent listener)   the one listener (a later one replaces it)
//   startupMonitor()                               from here on every change is reported
//   checkNetConnectivity() -> String[]             the active connections now
//
// Connections are named by kind: "Wifi", "Mobile", "Ethernet", "VPN", "Bluetooth", "Other", and
// ["None"] when there is none, from the engine's device facts (engine::DeviceInfo's connections,
// "--device network=wifi,vpn" or the input script's "network" step). After startupMonitor, each
// change calls the listener's "com.mavo.artifact.ConnectivityEvent" method
// OnNetConnectivityChanging(String[]) on the thread that made the change.
#include <string>
#include <vector>

namespace platform::connectivity {

class ConnectivityLibrary {
 public:
  static constexpr const char* kClassName = "com.mavo.artifact.Connectivity";
  static constexpr const char* kListenerInterface = "com.mavo.artifact.ConnectivityEvent";

  // Adds the class to the registry (it adds itself to JavaLibraries).
  static void Register();
  // What checkNetConnectivity answers now.
  static std::vector<std::string> CurrentConnections();
};

}  // namespace platform::connectivity
