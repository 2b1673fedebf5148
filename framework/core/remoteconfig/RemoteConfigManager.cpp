#include "framework/core/remoteconfig/RemoteConfigManager.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/CurrentThread.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/remoteconfig/FirebaseRemoteConfigGetter.h"
#include "framework/core/startup/RevaRuv.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework::core::firebase::remoteconfig {

struct ManagerHolder {
  std::mutex mutex;
  std::shared_ptr<RemoteConfigManager> instance{new RemoteConfigManager()};
};

namespace {

constexpr const char* kTag = "Firebase";
constexpr int64_t kNetworkRefetchGapMs = 3600000;  // one hour

ManagerHolder& Holder() {
  static ManagerHolder holder;
  return holder;
}

platform::firebase::RemoteConfig& Remote() { return platform::firebase::RemoteConfig::Instance(); }

std::string ThreadId() { return std::to_string(engine::CurrentThread::Id()); }

std::string Text(const ObjectValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  if (const auto* f = std::get_if<float>(&value)) return std::to_string(*f);
  if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  return "";
}

// The platform's fetch-and-activate as a task: true when new values were activated.
engine::Task<bool> PlatformFetchAndActivate() {
  engine::TaskCompletionSource<bool> done;
  Remote().FetchAndActivate([done](bool success, const std::string&) mutable { done.TrySetResult(success); });
  return done.GetTask();
}

void Capture(const char* message, std::exception_ptr error) {
  RevaRuv::CrashCaptured(CrashRecord::Firebase(error, std::string(message) + MavoFoundation::MessageOf(error)));
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RemoteConfigManager::Reset(); });

}  // namespace

RemoteConfigManager::RemoteConfigManager() : _subject(FirebaseRemoteConfigGetter::Inactive()) {}

RemoteConfigManager& RemoteConfigManager::Instance() {
  std::lock_guard lock(Holder().mutex);
  return *Holder().instance;
}

void RemoteConfigManager::Reset() {
  std::shared_ptr<RemoteConfigManager> old;
  {
    std::lock_guard lock(Holder().mutex);
    old = std::exchange(Holder().instance, std::shared_ptr<RemoteConfigManager>(new RemoteConfigManager()));
  }
  old->_connectivity = engine::Subscription();
  old->_subject.OnCompleted();
}

engine::Task<void> RemoteConfigManager::Prepare() {
  auto self = shared_from_this();
  try {
    Log::D("PrepareTask..." + ThreadId(), kTag);
    Log::D("RemoteConfig PrepareTask Start", kTag);
    platform::firebase::RemoteConfig::Entries defaults;
    if (RevaRuv* reva = RevaRuv::Instance()) {
      for (const auto& [key, value] : reva->RemoteConfigSpec().DefaultValues()) defaults[key] = Text(value);
    }
    Remote().SetDefaults(std::move(defaults));
    Remote().Activate();
    PublishSnapshot();
    co_await engine::SwitchToMainThread();
    Log::D("SetDefaultsAsync2", kTag);
  } catch (...) {
    RevaRuv::CrashCaptured(CrashRecord::Firebase(std::current_exception(),
                                                 "Unable to fetch remote config. Cached or default values will be used!"));
  }
}

int64_t RemoteConfigManager::FetchIntervalMs() {
  RevaRuv* reva = RevaRuv::Instance();
  if (!reva) {
    RevaRuv::CrashCaptured(CrashRecord::Firebase(
        nullptr, "RevaRuv.Instance.Deployment is null, using default interval: no RevaRuv instance"));
    return DefaultFetchIntervalMs;
  }
  return std::clamp<int64_t>(reva->Deployment().MinimumFetchRemoteConfigInterval(), MinFetchIntervalMs,
                             MaxFetchIntervalMs);
}

