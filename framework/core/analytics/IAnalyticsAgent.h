/*
 * Keeps callers apart from the native binding through a purely virtual interface that exchanges
 * only strings, string lists, numbers and flags. Event parameters cross as one string, so the
 * caller must turn any map into text before LogEvent.
 */
#pragma once
// The uploader's road to its native library: one operation per static call of the library's class.
#include <cstdint>
#include <string>
#include <vector>

namespace mavo::sdk::framework {

class IAnalyticsAgent {
 public:
  virtual ~IAnalyticsAgent() = default;
  virtual void Init(const std::string& appId, const std::string& deviceInfo, const std::string& baseUrl,
                    const std::vector<std::string>& uploadIpAddress, const std::string& sdkVersion, bool isDebug) = 0;
  virtual void SetScreen(const std::string& name) = 0;
  virtual void SetAdId(const std::string& id) = 0;
  virtual void SetUserProperty(const std::string& key, const std::string& value) = 0;
  virtual void SetFirebaseId(const std::string& id) = 0;
  virtual void SetAdjustId(const std::string& id) = 0;
  virtual void SetDeviceId(const std::string& id) = 0;
  virtual void SetUid(const std::string& uid) = 0;
  virtual void SetAppsflyerId(const std::string& id) = 0;
  virtual std::string GetUniqueUid() = 0;
  virtual std::string GetConstUid() = 0;
  virtual void SetSerialUpload(bool enabled) = 0;
  virtual void LogEvent(const std::string& eventName, const std::string& parameters, int32_t priority) = 0;
  // Names the scene object and method that receive the library's texts. AnalyticsMessenger refuses
  // every method but its MethodName, so that name must be passed here for texts to reach its
  // subscribers.
  virtual void InitCallback(const std::string& objectName, const std::string& method) = 0;
  virtual void EnableErrorLog(bool enabled) = 0;
  virtual int32_t GetEventCountTotal() = 0;
  virtual int32_t GetEventCountUploaded() = 0;
  virtual std::string GetAuditSnapshot() = 0;
};

}  // namespace mavo::sdk::framework
