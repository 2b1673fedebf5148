#pragma once
// Service header.
// The attribution SDK on the desktop. Every call is appended to "analytics/appsflyer.jsonl" in the
// data folder and kept in memory (bounded); the developer key is never written, only whether one
// was given. Scriptable: the next starts can fail, the next id reads can answer empty, and a
// successful start delivers the install's conversion data (and, when set, an app-open
// attribution) to the callback receiver after a latency on the engine's unscaled frame clock
// ("--device af-conversion=organic|JSON", "af-open=JSON", "af-latency=S", "af-start-fail=N",
// "af-empty-id=N").
// Main thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/analytics/AnalyticsSinkFile.h"

namespace platform::appsflyer {

// What the SDK calls back on the receiver given to Init.
class IConversionListener {
 public:
  virtual ~IConversionListener() = default;
  virtual void OnConversionDataSuccess(const std::string& text) = 0;
  virtual void OnConversionDataFail(const std::string& error) = 0;
  virtual void OnAppOpenAttribution(const std::string& text) = 0;
  virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
};

// The SDK's mediation-network codes for ad revenue.
enum class MediationNetwork { GoogleAdMob = 1, IronSource = 2, ApplovinMax = 3, Custom = 13 };

struct AdRevenueData {
  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::Custom;
  std::string currencyIso4217Code;
  double eventRevenue = 0;
};

// Unset: the SDK keeps its own default.
struct ConsentRecord {
  std::optional<bool> isUserSubjectToGDPR;
  std::optional<bool> hasConsentForDataUsage;
  std::optional<bool> hasConsentForAdsPersonalization;
  std::optional<bool> hasConsentForAdStorage;
};

struct SdkCall {
  std::string kind;  // "debug", "init", "additional_data", "customer_user_id", "start", "get_id", "event",
                     // "ad_revenue", "consent", "uninstall_token"
  std::string name;
  std::map<std::string, std::string> parameters;
};

class AppsFlyerSdk {
 public:
  static constexpr std::size_t kMaxCallsInMemory = 2048;
  static constexpr const char* kOrganicConversion = R"({"af_status":"Organic","is_first_launch":true})";

  static AppsFlyerSdk& Instance();

  void SetIsDebug(bool on);
  void InitSDK(std::string_view devKey, std::string_view appId, IConversionListener* receiver);
  // A receiver going away takes itself off, so no callback reaches it later.
  void ForgetReceiver(const IConversionListener* receiver) {
    if (_receiver == receiver) _receiver = nullptr;
  }
  void SetAdditionalData(const std::map<std::string, std::string>& data);
  void SetCustomerUserId(std::string_view id);
  // Throws std::runtime_error while scripted failures remain, or before InitSDK.
  void StartSDK();
  // Empty while scripted empty answers remain or before a start; then one id for the run.
  std::string GetAppsFlyerId();
  void SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters);
  void LogAdRevenue(const AdRevenueData& data, const std::map<std::string, std::string>& parameters);
  void SetConsentData(const ConsentRecord& consent);
  void UpdateServerUninstallToken(std::string_view token);
  // A callback's JSON object text as a flat map of texts; throws std::invalid_argument when it is not one.
  std::map<std::string, std::string> CallbackStringToDictionary(std::string_view text) const;

  // Controls (tests and --device).
  void FailNextStarts(int count) { _startFailures = count; }
  void AnswerEmptyIds(int count) { _emptyIds = count; }
  // The conversion-data text a start delivers; none: nothing is delivered.
  void SetConversionData(std::optional<std::string> text) { _conversion = std::move(text); }
  void SetAppOpenAttribution(std::optional<std::string> text) { _appOpen = std::move(text); }
  void SetCallbackLatencyMs(int64_t milliseconds) { _latencyMs = milliseconds; }
  bool Started() const { return _started; }
  const std::string& DevKey() const { return _devKey; }
  const std::deque<SdkCall>& Calls() const { return _calls; }
  void Reset();

 private:
  void Record(SdkCall call);
  void DeliverCallbacks();

  std::string _devKey;
  std::string _appId;
  IConversionListener* _receiver = nullptr;
  bool _started = false;
  int _startFailures = 0;
  int _emptyIds = 0;
  std::string _id;
  std::optional<std::string> _conversion;
  std::optional<std::string> _appOpen;
  int64_t _latencyMs = 1500;
  std::uint64_t _generation = 0;  // a reset drops callbacks still waiting
  std::deque<SdkCall> _calls;
  analytics::AnalyticsSinkFile _file{"appsflyer"};
};

}  // namespace platform::appsflyer
