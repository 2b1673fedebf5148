#pragma once
// Service header.
// The maker's analytics uploader on the Java side: the class "com.mavo.analytics.Analytics",
// all static. Events, user properties and the screen are queued on the device (UploadQueue) and
// uploaded in batches over HTTPS to the collection address given to "init", one batch at a time,
// oldest first; while the server cannot be reached the uploader backs off (5 s doubling to
// 5 min, on the engine's unscaled frame clock) and tries the fallback addresses in turn.
//
//   init(String appId, String deviceInfo, String packageName, boolean isDebug, String baseUrl,
//        String uploadAddresses (joined with ","), boolean useWorker, boolean useCronet, String sdkVersion)
//   logEvent(String name, String parametersJson, int priority)     setUserProperty(String, String)
//   setScreen / setAdId / setFirebaseId / setAdjustId / setDeviceId / setUid / setAppsflyerId (String)
//   getUniqueUid() / getConstUid() -> String (made once per installation)
//   setSerialUpload(boolean)  initCallback(String object, String method)  setEnableErrorLog(boolean)
//   getEventCountAll() / getEventCountUploaded() -> int (this process)  getAuditSnapshot() -> String
//
// With the error log on, faults reach managed code through the engine's message channel
// (EnginePlayer "sendMessage" to the object and method of initCallback) as
// {"action":"logger_error","data":{"code":N,"msg":"..."}}. Records are queued before "init" too;
// nothing is uploaded before it or without a base address. Records reach the file on a writer
// thread of the library, so logging never waits for the disk. Main thread (uploads use the
// engine's web requests; the periodic upload needs a running engine).
#include <cstddef>
#include <string>

namespace platform::mavoanalytics {

class MavoAnalyticsLibrary {
 public:
  static constexpr const char* kClassName = "com.mavo.analytics.Analytics";
  static constexpr const char* kBatchPath = "/collect/v1/batch";
  static constexpr std::size_t kBatchSize = 500;
  static constexpr double kUploadIntervalSeconds = 5;
  static constexpr double kFirstBackoffSeconds = 5;
  static constexpr double kMaxBackoffSeconds = 300;

  // The CA (PEM) that vouches for the collection server besides the system store ("" none), and
  // the app's token the server takes batches with ("X-APP-TOKEN"; "" sends none).
  struct Settings {
    std::string caFile;
    std::string appToken;
  };
  static void Apply(const Settings& settings);

  // Adds the class to the registry (it adds itself to JavaLibraries).
  static void Register();

  // What the uploader holds now (tests and the viewer).
  struct Status {
    std::size_t queued = 0;
    bool uploading = false;
    double backoffSeconds = 0;    // 0 while the last attempt succeeded
    std::string currentAddress;   // where the next batch goes
  };
  static Status CurrentStatus();
  // Starts a batch now when none is under way, even during a back-off (tests; main thread).
  static void UploadNow();
  // Everything logged so far is in the queue file (records reach it on a writer thread).
  static void Flush();
};

}  // namespace platform::mavoanalytics
