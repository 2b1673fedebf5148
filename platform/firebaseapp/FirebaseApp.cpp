/*
 * Serves one process-wide object whose dependency check answers with whatever the setters last
 * stored. The setters, the counter and Reset share one mutex, and each check takes its own copy of
 * status, failure and latency when it starts, so later changes don't alter a check already
 * waiting.
 */
#include "platform/firebaseapp/FirebaseApp.h"

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"

namespace platform::firebase {
namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { FirebaseApp::Instance().Reset(); });
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

FirebaseApp& FirebaseApp::Instance() {
  static FirebaseApp instance;
  return instance;
}

engine::Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
  DependencyStatus status;
  std::exception_ptr failure;
  double latency;
  {
    // The lock ends with this block, before the co_await below; holding it across the wait would
    // block the setters and CheckCount.
    std::lock_guard lock(_mutex);
    ++_checks;
    status = _status;
    // Taking the failure out makes it one-shot: the next check finds null and answers the status
    // again.
    failure = std::exchange(_failure, nullptr);
    latency = _latency;
  }
  if (latency > 0) co_await engine::Delay(latency);
  // Thrown after the delay, so a failing check takes as long as a succeeding one.
  if (failure) std::rethrow_exception(failure);
  co_return status;
}

void FirebaseApp::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(_mutex);
  _status = status;
}

void FirebaseApp::FailNextCheck(std::exception_ptr error) {
  std::lock_guard lock(_mutex);
  _failure = std::move(error);
}

void FirebaseApp::SetLatency(double seconds) {
  std::lock_guard lock(_mutex);
  // A negative latency is stored as 0, which skips the delay.
  _latency = seconds < 0 ? 0 : seconds;
}

int FirebaseApp::CheckCount() const {
  std::lock_guard lock(_mutex);
  return _checks;
}

void FirebaseApp::Reset() {
  std::lock_guard lock(_mutex);
  _status = DependencyStatus::Available;
  _failure = nullptr;
  _latency = 0;
  _checks = 0;
}

}  // namespace platform::firebase
