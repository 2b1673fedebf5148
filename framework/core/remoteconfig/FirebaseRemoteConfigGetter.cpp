/*
 * Reads typed remote values for one published state and falls back step by step when a read yields
 * nothing. The factories fix the fetch information (time, status, failure reason) when the object
 * is made, while values are looked up through the held instance at each call. A typed read
 * converts the name, asks the instance through Raw, then the defaults through TryDefault, and ends
 * in false, 0 or an empty text. Conversion errors derived from std::exception are logged and
 * treated as a missing value. The instance is held by plain pointer, so it must outlive the
 * snapshots made from it.
 */
#include "framework/core/remoteconfig/FirebaseRemoteConfigGetter.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include "engine/core/Engine.h"

#include "framework/core/appspec/RemoteConfigSpec.h"
#include "framework/core/log/Log.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Firebase";

// The framework's app description, or the generated one found by name before the core exists.
// Uncounted, for the hot read: the published core keeps its description.
const std::shared_ptr<const AppSpec>& CurrentSpecRef() {
  if (RevaRuvCore* reva = RevaRuvCore::Instance()) return reva->GetAppSpec();
  // Made at the first call that finds no core and then reused, a null result included, so callers
  // check the pointer before reading through it.
  static const std::shared_ptr<const AppSpec> generated =
      SpecFactoryRegistry::CreateByName(MavoSpecFactory::TypeName, MavoSpecFactory::Flavors::main);
  return generated;
}

// The copy counts as an owner: a caller that keeps it can go on reading even if the core lets go
// of its description meanwhile.
std::shared_ptr<const AppSpec> CurrentSpec() { return CurrentSpecRef(); }

}  // namespace

std::string FirebaseRemoteConfigGetter::ConvertKey(std::string_view name) {
  // Without a description there is no table, and the name itself is the key.
  auto appSpec = CurrentSpec();
  return appSpec ? appSpec->RemoteConfigSpec().Key(name) : std::string(name);
}

namespace {

// The runtime default, then the app description's; a lookup that throws is logged as `type`'s.
template <class T>
bool TryDefault(const std::string& key, T& value, const char* type) {
  try {
    auto appSpec = CurrentSpec();
    // With a description its answer is final, a false included; the runtime table is asked
    // directly when there is none.
    if (appSpec) return appSpec->RemoteConfigSpec().TryGetDefaultValue(key, value);
    return RemoteConfigSpec::TryGetRuntimeValue(key, value);
  } catch (const std::exception&) {
    Log::W(std::string("Failed to get ") + type + " value from default values: " + key, kTag);
    return false;
  }
}

}  // namespace

const char* RemoteConfigLastFetchStatusName(RemoteConfigLastFetchStatus status) {
  switch (status) {
    case RemoteConfigLastFetchStatus::Success: return "Success";
    case RemoteConfigLastFetchStatus::Failure: return "Failure";
    case RemoteConfigLastFetchStatus::Pending: return "Pending";
  }
  // Reached by a number cast to the enum that matches no enumerator; such a status is named as a
  // failure.
  return "Failure";
}

std::shared_ptr<const FirebaseRemoteConfigGetter> FirebaseRemoteConfigGetter::Inactive() {
  // The constructor is private, so std::make_shared could not call it. The instance pointer stays
  // null here, which sends reads to the defaults.
  return std::shared_ptr<const FirebaseRemoteConfigGetter>(new FirebaseRemoteConfigGetter());
}

std::shared_ptr<const FirebaseRemoteConfigGetter> FirebaseRemoteConfigGetter::Failure() {
  auto* getter = new FirebaseRemoteConfigGetter();
  // Active although nothing was read, so code waiting for an active snapshot goes on; the instance
  // pointer stays null as in Inactive().
  getter->_isActive = true;
  return std::shared_ptr<const FirebaseRemoteConfigGetter>(getter);
}

std::shared_ptr<const FirebaseRemoteConfigGetter> FirebaseRemoteConfigGetter::Create(
    platform::firebase::RemoteConfig& config) {
  try {
    // Owned before UpdateInfo runs, so an exception there frees the half-filled object. It is
    // non-const here because UpdateInfo writes fields, and it becomes const on return.
    std::shared_ptr<FirebaseRemoteConfigGetter> getter(new FirebaseRemoteConfigGetter());
    getter->_config = &config;
    getter->UpdateInfo();
    return getter;
  } catch (...) {
    RevaRuvCore::CrashCaptured(CrashRecord::Firebase(std::current_exception(), "Failed to update RemoteConfig Info: " +
                                                                                MavoFoundation::MessageOf(std::current_exception())));
    return Failure();
  }
}

