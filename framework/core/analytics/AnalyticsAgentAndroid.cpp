/*
 * Forwards each agent operation to a static method of one Java class. The void operations go
 * through CallStatic and those with a result through CallStaticValue; both attach the thread to
 * the Java VM for the length of the call and turn a standard exception into a log line. The agent
 * holds no state of its own.
 */
#include "framework/core/analytics/AnalyticsAgentAndroid.h"

#include <utility>

#include "engine/device/DeviceInfo.h"
#include "framework/core/log/Log.h"
#include "platform/native/JavaObject.h"
#include "platform/native/JavaVm.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "AnalyticsMavo";

// Logs before the call, so the method name is in the log even when the call then fails. Only
// exceptions derived from std::exception stop here; others reach the caller.
template <class... A>
void CallStatic(const char* method, A&&... args) {
  try {
    Log::D(std::string(" Android call static :: ") + method, kTag);
    // A thread must be attached before it may use JNI, so this object comes before the class
    // lookup and stays alive until the call has returned.
    platform::native::ScopedJavaAttach attach;
    platform::native::JavaClass::Find(AnalyticsAgentAndroid::kClassName).CallStatic<void>(method, std::forward<A>(args)...);
  } catch (const std::exception& e) {
    Log::E(e.what(), kTag);
  }
}

// `typeName` serves the log line only. A failure gives R{}, which the caller cannot tell from a
// real 0 or empty text.
template <class R>
R CallStaticValue(const char* method, const char* typeName) {
  try {
    platform::native::ScopedJavaAttach attach;
    R result = platform::native::JavaClass::Find(AnalyticsAgentAndroid::kClassName).CallStatic<R>(method);
    Log::D(std::string(kTag) + " Android call static <" + typeName + "> :: " + method, kTag);
    return result;
  } catch (const std::exception& e) {
    Log::E(e.what(), kTag);
    return R{};
  }
}

// {"a", "b"} becomes "a,b" and an empty list becomes empty text.
std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) joined += (joined.empty() ? "" : ",") + part;
  return joined;
}

}  // namespace

void AnalyticsAgentAndroid::Init(const std::string& appId, const std::string& deviceInfo, const std::string& baseUrl,
                                 const std::vector<std::string>& uploadIpAddress, const std::string& sdkVersion,
                                 bool isDebug) {
  // The arguments are matched by position on the Java side, so their order here must follow that
  // method and not this one's parameter list. The application identifier comes from the device
  // info, not from the caller.
  CallStatic("init", appId, deviceInfo, engine::DeviceInfo::Instance().AppIdentifier(), isDebug, baseUrl,
             Join(uploadIpAddress), true, false, sdkVersion);
}

void AnalyticsAgentAndroid::SetScreen(const std::string& name) {
  if (!name.empty()) CallStatic("setScreen", name);
}
void AnalyticsAgentAndroid::SetAdId(const std::string& id) {
  if (!id.empty()) CallStatic("setAdId", id);
}
void AnalyticsAgentAndroid::SetUserProperty(const std::string& key, const std::string& value) {
  // A property needs both parts; if either is empty, the call is dropped without a log line.
  if (!key.empty() && !value.empty()) CallStatic("setUserProperty", key, value);
}
void AnalyticsAgentAndroid::SetFirebaseId(const std::string& id) {
  if (!id.empty()) CallStatic("setFirebaseId", id);
}
void AnalyticsAgentAndroid::SetAdjustId(const std::string& id) {
  if (!id.empty()) CallStatic("setAdjustId", id);
}
void AnalyticsAgentAndroid::SetDeviceId(const std::string& id) {
  if (!id.empty()) CallStatic("setDeviceId", id);
}
void AnalyticsAgentAndroid::SetUid(const std::string& uid) {
  if (!uid.empty()) CallStatic("setUid", uid);
}
void AnalyticsAgentAndroid::SetAppsflyerId(const std::string& id) { CallStatic("setAppsflyerId", id); }
std::string AnalyticsAgentAndroid::GetUniqueUid() { return CallStaticValue<std::string>("getUniqueUid", "String"); }
std::string AnalyticsAgentAndroid::GetConstUid() { return CallStaticValue<std::string>("getConstUid", "String"); }
void AnalyticsAgentAndroid::SetSerialUpload(bool enabled) { CallStatic("setSerialUpload", enabled); }
void AnalyticsAgentAndroid::LogEvent(const std::string& eventName, const std::string& parameters, int32_t priority) {
  CallStatic("logEvent", eventName, parameters, priority);
}
void AnalyticsAgentAndroid::InitCallback(const std::string& objectName, const std::string& method) {
  CallStatic("initCallback", objectName, method);
}
void AnalyticsAgentAndroid::EnableErrorLog(bool enabled) { CallStatic("setEnableErrorLog", enabled); }
// A failed call reads as 0 events, which AnalyticsMavo takes as too few for an upload-failure
// report.
int32_t AnalyticsAgentAndroid::GetEventCountTotal() { return CallStaticValue<int32_t>("getEventCountAll", "Int32"); }
int32_t AnalyticsAgentAndroid::GetEventCountUploaded() {
  return CallStaticValue<int32_t>("getEventCountUploaded", "Int32");
}
// A failed call gives empty text, which AnalyticsMavo::Audit treats as nothing to report.
std::string AnalyticsAgentAndroid::GetAuditSnapshot() {
  return CallStaticValue<std::string>("getAuditSnapshot", "String");
}

}  // namespace mavo::sdk::framework
