#pragma once
// The notification service's static facade over one platform agent (the Android one, made on
// first use). A missing agent answers "denied" with an engine error line. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "framework/core/notification/INotificationAgent.h"

namespace mavo::sdk::framework {

class MavoNoification {
 public:
  static constexpr const char* Version = "0.0.1";
  static constexpr const char* STATUS_GRANTED = "granted";
  static constexpr const char* STATUS_DENIED = "denied";
  static constexpr const char* DefaultPermissionStatus = STATUS_DENIED;

  static void Initialize();
  static void RequestPermission(std::function<void(const std::string&)> callback);
  static void CreatePushChannels();
  static bool IsPermissionGranted();
  static std::string GetStatus();
  static void ConsumeNotificationRedot();
  static void ClearAllNotifications();
  // The agent the facade forwards to (the Android agent on first use).
  static INotificationAgent* Agent();

  // Tests: replaces the agent (null: none, as on a platform without one).
  static void SetAgentForTesting(std::shared_ptr<INotificationAgent> agent);
  static void Reset();
};

}  // namespace mavo::sdk::framework
