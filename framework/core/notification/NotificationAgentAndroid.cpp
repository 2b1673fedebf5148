/*
 * Keeps one status string, _notiStatus, in step with the saved preference, the notification
 * centre's live answer and the outcome of a permission request. Init loads the saved value and
 * refreshes it; GetStatus refreshes on each call, while IsAllowed reads only what was last stored.
 * RequestPermission answers at once when the permission is already held or the API level is below
 * 33, and otherwise through the two handlers. Permission, channel and cancel calls run in Guarded
 * or a local try block, so their failures are logged and do not reach the caller.
 */
#include "framework/core/notification/NotificationAgentAndroid.h"

#include <exception>
#include <memory>

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/Permission.h"
#include "engine/storage/Preferences.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kGranted = "granted";
constexpr const char* kDenied = "denied";

// Platform failures are written to the engine error log and swallowed.
template <class F>
void Guarded(F&& body) {
  try {
    body();
  } catch (...) {
    engine::Log::Error(MavoFoundation::MessageOf(std::current_exception()));
  }
}

}  // namespace

const char* MavoPushPriorityName(MavoPushPriority priority) {
  switch (priority) {
    case MavoPushPriority::Critical: return "Critical";
    case MavoPushPriority::Urgent: return "Urgent";
    case MavoPushPriority::High: return "High";
    case MavoPushPriority::Medium: return "Medium";
  }
  return "Critical";
}

// Critical leaves the switch and shares the last return with values outside the enumeration, in
// line with MavoPushPriorityName.
const char* NotificationAgentAndroid::ChannelId(MavoPushPriority priority) {
  switch (priority) {
    case MavoPushPriority::Urgent: return PUSH_CHANNEL_URGENT;
    case MavoPushPriority::High: return PUSH_CHANNEL_HIGH;
    case MavoPushPriority::Medium: return PUSH_CHANNEL_MEDIUM;
    case MavoPushPriority::Critical: break;
  }
  return PUSH_CHANNEL_CRITICAL;
}

void NotificationAgentAndroid::Init() {
  if (_initOnce) return;
  _initOnce = true;
  // The saved status is a fallback: UpdateStatus below replaces it unless the platform query
  // throws. Nothing saved reads as denied.
  const std::string saved = engine::Preferences::Instance().GetString(SavedNotiPermStatus, "");
  _notiStatus = saved.empty() ? kDenied : saved;
  engine::NotificationCenter::Initialize();
  Log::D("[Noti][AND] --- Notification Service InitPlugins");
  UpdateStatus();
}

void NotificationAgentAndroid::SetStatus(std::string status) {
  _notiStatus = std::move(status);
  engine::Preferences::Instance().SetString(SavedNotiPermStatus, _notiStatus);
}

void NotificationAgentAndroid::UpdateStatus() {
  Guarded([this] {
    _permissionStatus = engine::NotificationCenter::UserPermissionToPost();
    // Allowed alone counts as granted; a permission not yet requested is stored as denied. If the
    // query above throws, the earlier status stays.
    SetStatus(_permissionStatus == engine::NotificationPermissionStatus::Allowed ? kGranted : kDenied);
    Log::W("[SDK][AND] --- UpdateNotiStatus:" + _notiStatus +
           "  |  UserPermissionToPost:" + engine::NotificationPermissionStatusName(_permissionStatus));
  });
}

std::string NotificationAgentAndroid::GetStatus() {
  // Makes the call usable before an explicit start; the refresh after it picks up a change made in
  // the system settings since.
  Init();
  UpdateStatus();
  return _notiStatus;
}

// Asks the platform nothing; call GetStatus first when the answer must be current.
bool NotificationAgentAndroid::IsAllowed() { return _notiStatus == kGranted; }

int NotificationAgentAndroid::SdkVersion() const {
  // Stands when the query throws. Being above both 26 and 33, it treats an unknown device as a new
  // one: channels are created and the permission is asked for.
  int sdk = 999;
  Guarded([&sdk] { sdk = engine::DeviceInfo::Instance().AndroidSdk(); });
  Log::W("[SDK] --- Android SDK Version:" + std::to_string(sdk));
  return sdk;
}

