#pragma once
// The SQLite bridge's call interface on Android: every call goes to the platform's SQLite plug-in
// ("mavo.core.sqlite.SqlitePlugin", made once with the app's activity) from the transport thread
// "NativeInvoker", one at a time and in order; its answer comes back through a callback proxy on
// the plug-in's own thread. Arguments become Java values (maps as java.util.HashMap without their
// null entries, lists as java.util.ArrayList, numbers and flags boxed, anything else a String),
// answers plain values by their Java class (a direct byte buffer as its bytes in a text). Argument values never reach a log line.
//
// A call that cannot be handed over fails with "internal" ("Failed to dispatch method: <name>",
// "AndroidSqliteApi has been disposed", or the error raised while handing it over); so does a
// call that gets no answer within the limit (a setting; 5 minutes unless set), counted on the
// main loop's unscaled time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "framework/core/storage/AndroidSqliteTransport.h"
#include "framework/core/storage/IMavoSqliteApi.h"
#include "platform/native/JavaObject.h"

namespace mavo::sdk::framework::storage {

class AndroidSqliteApi : public IMavoSqliteApi {
 public:
  static constexpr const char* Tag = "MavoSqlite";
  static constexpr const char* TransportName = "NativeInvoker";
  static constexpr int32_t DispatchTimeoutMs = 1000;

  // The bridge's part of a run's settings.
  struct Settings {
    // How long a call waits for the plug-in's answer; 0 or less: for ever.
    std::chrono::milliseconds answerLimit{300000};
  };
  // Applies to the calls made from then on; back to the defaults at reset.
  static void Apply(const Settings& settings);
  static Settings CurrentSettings();

  // Reads the activity from the engine's player class, starts the transport and makes the plug-in.
  AndroidSqliteApi();
  ~AndroidSqliteApi() override;
  AndroidSqliteApi(const AndroidSqliteApi&) = delete;
  AndroidSqliteApi& operator=(const AndroidSqliteApi&) = delete;

  void Invoke(MethodCall call, std::shared_ptr<IResultCallback> callback) override;
  // Disposes the transport and lets the plug-in go; later calls fail with "internal".
  void Dispose();

  AndroidSqliteTransport& Transport() { return *_transport; }

  // The value conversions, both ways.
  static ::platform::native::JavaValue ConvertToJava(const NativeValue& value);
  static NativeValue ConvertFromJava(const ::platform::native::JavaValue& value);

  struct Shared;

 private:
  std::shared_ptr<Shared> _shared;
  std::unique_ptr<AndroidSqliteTransport> _transport;
};

}  // namespace mavo::sdk::framework::storage
