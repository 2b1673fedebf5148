#pragma once
// The platform's side of the notification service: the permission to post, the push channels and
// clearing the app's notifications.
#include <functional>
#include <string>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class INotificationAgent {
 public:
  virtual ~INotificationAgent() = default;
  virtual void Init() = 0;
  virtual std::string GetStatus() = 0;
  virtual bool IsAllowed() = 0;
  virtual void RequestPermission(std::function<void(const std::string&)> callback) = 0;
  virtual void CreatePushChannels() = 0;
  virtual engine::Task<void> CheckConsumeNotificationRedDot(bool isLunacher) = 0;
  virtual engine::Task<void> ConsumeNotificationRedot() = 0;
  virtual engine::Task<void> ClearAllNotifications() = 0;
};

}  // namespace mavo::sdk::framework
