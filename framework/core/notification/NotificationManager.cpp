/*
 * Runs the start's notification step and publishes the permission status to observers. The step
 * subscribes analytics, starts the manager, hooks the resume listener and launches a status check
 * without waiting for it. That check creates the push channels when permission is granted, or asks
 * the user if the deployment settings allow it. The status found at the start, by a granted check
 * or from a request's answer goes through _notificationStatusSubject. When focus returns, the
 * manager can also have notifications cleared, by a setting it reads once and keeps.
 */
#include "framework/core/notification/NotificationManager.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/lifecycle/LifecycleManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/notification/MavoNoification.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

// Owns the single manager: Instance fills it on demand and Reset empties it, after which
// references obtained earlier are invalid.
std::unique_ptr<NotificationManager>& Slot() {
  static std::unique_ptr<NotificationManager> manager;
  return manager;
}

const char* Bool(bool value) { return value ? "True" : "False"; }

// The start's own subscription: every status becomes the analytics user property "noti_perm".
engine::Subscription& StatusProperty() {
  static engine::Subscription subscription;
  return subscription;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  // The subscription goes first, while the manager whose subject it listens to still exists.
  StatusProperty() = engine::Subscription();
  NotificationManager::Reset();
});

// The start's notification step: the status reported to analytics, the manager's start, the
// reddot listener, then the status check (not awaited).
engine::Task<void> InitNotification() {
  Log::D("InitNotification");
  NotificationManager& notifications = NotificationManager::Instance();
  // Subscribed before the manager's InitNotification sets the status, so analytics does not miss
  // that first value. Assigning replaces the subscription of an earlier start.
  StatusProperty() = notifications.ObservableNotificationStatus().Subscribe([](const std::string& status) {
    engine::Forget(MavoAnalytics::Instance().SetUserProperty("noti_perm", status));
  });
  notifications.InitNotification();
  notifications.InitListenerResumedStatus();
  Log::D("InitNotification completed");
  try {
    const bool autoRequest = RevaRuvCore::CurrentAppSpec()->Deployment().AutoRequestNotificationPermission();
    // The flag is a parameter and not a capture: parameters are copied into the coroutine's frame,
    // while captures would vanish with this temporary lambda at the first suspension.
    engine::Forget([](bool host) -> engine::Task<void> {
      const std::string status = co_await NotificationManager::Instance().CheckNotificationStatus(host);
      Log::I("[SDK] --- check notification status: " + status);
    }(autoRequest));
    Log::D("RevaRuv: DispatchRequestCheckNotificationStatus called");
  } catch (...) {
    // A missing setting or a failed launch is logged and reported, and the start goes on.
    Log::E("RevaRuv: DispatchRequestCheckNotificationStatus failed", "RevaRuv", std::current_exception());
    MavoAnalytics::Instance().LogException(std::current_exception());
  }
  co_return;
}

// Runs during static initialisation and ties the step to its name before the start sequence looks
// for it.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({{"InitializeNotification", &InitNotification}});

}  // namespace

NotificationManager& NotificationManager::Instance() {
  if (!Slot()) Slot().reset(new NotificationManager());
  return *Slot();
}

void NotificationManager::Reset() { Slot().reset(); }

engine::Observable<std::string> NotificationManager::ObservableNotificationStatus() const {
  return _notificationStatusSubject.AsObservable().ObserveOnMainThread();
}

bool NotificationManager::IsNotificationPermissionGranted() const { return MavoNoification::IsPermissionGranted(); }

void NotificationManager::InitNotification() {
  // The agent must be initialized before its status is read and published.
  MavoNoification::Initialize();
  _notificationStatusSubject.Set(MavoNoification::GetStatus());
}

void NotificationManager::ConsumeNotificationRedot() { MavoNoification::ConsumeNotificationRedot(); }

void NotificationManager::ClearAllNotifications() { MavoNoification::ClearAllNotifications(); }

