/*
 * Builds the process's one proxy on first use and fills it from the framework's singletons.
 * Construction takes the first snapshot, makes the ads controller and then attaches the adapter
 * that the stored factory yields; a factory set later can replace only the do-nothing adapter.
 * Instance, factory and settings share one function-local holder, with one lock for creation and
 * another for the settings. The log command zips the offline log folder into the temporary cache
 * and passes the archive's path to the robot.
 */
#include "devtools/console/DebuggerProxy.h"

#include <any>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/ZipArchive.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/log/Log.h"
#include "framework/core/log/OfflineLog.h"
#include "framework/core/messaging/FirebaseMessagingManager.h"
#include "framework/core/net/WeChatRobot.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/startup/RevaRuvCore.h"

namespace mavo::varozu::debugger {
namespace {

namespace fs = std::filesystem;
namespace fw = mavo::sdk::framework;
using fw::Log;

struct Statics {
  std::mutex lock;  // the instance's creation and the factory
  std::unique_ptr<DebuggerProxy> instance;
  std::atomic<DebuggerProxy*> published{nullptr};
  DebuggerProxy::ViewAdapterFactory factory;
  // Separate from the creation lock, so the settings can be read or replaced while the constructor
  // runs under the other one.
  std::mutex settingsLock;
  DebuggerProxy::Settings settings;
};

// Built on the first call, so code running during another file's static initialisation can already
// use it.
Statics& S() {
  static Statics statics;
  return statics;
}

// The constant matters only for its initialiser's side effect, which puts Reset in the registry.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { DebuggerProxy::Reset(); });

// The app description the running core uses, else the generated one.
std::shared_ptr<const fw::AppSpec> RunningSpec() { return fw::RevaRuvCore::CurrentAppSpec(); }

// A unit that is not configured reads as an empty string.
std::string IdOf(const std::optional<fw::AdUnitId>& id) { return id ? id->Id() : std::string(); }

// A uid becomes part of a file name only as letters, digits, '.', '-' and '_': never a separator.
std::string FileNamePart(const std::string& text) {
  std::string part = text;
  // The cast matters because isalnum is undefined for a negative char. "a/b c" becomes "a_b_c", so
  // two different texts can end up with the same part.
  for (char& c : part)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return part;
}

}  // namespace

// --- settings ---

void DebuggerProxy::Configure(Settings settings) {
  std::lock_guard lock(S().settingsLock);
  S().settings = std::move(settings);
}

std::string DebuggerProxy::LogUploadWebhookUrl() {
  std::lock_guard lock(S().settingsLock);
  return S().settings.LogUploadWebhookUrl;
}

// --- the do-nothing adapter ---

IDebuggerViewAdapter::VisibilityEvent::Handle DebuggerProxy::NullDebuggerViewAdapter::AddVisibilityChanged(
    VisibilityEvent::Handler handler) {
  return _visibilityChanged.Add(std::move(handler));
}

void DebuggerProxy::NullDebuggerViewAdapter::RemoveVisibilityChanged(VisibilityEvent::Handle handle) {
  _visibilityChanged.Remove(handle);
}

// Answers at once that nothing is shown. The proxy passes the first such answer on as false and
// drops repeats, because the value has not changed.
void DebuggerProxy::NullDebuggerViewAdapter::ShowMonitor() { _visibilityChanged.Invoke(false, false); }

// --- the instance ---

DebuggerProxy& DebuggerProxy::Instance() {
  // Fast path without the lock. The pointer is published only after the constructor has returned,
  // so a reader gets either null or a complete object.
  if (DebuggerProxy* existing = S().published.load()) return *existing;
  std::lock_guard lock(S().lock);
  if (!S().instance) {
    // The constructor, and through it the view factory, runs with the lock held. std::mutex is not
    // recursive, so neither may call Instance or SetViewAdapterFactory; the factory works with the
    // proxy reference it receives.
    S().instance.reset(new DebuggerProxy());
    S().published.store(S().instance.get());
  }
  return *S().instance;
}

void DebuggerProxy::SetViewAdapterFactory(ViewAdapterFactory factory) {
  if (!factory) throw std::invalid_argument("factory");
  DebuggerProxy* existing = nullptr;
  {
    std::lock_guard lock(S().lock);
    S().factory = factory;
    existing = S().instance.get();
  }
  // Runs after the lock is released, so a factory called from here may use Instance. With no
  // instance yet, the constructor picks up the stored copy later.
  if (existing) existing->AttachFactory(factory);
}

void DebuggerProxy::Reset() {
  // Declared outside the locked block so that the old proxy's destructor, which calls into the
  // adapter and the ads controller, runs at the end of the function without the lock. References
  // obtained from Instance are invalid from then on.
  std::unique_ptr<DebuggerProxy> old;
  {
    std::lock_guard lock(S().lock);
    S().published.store(nullptr);
    old = std::move(S().instance);
    S().factory = nullptr;
  }
  Configure({});
}

// The first snapshot raises OnSDKInitComplete before any caller can have added a handler, so code
// that obtains the proxy afterwards must read IsSdkReady for the current state.
DebuggerProxy::DebuggerProxy() {
  // Every value of the signal, the current one first (so the first snapshot is taken here).
  _initialized = fw::RevaRuvCore::ObservableInitialized().Subscribe([this](const bool& initialized) {
    TakeSnapshot(initialized);
  });
  _adsController = DebuggerAdsController::Create(this, [this](bool ready) { _isAdsReady = ready; });
  ViewAdapterFactory factory;
  {
    // Called under the creation lock by Instance: the factory was stored beside it.
    factory = S().factory;
  }
  if (factory) {
    Attach(factory(*this));
  } else {
    Log::E("[MavoDebugger] No IDebuggerViewAdapter factory configured. Call MavoDebugger.SetViewAdapterFactory(...) "
           "before first use.",
           Tag);
    Attach(std::make_shared<NullDebuggerViewAdapter>());
  }
}

DebuggerProxy::~DebuggerProxy() {
  // Callbacks capture this, so their sources are cut before the members go: first the start
  // signal, then the visibility handler, which is removed before Dispose so that a change reported
  // while the view closes does not arrive here.
  _initialized.Dispose();
  if (_viewAdapter) {
    _viewAdapter->RemoveVisibilityChanged(_visibilityHandle);
    _viewAdapter->Dispose();
  }
  if (_adsController) _adsController->Dispose();
  _adsController.reset();
}

void DebuggerProxy::Attach(std::shared_ptr<IDebuggerViewAdapter> adapter) {
  // A factory may return null; the do-nothing adapter then stands in, so _viewAdapter is never
  // null after construction and ShowMonitor can use it unchecked.
  _viewAdapter = adapter ? std::move(adapter) : std::make_shared<NullDebuggerViewAdapter>();
  _visibilityHandle = _viewAdapter->AddVisibilityChanged(
      [this](bool optionsVisible, bool monitorVisible) { OnVisibilityChanged(optionsVisible, monitorVisible); });
}

void DebuggerProxy::AttachFactory(const ViewAdapterFactory& factory) {
  // The adapter's type is the record of whether a real view is attached. A factory that returned
  // null leaves the do-nothing adapter in place, so a later factory is still accepted.
  if (!dynamic_cast<NullDebuggerViewAdapter*>(_viewAdapter.get())) {
    Log::W("[MavoDebugger] View adapter already configured; ignoring new factory.", Tag);
    return;
  }
  _viewAdapter->RemoveVisibilityChanged(_visibilityHandle);
  _viewAdapter->Dispose();
  Attach(factory(*this));
}

void DebuggerProxy::TakeSnapshot(bool initialized) {
  // Set before the event at the end, so handlers that read IsSdkReady see the value this snapshot
  // belongs to.
  _isSdkReady = initialized;
  const std::shared_ptr<const fw::AppSpec> appSpec = fw::MavoSpecFactory::Create(fw::MavoSpecFactory::Flavors::main);
  _productName = appSpec ? appSpec->AppName() : std::string();
  _appVersion = fw::MavoSettings::Instance().Version.Get();
  _bundleId = appSpec ? appSpec->AppDetails().BundleId() : std::string();
  const std::optional<fw::DeviceInfo> device = fw::AccountDataStore::Instance().CurrentDevice();
  _deviceId = device && device->DeviceId ? *device->DeviceId : std::string();
  _pushToken = fw::FirebaseMessagingManager::Instance().FcmToken();
  const fw::UserIdentification& ids = fw::MavoAnalytics::Instance().LatestUserIdentification();
  _firebaseId = ids.FirebaseAppInstanceId;
  _idfa = ids.Idfa.value_or("");
  _gpsAdId = ids.GpsAdId.value_or("");
  // The unit ids come from the running core's description, while the name and bundle id above come
  // from the factory's main flavour.
  const fw::AdsProfile& profile = RunningSpec()->AdsProfile();
  _bannerId = IdOf(profile.BannerId);
  _interstitialId = IdOf(profile.InterstitialId);
  _rewardsId = IdOf(profile.RewardsId);
  // Raised last, when every field is filled, and for a false signal as well as a true one.
  OnSDKInitComplete.Invoke();
}

void DebuggerProxy::OnVisibilityChanged(bool optionsVisible, bool monitorVisible) {
  const bool visible = optionsVisible || monitorVisible;
  // Reports that leave the combined value unchanged stop here. (true, false) raises true, a
  // following (true, true) raises nothing, and (false, false) then raises false. The first report
  // passes even when it is false, because no value is stored yet.
  if (_lastDebuggerVisible && *_lastDebuggerVisible == visible) return;
  // Stored before the callback, so a report made from inside it is compared with the new value.
  _lastDebuggerVisible = visible;
  if (OnDebuggerVisible) OnDebuggerVisible(visible);
}

void DebuggerProxy::ShowMonitor() { _viewAdapter->ShowMonitor(); }

// --- live reads ---

std::string DebuggerProxy::DeviceId() const {
  if (!_deviceId.empty()) return _deviceId;
  const std::optional<fw::DeviceInfo> device = fw::AccountDataStore::Instance().CurrentDevice();
  return device && device->DeviceId ? *device->DeviceId : std::string();
}

std::optional<fw::MavoUser> DebuggerProxy::CurrentUser() const { return fw::AccountDataStore::Instance().User(); }

std::optional<fw::CloudUser> DebuggerProxy::CurrentFirebaseUser() const {
  return fw::AccountDataStore::Instance().FirebaseUser();
}

std::optional<IDebuggerProxy::TimePoint> DebuggerProxy::FirebaseTokenLastRefreshTime() const {
  return fw::AccountDataStore::Instance().FirebaseTokenLastRefreshTime();
}

std::vector<std::shared_ptr<fw::Credential>> DebuggerProxy::Credentials() const {
  std::vector<std::shared_ptr<fw::Credential>> list;
  // The type key is dropped; the list shares the credential objects with the store's map.
  for (const auto& [type, credential] : fw::AccountDataStore::Instance().Credentials()) list.push_back(credential);
  return list;
}

std::vector<std::shared_ptr<fw::Credential>> DebuggerProxy::DiscreteCredentials() const {
  std::vector<std::shared_ptr<fw::Credential>> list;
  for (const auto& [type, credential] : fw::AccountDataStore::Instance().DiscreteCredentials())
    list.push_back(credential);
  return list;
}

std::optional<fw::BindCredentialStrategy> DebuggerProxy::GameBindStrategy() const {
  return RunningSpec()->Deployment().BindGameCredentialStrategy();
}

// --- commands ---

std::vector<OptionSpec> DebuggerProxy::ExtraMainCommands() const {
  // Captures nothing and looks the proxy up when run, so a kept command does not hold a pointer to
  // a proxy that Reset has destroyed.
  return {OptionSpec("Info/Qwt", "Send Offline Log to Qwt",
                     [] { engine::Forget(DebuggerProxy::Instance().SendLogToQwt()); })};
}

std::vector<OptionSpec> DebuggerProxy::AdsPlatformDebuggers() const {
  return {OptionSpec("Ads/Debugger", "Show Ads Debugger", [] {
    fw::AdsManager* ads = fw::AdsManager::Instance();
    // Checked when the command runs, not when the list is built, so the entry is listed even while
    // ads are down.
    if (!ads || !ads->AdsSdk()) {
      Log::W("[MavoDebugger] The ads service is not there; no ads debugger to open.", Tag);
      return;
    }
    engine::Forget(ads->AdsSdk()->Invoke("openDebugger", std::any()));
  })};
}

std::map<std::string, std::string> DebuggerProxy::RemoteData() const {
  return fw::core::firebase::remoteconfig::RemoteConfigManager::Instance().AllData();
}

void DebuggerProxy::ForceFetch() {
  engine::Forget(fw::core::firebase::remoteconfig::RemoteConfigManager::Instance().ForceFetch());
}

// --- the log upload ---

std::string DebuggerProxy::GetLogZip() const {
  try {
    const std::string uid = fw::AccountDataStore::Instance().Uid().value_or("");
    const fs::path folder = engine::Paths::TemporaryCachePath();
    // With app id "com.x.app", no uid gives "com.x.app_empty_debug_log.zip" and uid "u/1" gives
    // "com.x.app_u_1_debug_log.zip".
    const fs::path zip = folder / (FileNamePart(engine::DeviceInfo::Instance().AppIdentifier()) + "_" +
                                   (uid.empty() ? std::string("empty") : FileNamePart(uid)) + "_debug_log.zip");
    const std::string root = offlinelog::OfflineLog::GetLogRootDir();
    // A missing log folder is an expected case: it warns and returns before anything is created or
    // deleted. The failures below become exceptions, so that one handler logs them and returns "".
    if (root.empty() || !engine::FileSystem::IsDirectory(root)) {
      Log::W("Log root directory is empty or does not exist. Cannot create ZIP file.", Tag);
      return {};
    }
    Log::I(root, Tag);
    std::string error;
    if (!engine::FileSystem::CreateDirectories(folder, &error)) throw std::runtime_error(error);
    // The name is the same for each upload by one user, so the previous archive has to go before a
    // new one is written.
    if (engine::FileSystem::Exists(zip) && !engine::FileSystem::DeleteFile(zip, &error))
      throw std::runtime_error(error);
    if (!engine::ZipArchive::WriteFolder(root, zip, &error)) throw std::runtime_error(error);
    Log::I("成功创建ZIP文件: " + zip.string(), Tag);
    return zip.string();
  } catch (const std::exception& e) {
    Log::E(std::string("创建ZIP文件失败: ") + e.what(), Tag);
    return {};
  }
}

engine::Task<bool> DebuggerProxy::SendLogToQwt() {
  // Zipping finishes before the only suspension point, on the thread that runs the start of the
  // coroutine. The address is read afterwards, so a Configure made in the meantime counts.
  const std::string zip = GetLogZip();
  const bool sent = co_await fw::WeChatRobotHelper::SendFile(LogUploadWebhookUrl(), zip);
  Log::I(sent ? "文件发送成功！" : "文件发送失败！", Tag);
  co_return sent;
}

}  // namespace mavo::varozu::debugger
