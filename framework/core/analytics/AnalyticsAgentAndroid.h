#pragma once
// The uploader's agent on Android: each operation is one static call of the native library's
// class "com.mavo.analytics.Analytics". Every call is guarded: a failure is logged at error level
// and the call gives its default (0, "" or nothing). Empty ids, screens and properties are not sent.
#include "framework/core/analytics/IAnalyticsAgent.h"

namespace mavo::sdk::framework {

class AnalyticsAgentAndroid final : public IAnalyticsAgent {
 public:
  static constexpr const char* kClassName = "com.mavo.analytics.Analytics";

  void Init(const std::string& appId, const std::string& deviceInfo, const std::string& baseUrl,
            const std::vector<std::string>& uploadIpAddress, const std::string& sdkVersion, bool isDebug) override;
  void SetScreen(const std::string& name) override;
  void SetAdId(const std::string& id) override;
  void SetUserProperty(const std::string& key, const std::string& value) override;
  void SetFirebaseId(const std::string& id) override;
  void SetAdjustId(const std::string& id) override;
  void SetDeviceId(const std::string& id) override;
  void SetUid(const std::string& uid) override;
  void SetAppsflyerId(const std::string& id) override;
  std::string GetUniqueUid() override;
  std::string GetConstUid() override;
  void SetSerialUpload(bool enabled) override;
  void LogEvent(const std::string& eventName, const std::string& parameters, int32_t priority) override;
  void InitCallback(const std::string& objectName, const std::string& method) override;
  void EnableErrorLog(bool enabled) override;
  int32_t GetEventCountTotal() override;
  int32_t GetEventCountUploaded() override;
  std::string GetAuditSnapshot() override;
};

}  // namespace mavo::sdk::framework
