// The connectivity picture: primary kinds and names, the platform report's parsing, the network
// check, the tracks and the once-a-day offline event, the midnight refresh, and the monitor over
// the phone's connectivity class on the seam.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/FullPropertyCache.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/core/storage/MemoryPropertyStorage.h"

namespace mavo::sdk::framework {
namespace {

using C = NetworkConnection;
using storage::AppProperty;

// A monitor whose answers the test sets. Writing `networks` directly changes only what the next
// poll returns, while Report changes the poll and also tells the listener, so a test can choose
// between a silent change and an announced one.
class ScriptedMonitor final : public INetworkConnectivityMonitor {
 public:
  explicit ScriptedMonitor(std::vector<C> networks) : networks(std::move(networks)) {}
  engine::Task<bool> Initialize() override { return engine::FromResult(true); }
  void SetNetworkStatusListener(Listener l) override { listener = std::move(l); }
  std::vector<C> GetNetConnectivity() override { return networks; }
  // The list is stored before the listener is called, so a listener that polls GetNetConnectivity
  // in return already gets the new networks. With no listener set, only the polled answer changes.
  void Report(std::vector<C> now) {
    networks = now;
    if (listener) listener(std::move(now));
  }
  std::vector<C> networks;
  Listener listener;
};

// Each test starts at a fixed noon UTC, with property storage and a cache made new for it, so
// nothing stored by one test reaches the next.
class NetworkUtilsTest : public FrameworkTest {
 protected:
  NetworkUtilsTest() {
    DateTimeUtils::Clock().SetFixedUnixMs(kNoon);
    AppProperty::SetMock(std::make_shared<AppProperty>(std::make_shared<testing::MemoryPropertyStorage>(),
                                                       std::make_shared<storage::FullPropertyCache>()));
  }
  // The property mock and the clock are static state that outlives the fixture, so both are put
  // back here.
  ~NetworkUtilsTest() override {
    AppProperty::SetMock(nullptr);
    DateTimeUtils::Clock().UseSystem();
  }

  // The "from" of every "mavo_offline" so far.
  static std::vector<std::string> OfflineFroms() {
    std::vector<std::string> froms;
    for (const auto& event : MavoAnalytics::Instance().Events()) {
      if (event.name != "mavo_offline") continue;
      auto from = event.parameters.find("from");
      // An event without a "from" is kept as "?", so it shows up in the comparison instead of
      // going missing.
      froms.push_back(from == event.parameters.end() ? "?" : std::get<std::string>(from->second));
    }
    return froms;
  }
  static bool Logged(std::string_view text, std::string_view tag) { return Count(text, tag) > 0; }
  static int Count(std::string_view text, std::string_view tag) {
    int n = 0;
    // The whole message must match, not a part of it; each match adds 1.
    for (const auto& record : Log::DumpRecords(tag)) n += record.Message() == text;
    return n;
  }
  void Frames(int count) { engine.RunFrames(count, 1.0f / 60); }

