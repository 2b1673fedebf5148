/*
 * Holds the process-wide pointer to the current configuration service and gives readers one-time
 * values and streams from it. One-time reads look the service up on each call, while streams
 * subscribe to the pointer and move over whenever another service is published. The per-type
 * selectors at the end turn a getter into a value for both the service's own streams and the
 * static ones, so the two treat a missing getter alike.
 */
#include "framework/core/remoteconfig/RemoteConfigUtils.h"

#include <mutex>
#include <utility>

#include "engine/reactive/BehaviorSubject.h"

namespace mavo::sdk::framework {
namespace {

// Replaying, starts empty. Published to under no lock of ours.
engine::BehaviorSubject<std::shared_ptr<IRemoteConfig>>& Current() {
  // Created on first use, so code that runs during the set-up of namespace-scope objects can
  // already publish or read.
  static engine::BehaviorSubject<std::shared_ptr<IRemoteConfig>> current{nullptr};
  return current;
}

}  // namespace

engine::Observable<bool> IRemoteConfig::ObserveBool(std::string name, bool defaultValue) const {
  // The name and default are captured by value because the stream outlives this call. Nothing
  // compares successive results, so an unchanged value is emitted again for each new getter. The
  // other typed streams follow the same pattern.
  return ObserveConfigGetter().Select([name, defaultValue](const Getter& getter) {
    return RemoteConfigUtils::GetBoolWithParams(getter, name, defaultValue);
  });
}
engine::Observable<std::string> IRemoteConfig::ObserveString(std::string name, std::string defaultValue) const {
  return ObserveConfigGetter().Select([name, defaultValue](const Getter& getter) {
    return RemoteConfigUtils::GetStringWithParams(getter, name, defaultValue);
  });
}
engine::Observable<double> IRemoteConfig::ObserveDouble(std::string name, double defaultValue) const {
  return ObserveConfigGetter().Select([name, defaultValue](const Getter& getter) {
    return RemoteConfigUtils::GetDoubleWithParams(getter, name, defaultValue);
  });
}
engine::Observable<int64_t> IRemoteConfig::ObserveLong(std::string name, int64_t defaultValue) const {
  return ObserveConfigGetter().Select([name, defaultValue](const Getter& getter) {
    return RemoteConfigUtils::GetLongWithParams(getter, name, defaultValue);
  });
}

std::shared_ptr<IRemoteConfig> RemoteConfigUtils::RemoteConfig() { return Current().Value(); }
// Does the same as Publish, so the latest call of either wins, and a service published later
// replaces the mock.
void RemoteConfigUtils::SetMock(std::shared_ptr<IRemoteConfig> mock) { Current().OnNext(std::move(mock)); }
// Leaves no service at all and does not bring back the one before the mock. One-time reads give
// none until the next Publish or SetMock.
void RemoteConfigUtils::ClearMock() { Current().OnNext(nullptr); }
void RemoteConfigUtils::Publish(std::shared_ptr<IRemoteConfig> service) { Current().OnNext(std::move(service)); }

std::optional<bool> RemoteConfigUtils::GetBool(std::string_view name, std::optional<bool> defaultValue) {
  auto config = RemoteConfig();
  // The default is handed to the service and has no effect without one: GetBool(name, true) then
  // gives none, not true.
  return config ? config->GetBool(name, defaultValue) : std::nullopt;
}
std::optional<std::string> RemoteConfigUtils::GetString(std::string_view name, std::string_view defaultValue) {
  auto config = RemoteConfig();
  return config ? std::optional<std::string>(config->GetString(name, defaultValue)) : std::nullopt;
}
std::optional<double> RemoteConfigUtils::GetDouble(std::string_view name, std::optional<double> defaultValue) {
  auto config = RemoteConfig();
  return config ? config->GetDouble(name, defaultValue) : std::nullopt;
}
std::optional<int64_t> RemoteConfigUtils::GetLong(std::string_view name, std::optional<int64_t> defaultValue) {
  auto config = RemoteConfig();
  return config ? config->GetLong(name, defaultValue) : std::nullopt;
}

engine::Observable<IRemoteConfig::Getter> RemoteConfigUtils::ObservableRemoteConfigGetter() {
  // Follows the current service: a new one replaces the inner subscription; none emits nothing.
  return engine::Observable<IRemoteConfig::Getter>([](engine::Observer<IRemoteConfig::Getter> observer) {
    // State shared by the service callback and the disposer, which may run on different threads;
    // the mutex guards both subscriptions.
    struct Inner {
      std::mutex mutex;
      engine::Subscription outer;
      engine::Subscription subscription;
    };
    auto inner = std::make_shared<Inner>();
    auto onNext = observer.onNext;
    // The subject replays, so the callback may run inside this Subscribe call. That is why `inner`
    // already exists, and why the lock is taken only afterwards to store `outer`: the callback
    // takes the same mutex.
    engine::Subscription outer = Current().Subscribe([inner, onNext](const std::shared_ptr<IRemoteConfig>& config) {
      engine::Subscription next;
      // Only values are forwarded, not the end of a service's stream. A reader therefore stays
      // subscribed through RemoteConfigManager::Reset, which completes the old stream and then
      // publishes the new service. With a null service `next` stays empty and the earlier
      // subscription is just dropped.
      if (config) next = config->ObserveConfigGetter().Subscribe([onNext](const IRemoteConfig::Getter& getter) {
        if (onNext) onNext(getter);
      });
      // Declared before the lock guard so that it is destroyed after the unlock; ending the old
      // subscription then runs outside the mutex.
      engine::Subscription previous;
      std::lock_guard lock(inner->mutex);
      previous = std::exchange(inner->subscription, std::move(next));
    });
    {
      std::lock_guard lock(inner->mutex);
      inner->outer = std::move(outer);
    }
    return engine::Subscription([inner] {
      // Both subscriptions are moved out under the lock and end when these locals go out of scope,
      // after the mutex is released.
      engine::Subscription outerGone, innerGone;
      {
        std::lock_guard lock(inner->mutex);
        outerGone = std::move(inner->outer);
        innerGone = std::move(inner->subscription);
      }
    });
  });
}

// Emits nothing while there is no service, not even the default.
engine::Observable<bool> RemoteConfigUtils::ObserveBool(std::string name, bool defaultValue) {
  return ObservableRemoteConfigGetter().Select(
      [name, defaultValue](const IRemoteConfig::Getter& getter) { return GetBoolWithParams(getter, name, defaultValue); });
}
engine::Observable<std::string> RemoteConfigUtils::ObserveString(std::string name, std::string defaultValue) {
  return ObservableRemoteConfigGetter().Select([name, defaultValue](const IRemoteConfig::Getter& getter) {
    return GetStringWithParams(getter, name, defaultValue);
  });
}
engine::Observable<double> RemoteConfigUtils::ObserveDouble(std::string name, double defaultValue) {
  return ObservableRemoteConfigGetter().Select([name, defaultValue](const IRemoteConfig::Getter& getter) {
    return GetDoubleWithParams(getter, name, defaultValue);
  });
}
engine::Observable<int64_t> RemoteConfigUtils::ObserveLong(std::string name, int64_t defaultValue) {
  return ObservableRemoteConfigGetter().Select(
      [name, defaultValue](const IRemoteConfig::Getter& getter) { return GetLongWithParams(getter, name, defaultValue); });
}

// The default stands in for a null getter only. For a key the getter lacks, the getter's own
// answer is returned, even if it differs from the default.
bool RemoteConfigUtils::GetBoolWithParams(const IRemoteConfig::Getter& getter, std::string_view name, bool defaultValue) {
  return getter ? getter->GetBool(name) : defaultValue;
}
std::string RemoteConfigUtils::GetStringWithParams(const IRemoteConfig::Getter& getter, std::string_view name,
                                                   const std::string& defaultValue) {
  return getter ? getter->GetString(name) : defaultValue;
}
double RemoteConfigUtils::GetDoubleWithParams(const IRemoteConfig::Getter& getter, std::string_view name,
                                              double defaultValue) {
  return getter ? getter->GetDouble(name) : defaultValue;
}
int64_t RemoteConfigUtils::GetLongWithParams(const IRemoteConfig::Getter& getter, std::string_view name,
                                             int64_t defaultValue) {
  return getter ? getter->GetLong(name) : defaultValue;
}

}  // namespace mavo::sdk::framework