void FirebaseRemoteConfigGetter::UpdateInfo() {
  // A snapshot is made once: an active one keeps what it saw.
  if (_isActive) return;
  {
    auto* getter = this;
    auto& config = *_config;
    const auto info = config.Info();
    using Status = platform::firebase::RemoteConfig::LastFetchStatus;
    using Reason = platform::firebase::RemoteConfig::FetchFailureReason;
    try {
      // A missing time is stored as 0, the Unix epoch; an empty optional is left for a time that
      // could not be read.
      getter->_lastFetchTime = info.fetchTimeMs.value_or(0);
    } catch (...) {
      Log::W("[IGNORE] Failed to get RemoteConfig Info.LastFetchTime", kTag);
      getter->_lastFetchTime.reset();
    }
    // Whatever is neither Success nor Failure counts as Pending.
    getter->_lastFetchStatus = info.lastFetchStatus == Status::Success   ? RemoteConfigLastFetchStatus::Success
                               : info.lastFetchStatus == Status::Failure ? RemoteConfigLastFetchStatus::Failure
                                                                         : RemoteConfigLastFetchStatus::Pending;
    if (info.failureReason) {
      getter->_failureReason = *info.failureReason == Reason::Throttled ? RemoteConfigFetchFailureReason::Throttled
                               : *info.failureReason == Reason::Error   ? RemoteConfigFetchFailureReason::Error
                                                                        : RemoteConfigFetchFailureReason::Invalid;
    }
    // The end time is taken over for a throttled fetch alone; with another reason, or none,
    // ThrottledEndTime() stays empty.
    if (getter->_failureReason == RemoteConfigFetchFailureReason::Throttled) {
      getter->_throttledEndTime = info.throttledEndTimeMs;
    }
    // Set after the fields above are filled; from here on the check at the top makes another call
    // do nothing.
    getter->_isActive = true;
    Log::D("RemoteConfig UpdateInfo Success! " +
               (getter->_lastFetchTime ? std::to_string(*getter->_lastFetchTime) : std::string()) + " " +
               RemoteConfigLastFetchStatusName(getter->_lastFetchStatus) + " " +
               (getter->_failureReason ? std::to_string(static_cast<int>(*getter->_failureReason)) : std::string()) +
               " " + (getter->_throttledEndTime ? std::to_string(*getter->_throttledEndTime) : std::string()),
           kTag);
  }
}

std::optional<platform::firebase::RemoteConfig::ConfigValue> FirebaseRemoteConfigGetter::Raw(
    const std::string& key) const {
  // The placeholder snapshots have no instance and stop here.
  if (!_config) return std::nullopt;
  auto value = _config->GetConfigValue(key);
  // A key no one holds goes on to the runtime and app-description defaults.
  if (value.source == platform::firebase::RemoteConfig::ValueSource::Static) return std::nullopt;
  return value;
}

bool FirebaseRemoteConfigGetter::GetBool(std::string_view name) const {
  const std::string key = ConvertKey(name);
  if (auto raw = Raw(key)) {
    try {
      // A conversion that throws does not end the read: the code below then tries the defaults, as
      // if the instance held nothing.
      return raw->BooleanValue();
    } catch (const std::exception&) {
      Log::W("Failed to get bool value: " + key, kTag);
    }
  }
  bool value = false;
  // False stands both for a stored false and for a key found nowhere; a caller cannot tell them
  // apart.
  return TryDefault(key, value, "bool") ? value : false;
}

std::string FirebaseRemoteConfigGetter::GetString(std::string_view name) const {
  if (_config) {
    // The common read, a key with a value: one lookup and one copy of the text.
    const AppSpec* appSpec = CurrentSpecRef().get();
    // A view avoids building a key string on this path. The description is borrowed without being
    // counted, so neither pointer nor view may be kept beyond the call.
    const std::string_view key = appSpec ? appSpec->RemoteConfigSpec().KeyView(name) : name;
    if (std::optional<std::string> text = _config->TextOf(key)) return std::move(*text);
  }
  // The slower road starts over with an owned key, which the log lines and the default tables
  // need.
  const std::string key = ConvertKey(name);
  if (auto raw = Raw(key)) {
    try {
      return raw->StringValue();
    } catch (const std::exception&) {
      Log::W("Failed to get string value: " + key, kTag);
    }
  }
  std::string value;
  if (TryDefault(key, value, "string")) return value;
  // A default of another type still has a text form, as the in-app defaults would give it.
  auto appSpec = CurrentSpec();
  // The runtime default wins over the description's, the same order as in TryDefault.
  std::optional<ObjectValue> any = RemoteConfigSpec::GetRuntimeDefaultValue(key);
  if (!any && appSpec) {
    auto it = appSpec->RemoteConfigSpec().DefaultValues().find(key);
    if (it != appSpec->RemoteConfigSpec().DefaultValues().end()) any = it->second;
  }
  if (any) {
    int64_t whole = 0;
    double real = 0;
    bool flag = false;
    // Whole numbers are asked for first, so an integer default such as 5 is written "5" and not
    // with decimals.
    if (RemoteConfigSpec::As(*any, whole)) return std::to_string(whole);
    if (RemoteConfigSpec::As(*any, flag)) return flag ? "true" : "false";
    if (RemoteConfigSpec::As(*any, real)) return std::to_string(real);
  }
  return "";
}

