// [DebuggerProxy] the console's data source: its snapshots at the framework's "initialised"
// signal, the seam to the view plug-in (factory, visibility upward), its two commands, and the
// zipped offline logs it sends to the group-chat robot.
#include "devtools/console/DebuggerProxy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "devtools/console/MavoDebugger.h"
#include "devtools/tests/console/ConsoleTest.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/Paths.h"
#include "engine/storage/ZipArchive.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/log/OfflineLog.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "platform/offlinelog/OfflineLogLibrary.h"

namespace mavo::varozu::debugger {
namespace {

namespace fs = std::filesystem;
namespace fw = mavo::sdk::framework;
using testing::ConsoleTest;
using testing::RecordingAdapter;

// Shared fixture for the proxy tests. One recording adapter and one call counter live as long as
// the test, so a test can push visibility reports through the adapter, compare it by pointer with
// the proxy's own and see how often the factory ran. Tests that never call UseRecordingAdapter
// start with no factory from this fixture.
class DebuggerProxyTest : public ConsoleTest {
 protected:
  // A factory handing out one recording adapter, counting its calls.
  void UseRecordingAdapter() {
    // The lambda captures the fixture and hands out the same adapter on each call, so only
    // factoryCalls tells one call from several.
    DebuggerProxy::SetViewAdapterFactory([this](IDebuggerProxy&) {
      ++factoryCalls;
      return adapter;
    });
  }
  std::shared_ptr<RecordingAdapter> adapter = std::make_shared<RecordingAdapter>();
  int factoryCalls = 0;
};

// The parameter is the SDK's debug flag: the same expectations must hold with it on and off.
class DebuggerProxySnapshotTest : public DebuggerProxyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DebuggerProxySnapshotTest, TheFirstUseTakesASnapshotAndEveryInitialisedSignalAnother) {
  {
    // The flag is set before the proxy is first asked for here, so a snapshot taken on that first
    // use already sees it.
    fw::LegacySDKProxy::SetIsDebug(GetParam());
    DebuggerProxy& proxy = DebuggerProxy::Instance();
    // The handler below is added after Instance() returns, so anything raised by that first use is
    // not counted; the count covers signals from StartFramework on.
    int snapshots = 0;
    // The proxy outlives this test: its handler goes with the count it writes to.
    const auto handle = proxy.OnSDKInitComplete.Add([&] { ++snapshots; });
    // Locals are destroyed in reverse order, so this guard, declared after the count, removes the
    // handler while the count still exists, also when the test is left early.
    struct Unsubscribe {
      DebuggerProxy& proxy;
      decltype(handle) h;
      ~Unsubscribe() { proxy.OnSDKInitComplete.Remove(h); }
    } unsubscribe{proxy, handle};
    // Before the framework starts the getters must answer with empty values and not fail; the
    // version is the one item already filled in.
    EXPECT_FALSE(proxy.IsSdkReady());
    EXPECT_EQ(proxy.SdkVersion(), "v26.6.4");
    EXPECT_FALSE(proxy.DebugMode());
    EXPECT_EQ(proxy.AdjustId(), "");
    EXPECT_TRUE(proxy.RemoteData().empty()) << "no configuration yet: an empty map";

    StartFramework();
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(proxy.IsSdkReady());
    const auto appSpec = fw::RevaRuvCore::CurrentAppSpec();
    EXPECT_EQ(proxy.ProductName(), appSpec->AppName());
    EXPECT_EQ(proxy.BundleId(), appSpec->AppDetails().BundleId());
    // The profile may have no interstitial id. The proxy then has to give an empty string, which
    // the conditional mirrors without dereferencing a null id.
    EXPECT_EQ(proxy.InterstitialId(), appSpec->AdsProfile().InterstitialId ? appSpec->AdsProfile().InterstitialId->Id() : "");
    EXPECT_FALSE(proxy.DebugMode()) << "in every state";
    EXPECT_EQ(proxy.AdjustId(), "");
    EXPECT_EQ(&DebuggerProxy::Instance(), &proxy) << "one instance";

