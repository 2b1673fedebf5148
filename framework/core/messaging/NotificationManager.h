#pragma once
// The framework's notification service: the permission status ("granted" or "denied") as an
// observable value, the start-up check that asks for the permission when the deployment allows
// it, and the request itself. The phone's notification agent is not on a desktop, so every
// answer is the missing agent's "denied". Main thread.
#include <string>

#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"

namespace mavo::sdk::framework {

class NotificationManager {
 public:
  static constexpr const char* TAG = "NotificationManager";
  static constexpr int PermissionTimeoutSeconds = 30;

  static NotificationManager& Instance();

  // The status, "" until the first report; delivered on the main thread.
  engine::Observable<std::string> ObservableNotificationStatus() const;
  void InitNotification();
  engine::Task<std::string> CheckNotificationStatus(bool hostNotification);
  engine::Task<std::string> RequestNotificationPermission();
  bool IsNotificationPermissionGranted() const;

  static void Reset();

 private:
  NotificationManager() = default;
  std::string GetStatus() const;

  engine::ReactiveProperty<std::string> _notificationStatusSubject{std::string()};
};

}  // namespace mavo::sdk::framework