engine::Task<void> RemoteConfigManager::Initialize() {
  auto self = shared_from_this();
  co_await engine::SwitchToMainThread();
  const int64_t interval = FetchIntervalMs();
  // The desktop service has no fetch settings of its own: the interval is reported, not applied.
  Log::I("Prepare SetConfigSettingsAsync! " + std::to_string(interval), kTag);
  try {
    co_await engine::SwitchToMainThread();
    Log::W("Prepare FetchAndActivate!", kTag);
    co_await MavoAnalytics::Instance().RefreshSdkCustomSignals();
    co_await FetchAndActivate();
  } catch (...) {
    Capture("FetchAndActiveTask error! ", std::current_exception());
  }
  std::weak_ptr<RemoteConfigManager> weak = self;
  _connectivity = NetworkUtils::ObservableConnectivityTrack().Subscribe([weak](const ConnectivityTrack& track) {
    auto manager = weak.lock();
    if (!manager || track.PrimaryNetwork() == NetworkConnection::None ||
        track.LastPrimaryNetwork() != NetworkConnection::None) {
      return;
    }
    const int64_t now = engine::Engine::Current().GetClock().UtcNowMs();
    if (manager->_lastFetchRequestMs != 0 && now - manager->_lastFetchRequestMs < kNetworkRefetchGapMs) return;
    manager->_lastFetchRequestMs = now;
    engine::Forget(manager->FetchAndActivate());
  });
}

engine::Task<void> RemoteConfigManager::FetchAndActivate() {
  int32_t expected = 0;
  if (!_isFetchAndActivating.compare_exchange_strong(expected, 1)) {
    Log::D("FetchAndActivate skipped: already loading.", kTag);
    co_return;
  }
  auto self = shared_from_this();
  co_await engine::SwitchToMainThread();
  bool result = false;
  try {
    result = co_await PlatformFetchAndActivate();
  } catch (...) {
    Capture("RemoteConfigManager: Exception in FetchAndActiveTask!", std::current_exception());
  }
  Log::D(std::string("FetchAndActiveTask result:") + (result ? "True" : "False"), kTag);
  PublishSnapshot();
  _isFetchAndActivating.exchange(0);
}

engine::Task<void> RemoteConfigManager::ForceFetch() {
  auto self = shared_from_this();
  try {
    co_await engine::SwitchToMainThread();
    co_await FetchAndActivate();
  } catch (...) {
    Capture("Unable to fetch remote config. Cached or default values will be used ", std::current_exception());
  }
  co_await engine::SwitchToMainThread();
}

void RemoteConfigManager::PublishSnapshot() { _subject.OnNext(FirebaseRemoteConfigGetter::Create(Remote())); }

std::optional<bool> RemoteConfigManager::GetBool(std::string_view name, std::optional<bool> defaultValue) const {
  Getter getter = Current();
  return getter ? std::optional<bool>(getter->GetBool(name)) : defaultValue;
}

std::string RemoteConfigManager::GetString(std::string_view name, std::string_view defaultValue) const {
  Getter getter = Current();
  return getter ? getter->GetString(name) : std::string(defaultValue);
}

std::optional<double> RemoteConfigManager::GetDouble(std::string_view name, std::optional<double> defaultValue) const {
  Getter getter = Current();
  return getter ? std::optional<double>(getter->GetDouble(name)) : defaultValue;
}

std::optional<int64_t> RemoteConfigManager::GetLong(std::string_view name, std::optional<int64_t> defaultValue) const {
  Getter getter = Current();
  return getter ? std::optional<int64_t>(getter->GetLong(name)) : defaultValue;
}

int32_t RemoteConfigManager::GetInt(std::string_view name) const {
  const int64_t value = GetLong(name).value_or(0);
  if (value < INT32_MIN || value > INT32_MAX) {
    Log::W("Failed to convert long to int: " + std::string(name), "RemoteConfig");
    return 0;
  }
  return static_cast<int32_t>(value);
}

engine::Observable<RemoteConfigManager::Getter> RemoteConfigManager::ObserveConfigGetter() const {
  return _subject.AsObservable().ObserveOnMainThread();
}

std::optional<RemoteConfigLastFetchStatus> RemoteConfigManager::LastFetchStatus() const {
  Getter getter = Current();
  if (!getter) return std::nullopt;
  return getter->LastFetchStatus();
}

}  // namespace mavo::sdk::framework::core::firebase::remoteconfig
