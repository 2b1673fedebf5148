#include "framework/core/remoteconfig/FirebaseRemoteConfigGetter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigSpec.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/startup/RevaRuv.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Firebase";

std::optional<bool> ParseBool(std::string_view text) {
  for (std::string_view yes : {"1", "true", "t", "yes", "y", "on"}) {
    if (text == yes) return true;
  }
  for (std::string_view no : {"0", "false", "f", "no", "n", "off", ""}) {
    if (text == no) return false;
  }
  return std::nullopt;
}

std::optional<double> ParseDouble(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseLong(std::string_view text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) return value;
  // A whole number written as a real one ("10.0") still reads.
  auto real = ParseDouble(text);
  if (real && *real >= static_cast<double>(std::numeric_limits<int64_t>::min()) &&
      *real <= static_cast<double>(std::numeric_limits<int64_t>::max())) {
    return static_cast<int64_t>(*real);
  }
  return std::nullopt;
}

// The framework's specification, or the generated one found by name before the core exists.
std::shared_ptr<const AppSpec> CurrentSpec() {
  if (RevaRuv* reva = RevaRuv::Instance()) return reva->GetAppSpec();
  static const std::shared_ptr<const AppSpec> generated =
      SpecFactoryRegistry::CreateByName(MavoSpecFactory::TypeName, MavoSpecFactory::Flavors::main);
  return generated;
}

std::string ConvertKey(std::string_view name) {
  auto appSpec = CurrentSpec();
  return appSpec ? appSpec->RemoteConfigSpec().Key(name) : std::string(name);
}

template <class T>
bool TryDefault(const std::string& key, T& value) {
  auto appSpec = CurrentSpec();
  if (appSpec) return appSpec->RemoteConfigSpec().TryGetDefaultValue(key, value);
  return RemoteConfigSpec::TryGetRuntimeValue(key, value);
}

}  // namespace

const char* RemoteConfigLastFetchStatusName(RemoteConfigLastFetchStatus status) {
  switch (status) {
    case RemoteConfigLastFetchStatus::Success: return "Success";
    case RemoteConfigLastFetchStatus::Failure: return "Failure";
    case RemoteConfigLastFetchStatus::Pending: return "Pending";
  }
  return "Failure";
}

std::shared_ptr<const FirebaseRemoteConfigGetter> FirebaseRemoteConfigGetter::Inactive() {
  return std::shared_ptr<const FirebaseRemoteConfigGetter>(new FirebaseRemoteConfigGetter());
}

std::shared_ptr<const FirebaseRemoteConfigGetter> FirebaseRemoteConfigGetter::Failure() {
  auto* getter = new FirebaseRemoteConfigGetter();
  getter->_isActive = true;
  return std::shared_ptr<const FirebaseRemoteConfigGetter>(getter);
}

std::shared_ptr<const FirebaseRemoteConfigGetter> FirebaseRemoteConfigGetter::Create(
    platform::firebase::RemoteConfig& config) {
  try {
    std::shared_ptr<FirebaseRemoteConfigGetter> getter(new FirebaseRemoteConfigGetter());
    getter->_config = &config;
    const auto info = config.Info();
    using Status = platform::firebase::RemoteConfig::LastFetchStatus;
    using Reason = platform::firebase::RemoteConfig::FetchFailureReason;
    getter->_lastFetchTime = info.fetchTimeMs.value_or(0);
    getter->_lastFetchStatus = info.lastFetchStatus == Status::Success   ? RemoteConfigLastFetchStatus::Success
                               : info.lastFetchStatus == Status::Failure ? RemoteConfigLastFetchStatus::Failure
                                                                         : RemoteConfigLastFetchStatus::Pending;
    if (info.failureReason) {
      getter->_failureReason = *info.failureReason == Reason::Throttled ? RemoteConfigFetchFailureReason::Throttled
                               : *info.failureReason == Reason::Error   ? RemoteConfigFetchFailureReason::Error
                                                                        : RemoteConfigFetchFailureReason::Invalid;
    }
    getter->_isActive = true;
    Log::D("RemoteConfig UpdateInfo Success! " + std::to_string(*getter->_lastFetchTime) + " " +
           RemoteConfigLastFetchStatusName(getter->_lastFetchStatus) + " " +
           (getter->_failureReason ? std::to_string(static_cast<int>(*getter->_failureReason)) : std::string()) + " ");
    return getter;
  } catch (...) {
    RevaRuv::CrashCaptured(CrashRecord::Firebase(std::current_exception(), "Failed to update RemoteConfig Info: " +
                                                                                MavoFoundation::MessageOf(std::current_exception())));
    return Failure();
  }
}

std::optional<std::string> FirebaseRemoteConfigGetter::Raw(const std::string& key) const {
  if (!_config) return std::nullopt;
  return _config->GetValue(key);
}

bool FirebaseRemoteConfigGetter::GetBool(std::string_view name) const {
  const std::string key = ConvertKey(name);
  if (auto raw = Raw(key)) {
    if (auto value = ParseBool(*raw)) return *value;
    Log::W("Failed to get bool value: " + key, kTag);
  }
  bool value = false;
  return TryDefault(key, value) ? value : false;
}

std::string FirebaseRemoteConfigGetter::GetString(std::string_view name) const {
  const std::string key = ConvertKey(name);
  if (auto raw = Raw(key)) return *raw;
  std::string value;
  if (TryDefault(key, value)) return value;
  // A default of another type still has a text form, as the in-app defaults would give it.
  auto appSpec = CurrentSpec();
  std::optional<ObjectValue> any = RemoteConfigSpec::GetRuntimeDefaultValue(key);
  if (!any && appSpec) {
    auto it = appSpec->RemoteConfigSpec().DefaultValues().find(key);
    if (it != appSpec->RemoteConfigSpec().DefaultValues().end()) any = it->second;
  }
  if (any) {
    int64_t whole = 0;
    double real = 0;
    bool flag = false;
    if (RemoteConfigSpec::As(*any, whole)) return std::to_string(whole);
    if (RemoteConfigSpec::As(*any, flag)) return flag ? "true" : "false";
    if (RemoteConfigSpec::As(*any, real)) return std::to_string(real);
  }
  return "";
}

double FirebaseRemoteConfigGetter::GetDouble(std::string_view name) const {
  const std::string key = ConvertKey(name);
  if (auto raw = Raw(key)) {
    if (auto value = ParseDouble(*raw)) return *value;
    Log::W("Failed to get double value: " + key, kTag);
  }
  double value = 0;
  if (TryDefault(key, value)) return value;
  int64_t whole = 0;
  return TryDefault(key, whole) ? static_cast<double>(whole) : 0.0;
}

int64_t FirebaseRemoteConfigGetter::GetLong(std::string_view name) const {
  const std::string key = ConvertKey(name);
  if (auto raw = Raw(key)) {
    if (auto value = ParseLong(*raw)) return *value;
    Log::W("Failed to get long value: " + key, kTag);
  }
  int64_t value = 0;
  return TryDefault(key, value) ? value : 0;
}

int32_t FirebaseRemoteConfigGetter::GetInt(std::string_view name) const {
  const int64_t value = GetLong(name);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    Log::W("Failed to convert long to int: " + std::string(name), "RemoteConfig");
    return 0;
  }
  return static_cast<int32_t>(value);
}

}  // namespace mavo::sdk::framework