  static constexpr int64_t kNoon = 1767268800000;  // 2026-01-01 12:00 UTC
};

TEST(NetworkNames, PrimaryKindsAndAnalyticsNames) {
  struct Case {
    std::vector<C> networks;
    C primary;
    const char* name;
    bool connected;
  };
  // The first entry decides: VPN before Ethernet is a plain "vpn" and not connected, while
  // Ethernet before VPN is "ethernet-vpn" and connected. A second network that is not a VPN leaves
  // the name alone, as with Wifi and Mobile.
  const Case cases[] = {
      {{C::Wifi, C::Mobile}, C::Wifi, "wifi", true},   {{C::Mobile, C::VPN}, C::Mobile, "mobile-vpn", true},
      {{C::VPN}, C::VPN, "vpn", false},                {{C::Bluetooth}, C::Bluetooth, "bluetooth", false},
      {{}, C::None, "none", false},                    {{C::VPN, C::Ethernet}, C::VPN, "vpn", false},
      {{C::Ethernet, C::VPN}, C::Ethernet, "ethernet-vpn", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NetworkUtils::ExtractPrimaryNetwork(c.networks), c.primary) << c.name;
    EXPECT_EQ(NetworkUtils::ToNetworkName(c.networks), c.name);
    EXPECT_EQ(IsValidNetwork(c.primary), c.connected) << c.name;
  }
}

FRAMEWORK_TEST(AndroidNetworkMonitor, ParsesMemberNamesSkippingEmptyOnes) {
  // `raw` tells a missing report (nullopt) from an empty one, though both parse to None. A null
  // `warning` means that the row checks no log line.
  struct Case {
    std::optional<std::vector<std::string>> raw;
    std::vector<C> parsed;
    const char* warning;
  };
  // Unknown names are not dropped but become Bluetooth: "Wifi", "", "Foo" gives Wifi and
  // Bluetooth. A list that yields no network falls back to a single None, so the result is not
  // empty in any of these rows.
  const Case cases[] = {
      {std::vector<std::string>{"Wifi", "", "Foo"}, {C::Wifi, C::Bluetooth}, "Empty network status string encountered, skipping"},
      {std::vector<std::string>{"None"}, {C::None}, "No valid network connection parsed, returning None status"},
      {std::vector<std::string>{"", ""}, {C::None}, "No valid network connection parsed, returning None status"},
      {std::vector<std::string>{"wifi", "VPN"}, {C::Bluetooth, C::VPN}, nullptr},  // names are case-sensitive
      {std::vector<std::string>{}, {C::None}, "Network status raw data is null or empty, returning None status"},
      {std::nullopt, {C::None}, "Network status raw data is null or empty, returning None status"},
  };
  auto count = [](const char* text) {
    int n = 0;
    for (const auto& record : Log::DumpRecords(AndroidNetworkMonitor::TAG)) n += record.Message() == text;
    return n;
  };
  for (const Case& c : cases) {
    // Rows share warnings and the log keeps earlier ones, so each row compares with the count
    // before its own call: the second "No valid network" row goes from 1 to 2.
    const int before = c.warning ? count(c.warning) : 0;
    EXPECT_EQ(AndroidNetworkMonitor::ParseNativeResult(c.raw), c.parsed);
    if (c.warning) EXPECT_EQ(count(c.warning), before + 1) << c.warning;
  }
}

TEST_F(NetworkUtilsTest, CheckNetworkAvailableAsksTheMonitorAfresh) {
  auto monitor = std::make_shared<ScriptedMonitor>(std::vector<C>{C::Ethernet});
  NetworkUtils::SetMock(monitor);
  EXPECT_TRUE(NetworkUtils::CheckNetworkAvailable().Result());
  // Set without a report, so only a check that polls the monitor again can see the change.
  monitor->networks = {C::Other};
  EXPECT_FALSE(NetworkUtils::CheckNetworkAvailable().Result());
  EXPECT_TRUE(Logged("The current network status([Other]) is invalid! Please try again after connecting to the network", ""));
  EXPECT_EQ(NetworkUtils::CurrentTrack().ActiveNetworks(), std::vector<C>{}) << "the track is not touched";
}

TEST_F(NetworkUtilsTest, TracksFollowReportsAndGoingOfflineIsSentOncePerUtcDay) {
  auto monitor = std::make_shared<ScriptedMonitor>(std::vector<C>{C::Wifi});
  NetworkUtils::SetMock(monitor);
  // The monitor would already answer Wifi, but the status is read from the track, which is empty
  // until Initialize.
  EXPECT_FALSE(NetworkUtils::IsNetworkConnected());
  NetworkUtils::Initialize().Result();
  EXPECT_TRUE(NetworkUtils::CurrentTrack().First());
  EXPECT_TRUE(NetworkUtils::IsNetworkConnected());
  EXPECT_EQ(MavoAnalytics::Instance().GetUserProperty("network"), "wifi");
  std::vector<std::string> tracks;
  // A new subscriber also gets the current track, which is why the expected list opens with None
  // => Wifi, made before this line.
  auto subscription = NetworkUtils::ObservableConnectivityTrack().Subscribe(
      [&](const ConnectivityTrack& track) { tracks.push_back(track.ToString()); });
  monitor->Report({});
  monitor->Report({C::Mobile});
  monitor->Report({});
  Frames(2);
  EXPECT_EQ(tracks, (std::vector<std::string>{"ConnectivityTrack{None => Wifi}", "ConnectivityTrack{Wifi => None}",
                                              "ConnectivityTrack{None => Mobile}", "ConnectivityTrack{Mobile => None}"}));
  // Two drops happened, from Wifi and from Mobile, but the second falls on the same UTC day and
  // sends nothing.
  EXPECT_EQ(OfflineFroms(), std::vector<std::string>{"wifi"}) << "once on one UTC day";
  EXPECT_EQ(NetworkUtils::CurrentNetworkName(), "none");
  // Noon plus 12 hours is exactly 00:00 on the next day, which is enough to allow another event.
  DateTimeUtils::Clock().Advance(std::chrono::hours(12));  // past midnight UTC
  monitor->Report({C::Wifi, C::VPN});
  monitor->Report({});
  // The event carries the full name of the networks lost, "wifi-vpn", while the track's text shows
  // only the primary, Wifi.
  EXPECT_EQ(OfflineFroms(), (std::vector<std::string>{"wifi", "wifi-vpn"}));
  EXPECT_TRUE(Logged("_updateConnectivityStatus: Network track ConnectivityTrack{Wifi => None}", "Connectivity"));
}

// With no earlier network to name, the event is still sent, from Initialize itself, with "not_set"
// as its origin.
TEST_F(NetworkUtilsTest, AFirstReportThatIsOfflineComesFromNotSet) {
  NetworkUtils::SetMock(std::make_shared<ScriptedMonitor>(std::vector<C>{}));
  NetworkUtils::Initialize().Result();
  EXPECT_EQ(OfflineFroms(), std::vector<std::string>{"not_set"});
  EXPECT_EQ(NetworkUtils::CurrentConnectivityStatus(), C::None);
}

TEST_F(NetworkUtilsTest, EveryMidnightUtcRefreshesOnUnscaledTime) {
  DateTimeUtils::Clock().SetFixedUnixMs(kNoon + 12 * 3600 * 1000 - 30 * 1000);  // 23:59:30
  EXPECT_EQ(UtcMidnightTrigger::UntilNextUtcMidnightMs(kNoon), 12 * 3600 * 1000);
  auto monitor = std::make_shared<ScriptedMonitor>(std::vector<C>{C::Wifi});
  NetworkUtils::SetMock(monitor);
  NetworkUtils::Initialize().Result();
  // Scaled time stands still from here, so the refresh can come only from a trigger that counts
  // unscaled time.
  engine.SetTimeScale(0);
  monitor->networks = {C::Mobile};  // changed without a report
  // 1740 frames of 1/60 s make 29 s, one short of the 30 s left until midnight; the next 120
  // frames bring it to 31 s and cross it.
  Frames(29 * 60);
  EXPECT_EQ(NetworkUtils::CurrentConnectivityStatus(), C::Wifi);
  Frames(2 * 60);
  EXPECT_EQ(NetworkUtils::CurrentConnectivityStatus(), C::Mobile) << "a forced refresh at midnight";
}

// No mock monitor is set here, so the reports come from the framework's own monitor reading
// DeviceInfo, and the device's "wifi" and "vpn" arrive as Wifi and VPN.
TEST_F(NetworkUtilsTest, TheMonitorOnTheSeamReportsTheDevicesConnections) {
  auto& device = engine::DeviceInfo::Instance();
  device.SetNetworkConnections({"wifi", "vpn"});
  NetworkUtils::Prepare().Result();
  NetworkUtils::Initialize().Result();
  EXPECT_EQ(NetworkUtils::CurrentTrack().ActiveNetworks(), (std::vector<C>{C::Wifi, C::VPN}));
  // The track is checked with no frame run in between, so a device change has to reach it within
  // this call.
  device.SetNetworkConnections({});
  EXPECT_EQ(NetworkUtils::CurrentTrack().ToString(), "ConnectivityTrack{Wifi => None}");
  EXPECT_EQ(OfflineFroms(), std::vector<std::string>{"wifi-vpn"});
  // Reachability alone, with the connection list left empty, is enough to be reported as Mobile.
  device.SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(NetworkUtils::CurrentConnectivityStatus(), C::Mobile);
}

}  // namespace
}  // namespace mavo::sdk::framework