void NotificationAgentAndroid::RequestPermission(std::function<void(const std::string&)> callback) {
  UpdateStatus();
  if (_notiStatus == kGranted) {
    if (callback) callback(_notiStatus);
    return;
  }
  // Kept in a member because the user's answer can arrive long after this method has returned.
  _onPermissionCallback = std::move(callback);
  Guarded([this] {
    const int sdk = SdkVersion();
    // Android has had a runtime permission for notifications since API level 33, so on level 32
    // there is nothing to ask and the request is answered as granted.
    if (sdk < REQUEST_PERMISSION_SDK_VERSION) {
      Log::D("[SDK][Noti] --- #2 SDK " + std::to_string(sdk) + " not requested -> open channel");
      SetStatus(kGranted);
      if (_onPermissionCallback) _onPermissionCallback(kGranted);
      return;
    }
    if (engine::Permission::HasUserAuthorizedPermission(PERMISSION_POST_NOTIFICATION)) {
      SetStatus(kGranted);
      if (_onPermissionCallback) _onPermissionCallback(kGranted);
      return;
    }
    Log::D("[SDK][Noti] --- #3 SDK " + std::to_string(sdk) + " :: Ask Post Permission");
    // A new callback set: the handlers of an earlier request answer nothing.
    const int set = ++_permissionCallbacks;
    engine::PermissionCallbacks callbacks;
    callbacks.PermissionGranted = [this, set](const std::string& name) {
      // After a second request the counter is 2, so a handler that holds 1 does nothing.
      if (set == _permissionCallbacks) OnPermissionGranted(name);
    };
    callbacks.PermissionDenied = [this, set](const std::string& name) {
      if (set == _permissionCallbacks) OnPermissionDenied(name);
    };
    // A lasting refusal is answered like a plain one; the copy holds the same set number.
    callbacks.PermissionDeniedAndDontAskAgain = callbacks.PermissionDenied;
    engine::Permission::RequestUserPermission(PERMISSION_POST_NOTIFICATION, std::move(callbacks));
  });
}

void NotificationAgentAndroid::OnPermissionGranted(const std::string& name) {
  if (name == PERMISSION_POST_NOTIFICATION) {
    // Must precede the callback: NotificationManager's callback reads IsAllowed through the facade
    // to decide whether to create the channels.
    _notiStatus = kGranted;
    if (_onPermissionCallback) _onPermissionCallback(kGranted);
  }
  SetStatus(kGranted);
  ++_permissionCallbacks;  // the handlers are removed
}

void NotificationAgentAndroid::OnPermissionDenied(const std::string& name) {
  if (name == PERMISSION_POST_NOTIFICATION) {
    _notiStatus = kDenied;
    if (_onPermissionCallback) _onPermissionCallback(kDenied);
  }
  SetStatus(kDenied);
  // Makes this request's set number stale, so a second answer to it is ignored.
  ++_permissionCallbacks;
}

void NotificationAgentAndroid::CreatePushChannels() {
  Log::D("[SDK][Noti][EDT] --- CreatePushChannels ---");
  Guarded([this] {
    // Notification channels exist from Android API level 26.
    if (SdkVersion() < REQUEST_CHANNEL_SDK_VERSION) return;
    for (int p = 0; p <= 3; ++p) {
      // Importance 5 minus the priority; a priority outside 1 … 3 counts as critical.
      const auto priority = p >= 1 && p <= 3 ? static_cast<MavoPushPriority>(p) : MavoPushPriority::Critical;
      const std::string name = MavoPushPriorityName(priority);
      // A try for each channel, so one failed registration does not stop the rest.
      try {
        engine::NotificationChannel channel;
        channel.Id = ChannelId(priority);
        channel.Name = "Push " + name;
        // Critical gets 5, Urgent 4, High 3 and Medium 2.
        channel.Importance = 5 - static_cast<int>(priority);
        channel.Description = "Push notification channel for [" + name + "]";
        engine::NotificationCenter::RegisterNotificationChannel(channel);
        Log::D("[PUSH] --- RegisterNotificationChannel -> [" + channel.Id + "]  priority:" + name);
      } catch (...) {
        Log::E("[Push] " + MavoFoundation::MessageOf(std::current_exception()));
      }
    }
  });
}

engine::Task<void> NotificationAgentAndroid::CheckConsumeNotificationRedDot(bool) {
  try {
    // Unscaled time keeps the wait at half a second even when the engine's time is slowed or
    // paused.
    co_await engine::Delay(_checkDelaySeconds, {}, engine::TimeKind::Unscaled);
    engine::Forget(ConsumeNotificationRedot());
    Log::D("CheckConsumeNotificationRedDot : Launched from default");
  } catch (...) {
    Log::E("CheckConsumeNotificationRedDot : " + MavoFoundation::MessageOf(std::current_exception()));
  }
}

engine::Task<void> NotificationAgentAndroid::ConsumeNotificationRedot() {
  try {
    Log::E("[SDK] ---- ConsumeNotificationRedot");
    engine::NotificationCenter::CancelAllNotifications();
  } catch (...) {
    Log::E("[SDK] ----  " + MavoFoundation::MessageOf(std::current_exception()));
  }
  // Nothing above suspends; the co_return makes the function a coroutine, so it can hand back a
  // task.
  co_return;
}

engine::Task<void> NotificationAgentAndroid::ClearAllNotifications() {
  try {
    Log::D("[SDK][Noti][EDT] --- ClearAllNotifications ---");
    engine::NotificationCenter::CancelAllNotifications();
  } catch (...) {
    Log::E("[SDK] ----  " + MavoFoundation::MessageOf(std::current_exception()));
  }
  co_return;
}

}  // namespace mavo::sdk::framework
