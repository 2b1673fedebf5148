#pragma once
// Age-signals providers: the store's age-signals service on Android, and a provider for platforms
// without one. Every failure comes back as a result with an error code, never as an exception.
#include "engine/core/Task.h"
#include "framework/core/consent/flow/ConsentTypes.h"
#include "platform/native/JavaObject.h"

namespace mavo::sdk::framework {

class IAgeSignalsPlatform {
 public:
  virtual ~IAgeSignalsPlatform() = default;
  virtual engine::Task<AgeSignalsResult> RequestAgeSignals() = 0;
};

class AgeSignalsAndroid : public IAgeSignalsPlatform {
 public:
  static constexpr const char* Tag = "AgeSignalsAndroid";
  static constexpr const char* AgeSignalsManagerFactoryClass = "com.google.android.play.agesignals.AgeSignalsManagerFactory";
  static constexpr const char* AgeSignalsRequestClass = "com.google.android.play.agesignals.AgeSignalsRequest";

  engine::Task<AgeSignalsResult> RequestAgeSignals() override;

 private:
  platform::native::JavaObject _manager;
};

class AgeSignalsMock : public IAgeSignalsPlatform {
 public:
  engine::Task<AgeSignalsResult> RequestAgeSignals() override;
};

}  // namespace mavo::sdk::framework
