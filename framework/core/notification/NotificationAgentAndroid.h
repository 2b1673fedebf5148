#pragma once
// The Android notification agent over the engine's notification centre and runtime permissions:
// the status ("granted" / "denied") kept in the engine's preferences under "SavedNotiPermStatus",
// the post permission asked from API level 33, the four push channels from API level 26, and
// cancelling all notifications half a second after a resume.
#include <functional>
#include <optional>
#include <string>

#include "engine/device/NotificationCenter.h"
#include "framework/core/notification/INotificationAgent.h"

namespace mavo::sdk::framework {

enum class MavoPushPriority { Critical = 0, Urgent = 1, High = 2, Medium = 3 };
const char* MavoPushPriorityName(MavoPushPriority priority);

class NotificationAgentAndroid : public INotificationAgent {
 public:
  static constexpr const char* SavedNotiPermStatus = "SavedNotiPermStatus";
  static constexpr const char* PUSH_CHANNEL_CRITICAL = "mavo_push_critical";
  static constexpr const char* PUSH_CHANNEL_URGENT = "mavo_push_urgent";
  static constexpr const char* PUSH_CHANNEL_HIGH = "mavo_push_high";
  static constexpr const char* PUSH_CHANNEL_MEDIUM = "mavo_push_medium";
  static constexpr int IMPORTANCE_MAX = 5;
  static constexpr int IMPORTANCE_HIGH = 4;
  static constexpr int IMPORTANCE_DEFAULT = 3;
  static constexpr int IMPORTANCE_LOW = 2;
  static constexpr int REQUEST_PERMISSION_SDK_VERSION = 33;
  static constexpr int REQUEST_CHANNEL_SDK_VERSION = 26;
  static constexpr const char* PERMISSION_POST_NOTIFICATION = "android.permission.POST_NOTIFICATIONS";

  void Init() override;
  std::string GetStatus() override;
  bool IsAllowed() override;
  void RequestPermission(std::function<void(const std::string&)> callback) override;
  void CreatePushChannels() override;
  engine::Task<void> CheckConsumeNotificationRedDot(bool isLunacher) override;
  engine::Task<void> ConsumeNotificationRedot() override;
  engine::Task<void> ClearAllNotifications() override;

  // The channel id of a priority.
  static const char* ChannelId(MavoPushPriority priority);

 private:
  void UpdateStatus();
  void SetStatus(std::string status);
  int SdkVersion() const;
  void OnPermissionGranted(const std::string& name);
  void OnPermissionDenied(const std::string& name);

  bool _initOnce = false;
  std::string _notiStatus = "denied";
  float _checkDelaySeconds = 0.5f;
  engine::NotificationPermissionStatus _permissionStatus = engine::NotificationPermissionStatus::NotRequested;
  std::function<void(const std::string&)> _onPermissionCallback;
  // Bumped when a request replaces the previous one's handlers, so those answer nothing.
  int _permissionCallbacks = 0;
};

}  // namespace mavo::sdk::framework