// Returns the status read at the beginning unless a request is answered in time, in which case it
// returns that answer. Failures inside the try are logged and also end in the first status.
engine::Task<std::string> NotificationManager::CheckNotificationStatus(bool hostNotification) {
  co_await engine::SwitchToMainThread();
  // Comes before IsPermissionGranted, which reads only the agent's stored status; GetStatus is
  // what refreshes it.
  const std::string status = MavoNoification::GetStatus();
  try {
    const bool granted = MavoNoification::IsPermissionGranted();
    Log::I(std::string("[SDK] ---- Check Noti Permission: ") + Bool(granted) + " sdk hostNotification:" +
               Bool(hostNotification),
           TAG);
    if (granted) {
      Log::I("[SDK] ---- Set Notification Permission: " + status, TAG);
      _notificationStatusSubject.Set(status);
      MavoNoification::CreatePushChannels();
      co_return status;
    }
    if (!hostNotification) {
      Log::I("[SDK] ---- AutoNotificationPermission is OFF, Project should request permission own.", TAG);
      co_return status;
    }
    engine::Task<std::string> request = RequestNotificationPermission();
    // WhenAll serves here for its time limit on a single task. The list gets a copy, so request
    // can still be asked for its result afterwards.
    std::vector<engine::Task<std::string>> waits{request};
    const bool answered = co_await engine::WhenAll(std::move(waits), PermissionTimeoutSeconds, engine::TimeKind::Unscaled);
    // Caught just below, so a time-out is logged and the first status returned. The request itself
    // is not withdrawn: a late answer still reaches the subject through its callback.
    if (!answered) throw std::runtime_error("The notification permission got no answer within 30 s");
    co_return request.Result();
  } catch (...) {
    Log::E(MavoFoundation::MessageOf(std::current_exception()), TAG);
  }
  co_return status;
}

engine::Task<std::string> NotificationManager::RequestNotificationPermission() {
  _notificationPermResult.emplace();
  // The callback captures this copy, so an answer goes to the request that asked for it even after
  // a later request has replaced the member.
  engine::TaskCompletionSource<std::string> result = *_notificationPermResult;
  Log::I("[SDK] ---- RequestNotificationPermission", TAG);
  MavoNoification::RequestPermission([this, result](const std::string& status) mutable {
    Log::I("[SDK] ---- Set Notification Permission: " + status, TAG);
    // An empty status is not published, yet it still completes the task, so the waiting check does
    // not run into its time limit.
    if (!status.empty()) _notificationStatusSubject.Set(status);
    if (MavoNoification::IsPermissionGranted()) MavoNoification::CreatePushChannels();
    result.TrySetResult(status);
  });
  return result.GetTask();
}

void NotificationManager::InitListenerResumedStatus() {
  LifecycleManager* lifecycle = LifecycleManager::Instance();
  // Without a lifecycle manager there is no listener, and regaining focus clears nothing.
  if (!lifecycle) return;
  _resumed = lifecycle->ObservableResumedStatus().Subscribe(
      [this](bool hasFocus) { CheckAndConsumeNotificationReddot(hasFocus); });
}

void NotificationManager::CheckAndConsumeNotificationReddot(bool hasFocus) {
  Log::W(std::string("[SDK] hasFocus = ") + Bool(hasFocus), TAG);
  if (!hasFocus) return;
  // Judged by the agent's stored status, without a new platform query.
  if (!MavoNoification::IsPermissionGranted()) {
    Log::I("[SDK] Notification permission not granted, skip auto-consuming reddot", TAG);
    return;
  }
  // Read at the first focus with permission granted and then kept, so a later change of the
  // setting has no effect on this manager.
  if (!_autoConsume) _autoConsume = GetAutoConsumeNotificationReddot();
  Log::D(std::string("[SDK] AutoConsumeNotificationReddot config: ") + Bool(*_autoConsume), TAG);
  // Goes to the agent itself, because the facade offers no delayed form; the agent waits before it
  // cancels.
  if (*_autoConsume)
    if (INotificationAgent* agent = MavoNoification::Agent()) engine::Forget(agent->CheckConsumeNotificationRedDot(false));
}

// Prefers the running core's deployment settings and falls back to the generated description. If
// that is null or throws, the answer is false and notifications stay.
bool NotificationManager::GetAutoConsumeNotificationReddot() const {
  if (RevaRuvCore* core = RevaRuvCore::Instance()) return core->Deployment().AutoConsumeNotificationReddot();
  try {
    // The generated description, found by its registered name, before the core exists.
    auto description = SpecFactoryRegistry::CreateByName(MavoSpecFactory::TypeName, MavoSpecFactory::Flavors::main);
    return description && description->Deployment().AutoConsumeNotificationReddot();
  } catch (...) {
    Log::E("反射获取配置失败: " + MavoFoundation::MessageOf(std::current_exception()), TAG);
  }
  return false;
}

}  // namespace mavo::sdk::framework
