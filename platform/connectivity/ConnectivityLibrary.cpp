/*
 * Gives Java code the engine's network state as a list of connection names, asked for on demand or
 * pushed on a change. Register binds the Java class to a Connectivity object; startupMonitor hooks
 * that object's Monitor into DeviceInfo, and a change then reads the current list afresh and hands
 * it to the registered listener. The listener can be registered before or after monitoring starts,
 * since it is looked up at the time of the change.
 */
#include "platform/connectivity/ConnectivityLibrary.h"

#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"

namespace platform::connectivity {
namespace {

using native::JavaObject;

// What the engine's change listener holds: the monitor's listener, so a change racing the
// object's end finds it gone.
struct Monitor {
  std::mutex mutex;
  JavaObject listener;
  bool started = false;
};

class Connectivity : public native::JavaState {
 public:
  Connectivity() : monitor(std::make_shared<Monitor>()) {}
  ~Connectivity() override {
    // Zero means startupMonitor has registered nothing, so there is nothing to remove.
    if (listenerId) engine::DeviceInfo::Instance().RemoveNetworkListener(listenerId);
  }

  void RegisterListener(const JavaObject& listener) {
    std::lock_guard lock(monitor->mutex);
    monitor->listener = listener;
  }

  void StartupMonitor() {
    {
      std::lock_guard lock(monitor->mutex);
      // A second call returns here, so a change is not reported twice to the listener.
      if (monitor->started) return;
      monitor->started = true;
    }
    listenerId = engine::DeviceInfo::Instance().AddNetworkListener([monitor = monitor] {
      JavaObject listener;
      {
        // Copied out so the lock is free during the call: a listener that calls registerListener
        // from its callback would otherwise wait on itself.
        std::lock_guard lock(monitor->mutex);
        listener = monitor->listener;
      }
      if (!listener) return;
      try {
        listener.Call("OnNetConnectivityChanging", ConnectivityLibrary::CurrentConnections());
      } catch (const std::exception& e) {
        engine::Log::Error(std::string("Connectivity listener failed: ") + e.what());
      }
    });
  }

  std::shared_ptr<Monitor> monitor;
  int listenerId = 0;
};

std::string MemberName(const std::string& kind) {
  if (kind == "wifi") return "Wifi";
  if (kind == "mobile") return "Mobile";
  if (kind == "ethernet") return "Ethernet";
  if (kind == "vpn") return "VPN";
  if (kind == "bluetooth") return "Bluetooth";
  return "Other";
}

}  // namespace

// Keeps the engine's order, so "wifi" and "vpn" give ["Wifi", "VPN"]. An unknown kind becomes
// "Other", and the list is never empty.
std::vector<std::string> ConnectivityLibrary::CurrentConnections() {
  std::vector<std::string> names;
  for (const std::string& kind : engine::DeviceInfo::Instance().NetworkConnections()) names.push_back(MemberName(kind));
  if (names.empty()) names.push_back("None");
  return names;
}

void ConnectivityLibrary::Register() {
  native::JavaClassBuilder<Connectivity>(kClassName)
      .Constructor([](const JavaObject& activity) {
        if (!activity) throw native::JavaException("java.lang.NullPointerException", "activity is null");
        return std::make_shared<Connectivity>();
      })
      .Method("registerListener", &Connectivity::RegisterListener)
      .Method("startupMonitor", &Connectivity::StartupMonitor)
      .Method("checkNetConnectivity", [](Connectivity&) { return ConnectivityLibrary::CurrentConnections(); })
      .Register();
}

namespace {
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&ConnectivityLibrary::Register);
}  // namespace

}  // namespace platform::connectivity
