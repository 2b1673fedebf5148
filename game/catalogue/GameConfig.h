#pragma once
// The game's remote-configuration records by type: one shared record per type, read from the
// remote text under the record's key, else made from its defaults; never none. The types read
// before the first successful fetch of the process are read once more after it; later
// fetches leave the records as they are.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>

#include "game/catalogue/IRemoteConfig.h"

namespace game {

class GameConfig {
 public:
  template <class T>
  static std::shared_ptr<T> GetConfig() {
    return std::static_pointer_cast<T>(GetConfigOf(typeid(T), &Make<T>));
  }

  // The record parsed from the key's remote text, or null (no text, null, or a refused text).
  template <class T>
  static std::shared_ptr<T> GetRemoteConfig(std::string_view key) {
    return std::static_pointer_cast<T>(GetRemoteConfigOf(key, &Make<T>));
  }

  template <class T>
  static void RegisterConfig(std::shared_ptr<T> instance) {
    Register(typeid(T), std::move(instance));
  }

  // The handler of the framework's fetch-complete callback.
  static void OnRemoteFetchComplete(bool success);
  static bool IsFetchComplete();

  // Back to the state at process start (tests).
  static void Reset();

 private:
  using Factory = std::shared_ptr<IRemoteConfig> (*)();
  template <class T>
  static std::shared_ptr<IRemoteConfig> Make() {
    return std::make_shared<T>();
  }
  static std::shared_ptr<IRemoteConfig> GetConfigOf(std::type_index type, Factory make);
  static std::shared_ptr<IRemoteConfig> GetRemoteConfigOf(std::string_view key, Factory make);
  static void Register(std::type_index type, std::shared_ptr<IRemoteConfig> instance);
};

}  // namespace game
