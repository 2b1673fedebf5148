/*
 * Plays an attribution SDK locally: calls become records instead of network traffic, and its
 * answers follow scripted state. Device settings registered at static initialization fill in that
 * script: failures, empty ids, callback texts and latency. InitSDK stores the receiver, the first
 * successful StartSDK schedules the callbacks, and an id can be read from then on. Reset puts the
 * state back and cancels callbacks that are still waiting, through a generation number they
 * compare before running.
 */
#include "platform/appsflyer/AppsFlyerSdk.h"

#include <charconv>
#include <chrono>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"

namespace platform::appsflyer {
namespace {

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { AppsFlyerSdk::Instance().Reset(); });

// The whole text must be one number that fits an int: "3" passes, while "", "3x", "-1" and an
// overflowing value are refused and leave the setting unchanged.
engine::DeviceSettings::Key Count(std::string_view name, void (AppsFlyerSdk::*set)(int)) {
  return {name, [set](std::string_view value, std::string& why) {
            int n = -1;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n < 0) {
              why = "expected a count, at least 0";
              return false;
            }
            (AppsFlyerSdk::Instance().*set)(n);
            return true;
          }};
}

// "organic", or a JSON object given as the SDK would deliver it.
engine::DeviceSettings::Key Callback(std::string_view name, bool organicAllowed,
                                     void (AppsFlyerSdk::*set)(std::optional<std::string>)) {
  return {name, [=](std::string_view value, std::string& why) {
            if (organicAllowed && value == "organic") {
              (AppsFlyerSdk::Instance().*set)(std::string(AppsFlyerSdk::kOrganicConversion));
              return true;
            }
            // Parsing only checks the text. The original string is what gets stored, so the
            // receiver sees it exactly as given.
            const auto parsed = engine::ParsePlainJsonOrDiscarded(value);
            if (parsed.is_discarded() || !parsed.is_object()) {
              why = organicAllowed ? "expected organic or a JSON object" : "expected a JSON object";
              return false;
            }
            (AppsFlyerSdk::Instance().*set)(std::string(value));
            return true;
          }};
}

// Latency is given in seconds and kept in whole milliseconds, the rest cut off: 0.25 becomes 250.
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "af", {
              Callback("conversion", true, &AppsFlyerSdk::SetConversionData),
              Callback("open", false, &AppsFlyerSdk::SetAppOpenAttribution),
              engine::DeviceSettings::Seconds(
                  "latency",
                  [](double s) { AppsFlyerSdk::Instance().SetCallbackLatencyMs(static_cast<int64_t>(s * 1000)); }),
              Count("start-fail", &AppsFlyerSdk::FailNextStarts),
              Count("empty-id", &AppsFlyerSdk::AnswerEmptyIds),
          });

// The generation is a copy from scheduling time, while the pointer reads the live counter after
// the wait. If a reset raised it from 4 to 5 meanwhile, the callback is dropped.
engine::Task<void> DeliverAfter(int64_t latencyMs, std::uint64_t generation, const std::uint64_t* current,
                                std::function<void()> deliver) {
  if (latencyMs > 0) co_await engine::DelayMs(latencyMs);
  if (generation == *current) deliver();
}

std::string MakeId() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The random part runs from 1000000000000000000 to 9999999999999999999, so it has 19 digits
  // without padding and still fits 64 unsigned bits.
  return std::to_string(now) + "-" + std::to_string(random() % 9000000000000000000ull + 1000000000000000000ull);
}

}  // namespace

AppsFlyerSdk& AppsFlyerSdk::Instance() {
  static AppsFlyerSdk instance;
  return instance;
}

void AppsFlyerSdk::Record(SdkCall call) {
  nlohmann::json record{{"kind", call.kind}};
  if (!call.name.empty()) record["name"] = call.name;
  if (!call.parameters.empty()) record["params"] = call.parameters;
  // The file record must be built before the call is moved into the deque, which drops its oldest
  // entries past the limit.
  _file.Append(std::move(record));
  _calls.push_back(std::move(call));
  while (_calls.size() > kMaxCallsInMemory) _calls.pop_front();
}

void AppsFlyerSdk::SetIsDebug(bool on) { Record({"debug", on ? "true" : "false", {}}); }

void AppsFlyerSdk::InitSDK(std::string_view devKey, std::string_view appId, IConversionListener* receiver) {
  _devKey = std::string(devKey);
  _appId = std::string(appId);
  _receiver = receiver;
  Record({"init", _appId, {{"dev_key", _devKey.empty() ? "none" : "given"}}});
}

