#pragma once
// The managed side of the maker's own analytics uploader (the hub's channel with flag 4): one
// bundle at its start, then events with a priority, user properties, the screen and the ids,
// all through its agent to the native library. Before `Initialize` the property and id calls
// only warn; events always pass (the hub holds them back itself).
//
// Its error-log mode (off after the start) listens to the library's "logger_error" messages:
// an audit of the library at most once per 5 minutes, at most five upload-failure reports (only
// with at least 50 events counted and at most 60 % of them uploaded) and five runtime-error
// reports per process, each handed to the bundle's audit handler as one map.
// Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/analytics/AnalyticMavoInitBundle.h"
#include "framework/core/analytics/IAnalyticsAgent.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class AnalyticsMavo {
 public:
  static constexpr const char* ActionName = "logger_error";
  static constexpr const char* GameSideCategory = "game_side_error";
  static constexpr int kMaxUploadFailureReports = 5;
  static constexpr int kMaxRuntimeErrorReports = 5;
  static constexpr int64_t kAuditIntervalMs = 5 * 60 * 1000;

  // The collection service: its HTTPS base address and two fallback IPv4 addresses (empty: the
  // uploader keeps what it collects on the device).
  struct Settings {
    std::string collectionUrl;
    std::vector<std::string> uploadAddresses;
  };
  static void Apply(const Settings& settings);
  static const Settings& CurrentSettings();

  static AnalyticsMavo& Instance();
  static bool IsReady();

  void Initialize(const AnalyticMavoInitBundle& bundle);

  void SetScreen(std::string_view name);
  void SetAdId(std::string_view id);
  void SetUserProperty(std::string_view key, std::string_view value);
  void SetFirebaseId(std::string_view id);
  void SetAdjustId(std::string_view id);
  void SetDeviceId(std::string_view id);
  void SetIDFV(std::string_view id);  // the user property "idfv"
  void SetUid(std::string_view uid);
  void SetAppsflyerId(std::string_view id);
  std::string GetUniqueUid();
  std::string GetConstUid();
  void LogEvent(std::string_view eventName, const ObjectMap& data, int32_t priority);
  void EnableErrorLog(bool enabled);
  bool ErrorLogEnabled() const { return _errorLog; }

  // The native library's messages and the reports they lead to.
  void OnSDKCallback(const std::string& raw);
  void ReportWithCodeAndInfo(int code, const std::string& info);

  const std::string& GroupId() const { return _groupId; }
  bool SerialUpload() const { return _serialUpload; }
  int UploadFailureReports() const { return _uploadFailureReports; }
  int RuntimeErrorReports() const { return _runtimeErrorReports; }

  // Tests give the uploader an agent of their own (before its first use).
  void SetAgent(std::shared_ptr<IAnalyticsAgent> agent) { _agent = std::move(agent); }
  IAnalyticsAgent* Agent();

  static void Reset();

 private:
  AnalyticsMavo() = default;
  void ReportDevAuditEvent(int code, const std::string& errorInfo, const std::string& category, const ObjectMap& extra);
  void Audit();
  void NotReady(std::string_view operation, std::string_view argument) const;

  std::shared_ptr<IAnalyticsAgent> _agent;
  bool _errorLog = false;
  bool _serialUpload = false;
  std::string _groupId;
  int64_t _lastAuditMs = 0;
  AnalyticMavoInitBundle _bundle;
  int _uploadFailureReports = 0;
  int _runtimeErrorReports = 0;
  std::uint64_t _callbackHandle = 0;
};

}  // namespace mavo::sdk::framework