    // A device record that arrives after the start still gives the device id.
    fw::DeviceInfo device;
    device.DeviceId = "device-after-start";
    // The framework is not started again between this update and the read, so a device id kept
    // only from the start-up snapshot would fail the check.
    fw::AccountDataStore::Instance().UpdateDeviceInfo(device);
    EXPECT_EQ(proxy.DeviceId(), "device-after-start");
  }
}

// Bool() yields false and true, and the generator turns them into the test name suffixes Release
// and Debug, which must stay distinct for the suite to register.
INSTANTIATE_TEST_SUITE_P(DebuggerBuilds, DebuggerProxySnapshotTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Debug" : "Release"; });

TEST_F(DebuggerProxyTest, OnlyChangesOfWhetherAnySurfaceIsShownGoUpward) {
  UseRecordingAdapter();
  DebuggerProxy& proxy = DebuggerProxy::Instance();
  std::vector<bool> raised;
  proxy.OnDebuggerVisible = [&](bool visible) { raised.push_back(visible); };
  // The proxy reduces each pair to "is either shown". (true,false) gives true and is raised;
  // (false,true) and (true,true) give true again and are swallowed; the first (false,false) raises
  // false and the second is swallowed.
  adapter->Report(true, false);
  adapter->Report(false, true);
  adapter->Report(true, true);
  EXPECT_EQ(raised, (std::vector<bool>{true}));
  adapter->Report(false, false);
  adapter->Report(false, false);
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(DebuggerProxyTest, AFactoryArrivingLateReplacesTheDoNothingAdapterOnce) {
  // A null factory is refused at both entry points and must leave nothing configured: the next
  // step relies on the proxy still finding no factory.
  EXPECT_THROW(DebuggerProxy::SetViewAdapterFactory(nullptr), std::invalid_argument);
  EXPECT_THROW(MavoDebugger::SetViewAdapterFactory(nullptr), std::invalid_argument);

  // Creating the proxy without a factory logs an error and falls back to an adapter that does
  // nothing, so its commands can still be called.
  DebuggerProxy& proxy = DebuggerProxy::Instance();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[MavoDebugger] No IDebuggerViewAdapter factory configured."));
  std::vector<bool> raised;
  proxy.OnDebuggerVisible = [&](bool visible) { raised.push_back(visible); };
  // The first report goes upward even though it says nothing is shown, so the proxy must not treat
  // "hidden" as already reported when it starts.
  proxy.ShowMonitor();
  EXPECT_EQ(raised, (std::vector<bool>{false})) << "the do-nothing adapter reports nothing shown";

  // Setting the factory now, with the proxy already made, has to call it at once: the count is 1
  // before any further command.
  UseRecordingAdapter();
  EXPECT_EQ(factoryCalls, 1);
  EXPECT_EQ(proxy.ViewAdapter(), adapter);
  proxy.ShowMonitor();
  // One show, not two: the ShowMonitor sent to the do-nothing adapter is not replayed on its
  // replacement.
  EXPECT_EQ(adapter->shows, 1);
  EXPECT_EQ(raised, (std::vector<bool>{false, true}));

  // This factory would make a different adapter, so the pointer comparison below catches a second
  // replacement.
  DebuggerProxy::SetViewAdapterFactory([](IDebuggerProxy&) { return std::make_shared<RecordingAdapter>(); });
  EXPECT_EQ(proxy.ViewAdapter(), adapter);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MavoDebugger] View adapter already configured; ignoring new factory."));
}

TEST_F(DebuggerProxyTest, OffersTheLogUploadAndTheAdsDebuggerAsRows) {
  DebuggerProxy& proxy = DebuggerProxy::Instance();
  const auto main = proxy.ExtraMainCommands();
  ASSERT_EQ(main.size(), 1u);
  EXPECT_EQ(main[0].OptionName, "Info/Qwt");
  EXPECT_EQ(main[0].ContentDelegate(), "Send Offline Log to Qwt");
  const auto ads = proxy.AdsPlatformDebuggers();
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0].OptionName, "Ads/Debugger");
  EXPECT_EQ(ads[0].ContentDelegate(), "Show Ads Debugger");
  ads[0].Handler();  // no ads service yet: said, not failed
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no ads debugger to open"));
}

// --- the log archive ---

class DebuggerProxyLogTest : public DebuggerProxyTest {
 protected:
  // The offline log's folder with a line in it, and a file of a sub-folder.
  fs::path MakeLogs() {
    // The logger's name matters beyond this call: the archive test looks for entries whose path
    // starts with it.
    EXPECT_TRUE(offlinelog::OfflineLog::CreateLogger("revaruv", 2097152, 7, 7, false, offlinelog::FormatterMode::RAW));
    EXPECT_TRUE(offlinelog::OfflineLog::LogMessage("revaruv", "a line of the log"));
    const fs::path root = offlinelog::OfflineLog::GetLogRootDir();
    fs::create_directories(root / "extra");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything is zipped. The sub-folder shows that the archive descends into folders.
    std::ofstream(root / "extra" / "note.txt") << "kept";
    return root;
  }
  // Runs frames until the task completes or the limit of 600 is reached. Result() is read only
  // after success, so a failed task and a completed "not sent" both come back as false; callers
  // also check the log for the failure line.
  bool Upload() {
    auto task = DebuggerProxy::Instance().SendLogToQwt();
    FramesUntil([&] { return task.IsCompleted(); }, 600);
    return task.IsSucceeded() && task.Result();
  }
  // Builds the expected name from a uid part that is already cleaned, for example "u-42" gives the
  // app identifier followed by "_u-42_debug_log.zip".
  std::string ZipName(const std::string& uidPart) const {
    return engine::DeviceInfo::Instance().AppIdentifier() + "_" + uidPart + "_debug_log.zip";
  }
};

