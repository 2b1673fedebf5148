#pragma once
// The framework's notification service: the permission status ("granted" or "denied") as an
// observable value, the start-up check that asks for the permission when the deployment allows
// it (30 s at most), the request itself, the push channels once the permission is there, and the
// badge cleared when the app comes back to the foreground. Main thread.
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"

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
  void ConsumeNotificationRedot();
  void ClearAllNotifications();
  // Subscribes the badge clearing to the lifecycle's resumed status.
  void InitListenerResumedStatus();
  void CheckAndConsumeNotificationReddot(bool hasFocus);
  bool GetAutoConsumeNotificationReddot() const;

  static void Reset();

 private:
  NotificationManager() = default;

  std::optional<engine::TaskCompletionSource<std::string>> _notificationPermResult;
  engine::ReactiveProperty<std::string> _notificationStatusSubject{std::string()};
  std::optional<bool> _autoConsume;
  engine::Subscription _resumed;
};

}  // namespace mavo::sdk::framework