void AppsFlyerSdk::SetAdditionalData(const std::map<std::string, std::string>& data) {
  Record({"additional_data", {}, data});
}

void AppsFlyerSdk::SetCustomerUserId(std::string_view id) { Record({"customer_user_id", std::string(id), {}}); }

void AppsFlyerSdk::StartSDK() {
  // Scripted failures come before the init check, so they are used up even without an init. With a
  // count of 2, two calls throw and the third goes on.
  if (_startFailures > 0) {
    --_startFailures;
    Record({"start", "failed", {}});
    throw std::runtime_error("start failed: no network");
  }
  // Any one of the three values shows that an init took place. This throw leaves no record, unlike
  // a scripted failure.
  if (_appId.empty() && _devKey.empty() && !_receiver) throw std::runtime_error("start before init");
  const bool first = !_started;
  _started = true;
  Record({"start", "ok", {}});
  if (first) DeliverCallbacks();
}

void AppsFlyerSdk::DeliverCallbacks() {
  // Something must be set at the start for a delivery to be scheduled, but the texts and receiver
  // are read only when it runs.
  if (!_conversion && !_appOpen) return;
  engine::Forget(DeliverAfter(_latencyMs, _generation, &_generation, [this] {
    if (!_receiver) return;
    if (_conversion) _receiver->OnConversionDataSuccess(*_conversion);
    // The receiver is tested again because the conversion callback may have made it take itself
    // off.
    if (_receiver && _appOpen) _receiver->OnAppOpenAttribution(*_appOpen);
  }));
}

std::string AppsFlyerSdk::GetAppsFlyerId() {
  // A scripted empty answer is used up even before a start. The id is made at the first read that
  // gets past both checks, then kept until a reset.
  std::string id;
  if (_emptyIds > 0) {
    --_emptyIds;
  } else if (_started) {
    if (_id.empty()) _id = MakeId();
    id = _id;
  }
  Record({"get_id", id.empty() ? "empty" : "ok", {}});
  return id;
}

void AppsFlyerSdk::SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
  Record({"event", std::string(name), parameters});
}

void AppsFlyerSdk::LogAdRevenue(const AdRevenueData& data, const std::map<std::string, std::string>& parameters) {
  // The fixed keys are written last, so they replace a caller's parameters of the same name.
  auto all = parameters;
  all["monetization_network"] = data.monetizationNetwork;
  all["mediation_network"] = std::to_string(static_cast<int>(data.mediationNetwork));
  all["currency"] = data.currencyIso4217Code;
  // JSON output keeps small amounts exact: 0.0000004 would become "0.000000" with std::to_string.
  all["revenue"] = nlohmann::json(data.eventRevenue).dump();
  Record({"ad_revenue", data.monetizationNetwork, std::move(all)});
}

void AppsFlyerSdk::SetConsentData(const ConsentRecord& consent) {
  auto text = [](const std::optional<bool>& v) { return v ? (*v ? "true" : "false") : "unset"; };
  Record({"consent",
          {},
          {{"gdpr", text(consent.isUserSubjectToGDPR)},
           {"data_usage", text(consent.hasConsentForDataUsage)},
           {"ads_personalization", text(consent.hasConsentForAdsPersonalization)},
           {"ad_storage", text(consent.hasConsentForAdStorage)}}});
}

void AppsFlyerSdk::UpdateServerUninstallToken(std::string_view token) {
  // The token is the device's messaging address: only that one was given is recorded.
  Record({"uninstall_token", token.empty() ? "empty" : "given", {}});
}

std::map<std::string, std::string> AppsFlyerSdk::CallbackStringToDictionary(std::string_view text) const {
  const auto parsed = engine::ParsePlainJsonOrDiscarded(text);
  if (parsed.is_discarded() || !parsed.is_object()) throw std::invalid_argument("not a JSON object");
  std::map<std::string, std::string> out;
  // Strings lose their quotes and other values keep their JSON text: {"a":"x","b":true,"c":[1]}
  // gives x, true and [1].
  for (const auto& [key, value] : parsed.items()) out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  return out;
}

void AppsFlyerSdk::Reset() {
  ++_generation;
  _devKey.clear();
  _appId.clear();
  _receiver = nullptr;
  _started = false;
  _startFailures = 0;
  _emptyIds = 0;
  _id.clear();
  _conversion.reset();
  _appOpen.reset();
  // Repeats the member's initial value in the header, so the two must change together.
  _latencyMs = 1500;
  _calls.clear();
}

}  // namespace platform::appsflyer
