/*
 * Keeps the notification permission status as an observable value on one instance that is built on
 * first use. GetStatus supplies the status for every path: InitNotification publishes it as it is,
 * while CheckNotificationStatus publishes it, passes on to RequestNotificationPermission or only
 * returns it.
 */
#include "framework/core/messaging/NotificationManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kDenied = "denied";

// The local static is built on the first call, so the slot is ready even for a caller that runs
// during static initialisation.
std::unique_ptr<NotificationManager>& Slot() {
  static std::unique_ptr<NotificationManager> manager;
  return manager;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { NotificationManager::Reset(); });

}  // namespace

NotificationManager& NotificationManager::Instance() {
  if (!Slot()) Slot().reset(new NotificationManager());
  return *Slot();
}

// References taken from Instance() end here; the next call builds a new manager whose status is ""
// again.
void NotificationManager::Reset() { Slot().reset(); }

engine::Observable<std::string> NotificationManager::ObservableNotificationStatus() const {
  return _notificationStatusSubject.AsObservable().ObserveOnMainThread();
}

std::string NotificationManager::GetStatus() const {
  engine::Log::Error(std::string("[SDK][Noti] --- Agent is missing, return default status: ") + kDenied);
  return kDenied;
}

bool NotificationManager::IsNotificationPermissionGranted() const { return false; }

void NotificationManager::InitNotification() { _notificationStatusSubject.Set(GetStatus()); }

engine::Task<std::string> NotificationManager::CheckNotificationStatus(bool hostNotification) {
  const std::string status = GetStatus();
  const bool granted = IsNotificationPermissionGranted();
  Log::I(std::string("[SDK] ---- Check Noti Permission: ") + (granted ? "True" : "False") +
             " sdk hostNotification:" + (hostNotification ? "True" : "False"),
         TAG);
  if (granted) {
    Log::I("[SDK] ---- Set Notification Permission: " + status, TAG);
    _notificationStatusSubject.Set(status);
    co_return status;
  }
  // Without the permission the flag decides: true goes on to the request, which publishes the
  // status, and false returns the status without touching the subject, so observers hear nothing.
  if (hostNotification) co_return co_await RequestNotificationPermission();
  Log::I("[SDK] ---- AutoNotificationPermission is OFF, Project should request permission own.", TAG);
  co_return status;
}

engine::Task<std::string> NotificationManager::RequestNotificationPermission() {
  Log::I("[SDK] ---- RequestNotificationPermission", TAG);
  // The missing agent answers its callback at once.
  const std::string status = GetStatus();
  Log::I("[SDK] ---- Set Notification Permission: " + status, TAG);
  // The subject starts as "", meaning no report yet, so an empty answer is not published as a
  // status.
  if (!status.empty()) _notificationStatusSubject.Set(status);
  co_return status;
}

}  // namespace mavo::sdk::framework
