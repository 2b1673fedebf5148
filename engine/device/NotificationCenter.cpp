/*
 * Models the app's notifications in memory: a send raises a counter and hands out an id, while its
 * title, text and channel id are dropped. Channels are kept in a list, and the permission status
 * is worked out afresh at each call from DeviceInfo and Permission. The state sits in one unlocked
 * struct, which Reset replaces whole. Initialize just sets a flag, and the other operations do not
 * wait for it.
 */
#include "engine/device/NotificationCenter.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/Permission.h"

namespace engine {
namespace {

struct CentreState {
  bool initialized = false;
  std::vector<NotificationChannel> channels;
  int nextId = 1;
  int posted = 0;
  int cancelAlls = 0;
};

CentreState& State() {
  static CentreState state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { NotificationCenter::Reset(); });

}  // namespace

const char* NotificationPermissionStatusName(NotificationPermissionStatus status) {
  switch (status) {
    case NotificationPermissionStatus::NotRequested: return "NotRequested";
    case NotificationPermissionStatus::Allowed: return "Allowed";
    case NotificationPermissionStatus::Denied: return "Denied";
    case NotificationPermissionStatus::RequestPending: return "RequestPending";
  }
  return "NotRequested";
}

bool NotificationCenter::Initialize() {
  State().initialized = true;
  return true;
}

bool NotificationCenter::IsInitialized() { return State().initialized; }

NotificationPermissionStatus NotificationCenter::UserPermissionToPost() {
  // Has to come first: below this level Permission reads the notification permission as not held,
  // so the later checks could not give Allowed.
  if (DeviceInfo::Instance().AndroidSdk() < Permission::kRuntimeNotificationSdk) return NotificationPermissionStatus::Allowed;
  if (Permission::HasUserAuthorizedPermission(Permission::kPostNotifications)) return NotificationPermissionStatus::Allowed;
  if (Permission::PromptShowing()) return NotificationPermissionStatus::RequestPending;
  // This list is not stored with the answers, so a refusal saved by an earlier run reads as
  // NotRequested until the app asks again.
  const auto requested = Permission::Requested();
  const bool asked = std::find(requested.begin(), requested.end(), Permission::kPostNotifications) != requested.end();
  return asked ? NotificationPermissionStatus::Denied : NotificationPermissionStatus::NotRequested;
}

void NotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel) {
  if (DeviceInfo::Instance().AndroidSdk() < kChannelSdk)
    throw std::runtime_error("Notification channels are not supported below API level 26");
  auto& channels = State().channels;
  auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.Id == channel.Id; });
  // An update replaces the channel in place, so it keeps its position in the list.
  if (it != channels.end()) *it = channel;
  else channels.push_back(channel);
}

std::vector<NotificationChannel> NotificationCenter::Channels() { return State().channels; }

int NotificationCenter::SendNotification(std::string, std::string, std::string) {
  ++State().posted;
  // Ids run on through a cancel: after sends 1 and 2 and a cancel, the next send gives id 3 while
  // PostedCount is 1.
  return State().nextId++;
}

int NotificationCenter::PostedCount() { return State().posted; }

void NotificationCenter::CancelAllNotifications() {
  State().posted = 0;
  ++State().cancelAlls;
}

int NotificationCenter::CancelAllCount() { return State().cancelAlls; }

void NotificationCenter::Reset() { State() = CentreState(); }

}  // namespace engine