double FirebaseRemoteConfigGetter::GetDouble(std::string_view name) const {
  const std::string key = ConvertKey(name);
  if (auto raw = Raw(key)) {
    try {
      return raw->DoubleValue();
    } catch (const std::exception&) {
      Log::W("Failed to get double value: " + key, kTag);
    }
  }
  double value = 0;
  if (TryDefault(key, value, "double")) return value;
  // A default written as an integer, say 3, is still a valid answer and becomes 3.0; this second
  // lookup runs when the one for a double found nothing.
  int64_t whole = 0;
  return TryDefault(key, whole, "double") ? static_cast<double>(whole) : 0.0;
}

int64_t FirebaseRemoteConfigGetter::GetLong(std::string_view name) const {
  const std::string key = ConvertKey(name);
  if (auto raw = Raw(key)) {
    try {
      return raw->LongValue();
    } catch (const std::exception&) {
      Log::W("Failed to get long value: " + key, kTag);
    }
  }
  int64_t value = 0;
  return TryDefault(key, value, "long") ? value : 0;
}

int32_t FirebaseRemoteConfigGetter::GetInt(std::string_view name) const {
  const int64_t value = GetLong(name);
  // A value outside the 32-bit range gives 0 rather than wrapped bits: 3000000000 would otherwise
  // turn into -1294967296. Both limits themselves pass.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    Log::W("Failed to convert long to int: " + std::string(name), "RemoteConfig");
    return 0;
  }
  return static_cast<int32_t>(value);
}

std::map<std::string, std::string> FirebaseRemoteConfigGetter::AllData() const {
  std::map<std::string, std::string> data;
  if (!_config) return data;
  using Source = platform::firebase::RemoteConfig::ValueSource;
  for (const auto& [key, value] : _config->AllValues()) {
    const char* source = value.source == Source::Static ? "Static" : value.source == Source::Remote ? "Remote" : "Default";
    // The source is part of the key, as in "name [Remote]". The two entries added below have no
    // such suffix, so they cannot overwrite a value.
    data[key + " [" + source + "]"] = value.text;
  }
  // The fetch time as the invariant culture writes a date: "12/28/2026 02:30:00", local time.
  const auto& clock = engine::Engine::Current().GetClock();
  // A missing fetch time is shown as the epoch, 01/01/1970 00:00:00 at a zero offset.
  const auto civil = engine::Clock::ToCivil(engine::Clock::TimePoint(std::chrono::milliseconds(_lastFetchTime.value_or(0))),
                                            clock.LocalOffset());
  // The text takes 19 characters and a terminator for a four-digit year; snprintf cuts anything
  // longer than the buffer.
  char when[32];
  std::snprintf(when, sizeof when, "%02d/%02d/%04d %02d:%02d:%02d", civil.month, civil.day, civil.year, civil.hour,
                civil.minute, civil.second);
  data["last_fetch_remote_config_time"] = when;
  data["last_fetch_remote_config_status"] = RemoteConfigLastFetchStatusName(_lastFetchStatus);
  return data;
}

std::vector<RemoteConfigValueRecord> FirebaseRemoteConfigGetter::AllValueRecords() const {
  std::vector<RemoteConfigValueRecord> records;
  if (!_config) return records;
  for (const auto& [key, value] : _config->AllValues()) {
    // Static is folded into Default here, whereas AllData names it separately.
    records.push_back({key, value.text,
                       value.source == platform::firebase::RemoteConfig::ValueSource::Remote
                           ? RemoteConfigValueSource::Remote
                           : RemoteConfigValueSource::Default});
  }
  return records;
}

}  // namespace mavo::sdk::framework
