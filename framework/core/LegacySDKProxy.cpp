#include "framework/core/LegacySDKProxy.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "platform/crashlytics/Crashlytics.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

namespace {

std::atomic<bool> gIsDebug{false};

// Whether the remote-configuration service is installed; without it the callers' defaults answer.
std::atomic<bool> gRemoteInstalled{false};

// nullopt: no service installed; otherwise the value, or nullopt inside for a key it lacks.
std::optional<std::optional<std::string>> Lookup(std::string_view key) {
  if (!gRemoteInstalled.load()) return std::nullopt;
  return std::optional<std::optional<std::string>>(platform::firebase::RemoteConfig::Instance().GetValue(key));
}

int ParseInt(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) return value;
  double number = 0;
  auto [dend, derror] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (derror == std::errc() && dend == text.data() + text.size() && std::isfinite(number) &&
      number >= static_cast<double>(INT32_MIN) && number <= static_cast<double>(INT32_MAX)) {
    return static_cast<int>(number);
  }
  return 0;
}

}  // namespace

bool LegacySDKProxy::IsDebug() { return gIsDebug.load(); }
void LegacySDKProxy::SetIsDebug(bool debug) { gIsDebug.store(debug); }

void LegacySDKProxy::LogException(std::exception_ptr error) noexcept {
  if (!error) return;
  try {
    platform::firebase::Crashlytics::Instance().RecordException(error);
  } catch (...) {
    // reporting must never fail the caller
  }
}

void LegacySDKProxy::LogException(const std::exception& error) noexcept {
  try {
    platform::firebase::Crashlytics::Instance().RecordException(error);
  } catch (...) {
  }
}

void LegacySDKProxy::LogException(std::string_view message) noexcept {
  try {
    LogException(std::runtime_error(std::string(message)));
  } catch (...) {
  }
}

void LegacySDKProxy::CrashSetCustomKeys(std::string_view key, std::string_view value) {
  if (key.empty() || value.empty()) return;
  platform::firebase::Crashlytics::Instance().SetCustomKey(key, value);
}

int LegacySDKProxy::GetRemoteInt(std::string_view key, int defaultValue) {
  auto found = Lookup(key);
  if (!found) return defaultValue;
  return *found ? ParseInt(**found) : 0;
}

std::string LegacySDKProxy::GetRemoteString(std::string_view key, std::string_view defaultValue) {
  auto found = Lookup(key);
  if (!found) return std::string(defaultValue);
  return found->value_or(std::string());
}

void LegacySDKProxy::SetRemoteValues(std::optional<std::map<std::string, std::string>> values) {
  auto& remote = platform::firebase::RemoteConfig::Instance();
  if (!values) {
    gRemoteInstalled.store(false);
    remote.Reset();
    return;
  }
  remote.SetActiveEntries(platform::firebase::RemoteConfig::Entries(values->begin(), values->end()));
  gRemoteInstalled.store(true);
}

void LegacySDKProxy::Apply(const Settings& settings) {
  SetIsDebug(settings.debug);
  if (!settings.remoteConfigSource.empty()) InstallRemoteConfig(settings.remoteConfigSource);
}

void LegacySDKProxy::InstallRemoteConfig(std::string source) {
  platform::firebase::RemoteConfig::Instance().SetSource(std::move(source));
  gRemoteInstalled.store(true);
}

void LegacySDKProxy::SetRemoteDefaults(std::map<std::string, std::string> defaults) {
  platform::firebase::RemoteConfig::Instance().SetDefaults(
      platform::firebase::RemoteConfig::Entries(defaults.begin(), defaults.end()));
}

bool LegacySDKProxy::HasRemoteConfig() { return gRemoteInstalled.load(); }

void LegacySDKProxy::FetchRemoteConfig() {
  if (!gRemoteInstalled.load()) return;
  auto& remote = platform::firebase::RemoteConfig::Instance();
  const std::string source = remote.Source();
  remote.FetchAndActivate([source](bool success, const std::string& error) {
    if (success) {
      Log::I("activated " + std::to_string(platform::firebase::RemoteConfig::Instance().ActiveEntries().size()) +
                 " values from " + source, "RemoteConfig");
    } else {
      Log::E("fetch from " + source + " failed: " + error, "RemoteConfig");
    }
    try {
      Callbacks::Remote::OnRemoteFetchComplete.Invoke(success);
    } catch (const std::exception& e) {
      Log::E(std::string("fetch-complete handler: ") + e.what(), "RemoteConfig");
      LogException(e);
    }
  });
}

std::string LegacySDKProxy::Device::Language() { return engine::DeviceInfo::Instance().LocaleCode(); }

std::string LegacySDKProxy::Device::Brand() { return engine::DeviceInfo::Instance().DeviceName(); }

std::string LegacySDKProxy::Device::Model() { return engine::DeviceInfo::Instance().DeviceModel(); }

std::string LegacySDKProxy::Device::CountryCode() { return engine::DeviceInfo::Instance().Country(); }

namespace {

struct UserProperties {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> reported;
};

UserProperties& Properties() {
  static UserProperties properties;
  return properties;
}

void ReportUserProperty(std::string key, int value) {
  std::lock_guard lock(Properties().mutex);
  Properties().reported.emplace_back(std::move(key), std::to_string(value));
}

std::atomic<int> gRatingRequests{0};

}  // namespace

void LegacySDKProxy::ShowRating() {
  gRatingRequests.fetch_add(1);
  Log::I("ShowRating", "sdk");
}

int LegacySDKProxy::RatingRequests() { return gRatingRequests.load(); }

void LegacySDKProxy::SetUserBLevel(int level) { ReportUserProperty("b_level", level); }

void LegacySDKProxy::SetUserBPlay(int play) { ReportUserProperty("b_play", play); }

std::vector<std::pair<std::string, std::string>> LegacySDKProxy::ReportedUserProperties() {
  std::lock_guard lock(Properties().mutex);
  return Properties().reported;
}

namespace {

struct AppSpecFacts {
  std::mutex mutex;
  std::string productName = "Spot It";
  std::string supportEmail;
};

AppSpecFacts& AppFacts() {
  static AppSpecFacts facts;
  return facts;
}

}  // namespace

std::string LegacySDKProxy::ProductName() {
  std::lock_guard lock(AppFacts().mutex);
  return AppFacts().productName;
}

std::string LegacySDKProxy::SupportEmail() {
  std::lock_guard lock(AppFacts().mutex);
  return AppFacts().supportEmail;
}

void LegacySDKProxy::SetAppSpec(std::string productName, std::string supportEmail) {
  std::lock_guard lock(AppFacts().mutex);
  AppFacts().productName = std::move(productName);
  AppFacts().supportEmail = std::move(supportEmail);
}

// No account device record exists on a desktop: the engine's identifier stands for it.
std::string LegacySDKProxy::DeviceId() { return engine::DeviceInfo::Instance().UniqueDeviceId(); }

std::string LegacySDKProxy::UID() {
  auto user = platform::firebase::FirebaseAuth::Instance().CurrentUser();
  return user ? user->userId : std::string();
}

namespace {
// A release build, no remote table, the built-in app facts, no fetch listeners.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  LegacySDKProxy::SetIsDebug(false);
  LegacySDKProxy::SetRemoteValues(std::nullopt);
  LegacySDKProxy::SetAppSpec(AppSpecFacts{}.productName, {});
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Clear();
  gRatingRequests.store(0);
  std::lock_guard lock(Properties().mutex);
  Properties().reported.clear();
});
}  // namespace

}  // namespace mavo::sdk::framework