TEST_F(DebuggerProxyLogTest, TheArchiveIsNamedByAppAndUidAndHoldsTheLogFolder) {
  const fs::path root = MakeLogs();
  // Sits exactly where the archive without a uid goes. Its plain text is no zip, so reading
  // entries succeeds only if GetLogZip replaced it.
  const fs::path stale = engine::Paths::TemporaryCachePath() / ZipName("empty");
  fs::create_directories(stale.parent_path());
  std::ofstream(stale) << "an archive of an earlier upload";

  const std::string zip = DebuggerProxy::Instance().GetLogZip();
  EXPECT_EQ(zip, stale.string()) << "without a uid: \"empty\"";
  auto entries = engine::ZipArchive::ReadEntries(zip);
  ASSERT_TRUE(entries) << "the old file was replaced by an archive";
  std::map<std::string, std::string> byName(entries->begin(), entries->end());
  EXPECT_EQ(byName["extra/note.txt"], "kept");
  // The log file's own name is not assumed: rfind with position 0 is a prefix test, so any entry
  // under the logger's folder that holds the line will do.
  EXPECT_TRUE(std::any_of(entries->begin(), entries->end(), [](const auto& e) {
    return e.first.rfind("revaruv/", 0) == 0 && e.second.find("a line of the log") != std::string::npos;
  })) << "entries are named below the log folder";
  EXPECT_TRUE(log.Contains("成功创建ZIP文件: " + zip));

  struct Case {
    // Slashes become underscores while dots stay, so "../../etc/x" turns into ".._.._etc_x" and
    // the uid cannot add folders to the path. A slash left in would make filename() return only
    // the last piece and fail the comparison.
    std::string uid, part;
  } cases[] = {{"u-42", "u-42"}, {"../../etc/x", ".._.._etc_x"}};
  for (const Case& c : cases) {
    // The user changes between calls, so the uid has to be read anew for each archive.
    fw::AccountDataStore::Instance().UpdateMavoUser(fw::MavoUser(c.uid, "token", "firebase-token", 1, ""));
    EXPECT_EQ(fs::path(DebuggerProxy::Instance().GetLogZip()).filename(), ZipName(c.part)) << c.uid;
  }
}

TEST_F(DebuggerProxyLogTest, WithoutALogFolderNothingIsZippedAndTheUploadFails) {
  using platform::offlinelog::OfflineLogLibrary;
  // With an address configured, the upload can fail only for want of an archive before it reaches
  // the robot. The marker in the address is what the log check below searches for.
  DebuggerProxy::Configure({"https://127.0.0.1:1/cgi-bin/webhook/send?key=never-sent"});
  struct Case {
    const char* what;
    // Each case switches the logger's answer for its root folder, once to an empty one and once to
    // null; both must end in the same warning.
    std::function<void()> lose;
  } cases[] = {
      {"the logger knows no folder", [] { OfflineLogLibrary::SetRootDirAnswer(OfflineLogLibrary::RootDirAnswer::Empty); }},
      {"the logger answers none", [] { OfflineLogLibrary::SetRootDirAnswer(OfflineLogLibrary::RootDirAnswer::Null); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.lose();
    log.Clear();
    EXPECT_EQ(DebuggerProxy::Instance().GetLogZip(), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Log root directory is empty or does not exist. Cannot create ZIP file."));
    // Cleared again so that the failure line and the check for the key look at the upload alone.
    log.Clear();
    EXPECT_FALSE(Upload());
    EXPECT_TRUE(log.Contains("文件发送失败！"));
    EXPECT_FALSE(log.Contains("never-sent")) << "the robot's key reaches no log line";
    // The answer is static state of the log library, so it is put back for tests that need a real
    // folder, such as the next one.
    OfflineLogLibrary::SetRootDirAnswer(OfflineLogLibrary::RootDirAnswer::Folder);
  }
}

TEST_F(DebuggerProxyLogTest, WithoutARobotAddressTheUploadFailsAndSaysSo) {
  // There is a folder to zip here and the test configures no address, so the missing address is
  // what stops the upload.
  MakeLogs();
  EXPECT_FALSE(Upload());
  EXPECT_TRUE(log.Contains("文件发送失败！"));
}

}  // namespace
}  // namespace mavo::varozu::debugger
