#pragma once
// The phone's notification centre for the app: whether the user lets it post, its notification
// channels (from API level 26), the notifications it has posted and cancelling them all (which
// also clears the badge on the launcher icon). Below API level 33 posting is allowed by default;
// from 33 on it follows the runtime permission (engine/device/Permission). Main thread.
#include <string>
#include <vector>

namespace engine {

enum class NotificationPermissionStatus { NotRequested, Allowed, Denied, RequestPending };
const char* NotificationPermissionStatusName(NotificationPermissionStatus status);

struct NotificationChannel {
  std::string Id;
  std::string Name;
  int Importance = 3;
  std::string Description;
};

class NotificationCenter {
 public:
  static constexpr int kChannelSdk = 26;

  static bool Initialize();
  static bool IsInitialized();
  static NotificationPermissionStatus UserPermissionToPost();
  // Adds or updates a channel by id; std::runtime_error below API level 26, where channels do not exist.
  static void RegisterNotificationChannel(const NotificationChannel& channel);
  static std::vector<NotificationChannel> Channels();
  // Posts a notification (the badge counts them); its id.
  static int SendNotification(std::string title, std::string text, std::string channelId);
  static int PostedCount();
  static void CancelAllNotifications();
  static int CancelAllCount();
  static void Reset();
};

}  // namespace engine
