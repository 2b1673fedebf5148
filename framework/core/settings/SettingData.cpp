/*
 * Connects the typed settings to the property store. Init takes a value from a loaded bundle, or
 * the default, and publishes it without writing; Update publishes first and then starts a detached
 * write, so observers never wait for storage. Both kinds of write failure end in one log handler.
 */
#include "framework/core/settings/SettingData.h"

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {

namespace detail {

void StoreDetached(const storage::PropertyKey& key,
                   const std::function<engine::Task<bool>(storage::AppProperty&)>& write) {
  const std::string name = key.Key();
  // Captures the name by value because the handler may run after this function has returned.
  auto failed = [name](std::exception_ptr error) {
    Log::D("Setting " + name + " not stored: " + MavoFoundation::MessageOf(error));
  };
  // Getting the store or starting the write can throw before there is a task to forget; the catch
  // sends that to the same handler as a later failure.
  try {
    engine::Forget(write(storage::AppProperty::Instance()), failed);
  } catch (...) {
    failed(std::current_exception());
  }
}

void LogTryRestore(const storage::PropertyKey& key, bool bundleLoaded) {
  Log::D("TryRestore " + key.ToString() + " $" + (bundleLoaded ? "True" : "False"));
}

}  // namespace detail

template <class T>
void PersistentSettingData<T>::Remove() {
  detail::StoreDetached(this->Name, [key = this->Name](storage::AppProperty& store) { return store.Remove(key); });
}

// Remove is defined in this source file, so these instantiations provide it for the three value
// types the header declares extern.
template class PersistentSettingData<std::string>;
template class PersistentSettingData<int64_t>;
template class PersistentSettingData<bool>;

void SettingStringData::Init(const storage::PropertyBundle& bundle) {
  InitValue(bundle.GetString(Name).value_or(DefaultValue));
}

void SettingStringData::Update(std::string value) {
  // The qualified call runs the base version and so does not recurse. It must come before the move
  // below, which would otherwise leave an empty or unspecified string to publish.
  ReactiveSettingData::Update(value);
  detail::StoreDetached(Name, [key = Name, value = std::move(value)](storage::AppProperty& store) {
    return store.SetString(key, value);
  });
}

void SettingLongData::Init(const storage::PropertyBundle& bundle) { InitValue(bundle.GetLong(Name, DefaultValue)); }

void SettingLongData::Update(int64_t value) {
  ReactiveSettingData::Update(value);
  detail::StoreDetached(Name, [key = Name, value](storage::AppProperty& store) { return store.SetLong(key, value); });
}

void SettingBoolData::Init(const storage::PropertyBundle& bundle) { InitValue(bundle.GetBool(Name, DefaultValue)); }

void SettingBoolData::Update(bool value) {
  ReactiveSettingData::Update(value);
  detail::StoreDetached(Name, [key = Name, value](storage::AppProperty& store) { return store.SetBool(key, value); });
}

}  // namespace mavo::sdk::framework
