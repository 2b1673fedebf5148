#pragma once
// Service header.
// The cloud platform's app object: the dependency check the framework asks for before it starts.
// On the desktop every dependency is present, so the check answers Available.
//
// Test controls: the status to answer, a failure to raise, and a latency in game seconds (the
// engine's frame clock) before the answer arrives. Without a latency the answer is there at once.
#include <exception>
#include <mutex>

#include "engine/core/Task.h"

namespace platform::firebase {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailablePermission, UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther };

const char* DependencyStatusName(DependencyStatus status);

class FirebaseApp {
 public:
  static FirebaseApp& Instance();

  // Checks (and on a phone fixes) what the cloud services need. Main thread.
  engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();

  // --- test controls ---
  void SetDependencyStatus(DependencyStatus status);
  // The next check fails with this error (once).
  void FailNextCheck(std::exception_ptr error);
  void SetLatency(double seconds);
  int CheckCount() const;
  // Back to the state at process start (tests).
  void Reset();

 private:
  mutable std::mutex _mutex;
  DependencyStatus _status = DependencyStatus::Available;
  std::exception_ptr _failure;
  double _latency = 0;
  int _checks = 0;
};

}  // namespace platform::firebase
