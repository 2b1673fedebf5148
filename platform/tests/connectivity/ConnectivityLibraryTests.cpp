// [ConnectivityLibrary] the connectivity class as the framework's network service calls it: the
// active connections by member name, every change reported to the one listener once the monitor
// started, and nothing after the object is gone.
#include "platform/connectivity/ConnectivityLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaException.h"
#include "platform/native/JavaProxy.h"

namespace platform::connectivity {
namespace {

using native::JavaClass;
using native::JavaObject;
using native::JavaProxy;

class ConnectivityLibraryTest : public ::testing::Test {
 protected:
  // The device facts live in a process-wide instance, so they are reset on both sides of a test:
  // before, against what an earlier test left, and after, for the next one.
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }
  // The activity is taken from the player class's static field, the usual way for Android plugin
  // code to get the context it hands to a constructor.
  static JavaObject Activity() {
    return JavaClass::Find(native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
  }
  engine::DeviceInfo& device = engine::DeviceInfo::Instance();
};

// Stands in for the framework's listener: each callback adds its whole status list to reports, so
// a test can check the number of callbacks, their order and their contents at once.
class RecordingConnectivityListener final : public JavaProxy {
 public:
  RecordingConnectivityListener() : JavaProxy(ConnectivityLibrary::kListenerInterface) {
    // The handler captures this, so the object has to stay at one address while callbacks can
    // arrive; the tests hold it in a shared_ptr.
    Implement("OnNetConnectivityChanging", [this](const std::vector<std::string>& status) { reports.push_back(status); });
  }
  std::vector<std::vector<std::string>> reports;
};

TEST_F(ConnectivityLibraryTest, TheConnectivityClassReportsMemberNamesAndEveryChangeOnceStarted) {
  JavaObject connectivity = JavaObject::New(ConnectivityLibrary::kClassName, Activity());
  auto listener = std::make_shared<RecordingConnectivityListener>();
  connectivity.Call("registerListener", JavaObject::ForProxy(listener));
  // This change comes after the listener is registered but before the monitor starts, so it shows
  // up in the query below and not in the reports.
  device.SetNetworkConnections({"mobile", "vpn"});
  EXPECT_EQ(connectivity.Call<std::vector<std::string>>("checkNetConnectivity"),
            (std::vector<std::string>{"Mobile", "VPN"}));
  EXPECT_TRUE(listener->reports.empty()) << "not before startupMonitor";
  connectivity.Call("startupMonitor");
  // An empty list is reported as the single name None, not as an empty array; the reachability
  // change after it, with no connections listed, is reported as Wifi.
  device.SetNetworkConnections({});
  device.SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(listener->reports, (std::vector<std::vector<std::string>>{{"None"}, {"Wifi"}}));
  // Releasing the object ends the monitoring, so the ethernet change below leaves the two earlier
  // reports as they were.
  connectivity.Release();
  device.SetNetworkConnections({"ethernet"});
  EXPECT_EQ(listener->reports.size(), 2u) << "a released monitor reports nothing";
}

TEST_F(ConnectivityLibraryTest, ALaterListenerReplacesTheFirstAndTheMonitorStartsOnce) {
  JavaObject connectivity = JavaObject::New(ConnectivityLibrary::kClassName, Activity());
  auto first = std::make_shared<RecordingConnectivityListener>();
  auto second = std::make_shared<RecordingConnectivityListener>();
  connectivity.Call("registerListener", JavaObject::ForProxy(first));
  connectivity.Call("startupMonitor");
  // The second start must not subscribe again, or the single change below would reach the listener
  // twice.
  connectivity.Call("startupMonitor");
  // The listener is replaced while the monitor runs, which shows that a change goes to the
  // listener registered at that moment and not to the one present at the start.
  connectivity.Call("registerListener", JavaObject::ForProxy(second));
  device.SetNetworkConnections({"wifi", "bluetooth", "other"});
  EXPECT_TRUE(first->reports.empty());
  EXPECT_EQ(second->reports, (std::vector<std::vector<std::string>>{{"Wifi", "Bluetooth", "Other"}}))
      << "one report for one change, however often the monitor was started";
  try {
    // A default JavaObject plays the null activity; the refusal surfaces as a Java exception whose
    // class name can be checked.
    JavaObject::New(ConnectivityLibrary::kClassName, JavaObject());
    FAIL() << "a null activity is refused";
  } catch (const native::JavaException& e) {
    EXPECT_EQ(e.ClassName(), "java.lang.NullPointerException");
  }
}

}  // namespace
}  // namespace platform::connectivity
