#pragma once
// Typed, observable framework settings kept in the property store. A setting gives its current
// value at once to a new observer and then every value it publishes (equal or not). `Set` passes
// the value through the interceptors, publishes it and stores it without waiting; `InitValue`
// publishes without storing; `Remove` deletes the stored value and keeps publishing the current one.
//
//   SettingBoolData& music = PersistentSettings::Bool(CommonPropertyKeys::Music(), true);
//   music.Set(false);
//   auto subscription = music.Observe().Subscribe([](const bool& on) { ... });
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Observable.h"
#include "framework/core/storage/PropertyBundle.h"
#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework {

namespace storage {
class AppProperty;
}

// May adjust a value before it is published.
template <class T>
using SettingInterceptor = std::function<T(T)>;

class BaseSettingData {
 public:
  virtual ~BaseSettingData() = default;
  virtual void Init(const storage::PropertyBundle& bundle) = 0;

 protected:
  friend class PersistentSettings;
  // The value of a process start: the default, no interceptors.
  virtual void ResetToDefault() {}
};

// The operations every setting answers; this base keeps nothing.
template <class T>
class SettingData : public BaseSettingData {
 public:
  void Init(const storage::PropertyBundle&) override {}
  virtual engine::Observable<T> Observe() const { return engine::Observable<T>(); }
  virtual void InitValue(T) {}
  virtual void Set(T) {}
  virtual void Remove() {}
  virtual T Get(T overrideDefaultValue) const { return overrideDefaultValue; }
};

template <class T>
class ReactiveSettingData : public SettingData<T> {
 public:
  ReactiveSettingData(storage::PropertyKey name, T defaultValue)
      : Name(std::move(name)), DefaultValue(defaultValue), _subject(std::move(defaultValue)) {}

  const storage::PropertyKey Name;
  const T DefaultValue;

  engine::Observable<T> Observe() const override { return _subject.AsObservable(); }
  void InitValue(T value) override { _subject.OnNext(Intercept(std::move(value))); }
  void Set(T value) override { Update(Intercept(std::move(value))); }
  // The current value; the argument is not used.
  T Get(T) const override { return _subject.Value(); }
  T Get() const { return _subject.Value(); }
  void BindInterceptors(std::vector<SettingInterceptor<T>> interceptors) { _interceptors = std::move(interceptors); }
  // Publishes the value as it is (past the interceptors); the persistent settings also store it.
  virtual void Update(T value) { _subject.OnNext(value); }

 protected:
  void ResetToDefault() override {
    _interceptors.clear();
    _subject.OnNext(DefaultValue);
  }

 private:
  T Intercept(T value) const {
    for (const auto& interceptor : _interceptors)
      if (interceptor) value = interceptor(std::move(value));
    return value;
  }

  engine::BehaviorSubject<T> _subject;
  std::vector<SettingInterceptor<T>> _interceptors;
};

namespace detail {
// Starts a property-store write without waiting for it: a failure (also a store that is not open)
// leaves the published value in memory only and is logged at debug level.
void StoreDetached(const storage::PropertyKey& key,
                   const std::function<engine::Task<bool>(storage::AppProperty&)>& write);
// "TryRestore <key> $<True|False>".
void LogTryRestore(const storage::PropertyKey& key, bool bundleLoaded);
}  // namespace detail

template <class T>
class PersistentSettingData : public ReactiveSettingData<T> {
 public:
  using ReactiveSettingData<T>::ReactiveSettingData;

  void Remove() override;
  // Takes the value of the last loaded bundle, when one was loaded. The registry calls it right
  // after construction (the typed `Init` is not reachable from a base constructor).
  void TryRestore(const storage::PropertyBundle* latestLoaded) {
    detail::LogTryRestore(this->Name, latestLoaded != nullptr);
    if (latestLoaded) this->Init(*latestLoaded);
  }
};

class SettingStringData final : public PersistentSettingData<std::string> {
 public:
  using PersistentSettingData::PersistentSettingData;
  void Init(const storage::PropertyBundle& bundle) override;
  void Update(std::string value) override;
};

class SettingLongData final : public PersistentSettingData<int64_t> {
 public:
  using PersistentSettingData::PersistentSettingData;
  void Init(const storage::PropertyBundle& bundle) override;
  void Update(int64_t value) override;
};

class SettingBoolData final : public PersistentSettingData<bool> {
 public:
  using PersistentSettingData::PersistentSettingData;
  void Init(const storage::PropertyBundle& bundle) override;
  void Update(bool value) override;
};

extern template class PersistentSettingData<std::string>;
extern template class PersistentSettingData<int64_t>;
extern template class PersistentSettingData<bool>;

}  // namespace mavo::sdk::framework
