/*
 * Supplies the loaded stream of a unit that never loads, and a small text property store that may
 * be used from several threads. Each access to the store takes its mutex, and readers get copies,
 * so nothing refers into the list once the lock is released.
 */
#include "framework/core/ads/AdsDelegate.h"

#include "engine/reactive/BehaviorSubject.h"

namespace mavo::sdk::framework {

engine::Observable<bool> AdsDelegate::ObservableLoaded() const {
  // A unit that never loads: false, and no change after it.
  return engine::Observable<bool>([](engine::Observer<bool> observer) {
    if (observer.onNext) observer.onNext(false);
    return engine::Subscription();
  });
}

void Ads::SetProperty(std::string_view key, std::string value) {
  std::lock_guard lock(_propertiesMutex);
  // Overwriting in place keeps each name unique, which lets GetProperty stop at its first match.
  for (auto& [name, text] : _properties) {
    if (name == key) {
      text = std::move(value);
      return;
    }
  }
  _properties.emplace_back(std::string(key), std::move(value));
}

std::optional<std::string> Ads::GetProperty(std::string_view key) const {
  std::lock_guard lock(_propertiesMutex);
  for (const auto& [name, text] : _properties)
    if (name == key) return text;
  return std::nullopt;
}

std::map<std::string, std::string> Ads::Properties() const {
  std::lock_guard lock(_propertiesMutex);
  return {_properties.begin(), _properties.end()};
}

void Ads::ClearProperties() {
  std::lock_guard lock(_propertiesMutex);
  _properties.clear();
}

}  // namespace mavo::sdk::framework
