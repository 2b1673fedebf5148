/*
 * Hands out one shared configuration record per type from process-wide state. A read looks in the
 * map first, then tries the remote text, then falls back to defaults, and stores the result. The
 * first read also subscribes to the fetch callback; the first successful fetch then rebuilds the
 * types read before it, and the flag it sets stops later fetches from doing so again.
 */
#include "game/catalogue/GameConfig.h"

#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {

using mavo::sdk::framework::LegacySDKProxy;
using Factory = std::shared_ptr<IRemoteConfig> (*)();

struct State {
  std::map<std::type_index, std::shared_ptr<IRemoteConfig>> configMap;
  // The types read before the first successful fetch, with the factory that reads each again.
  std::map<std::type_index, Factory> updateConfigList;
  bool isFetchComplete = false;
  bool subscribed = false;
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete_t::Handle handle = 0;
};

State& S() {
  static State state;
  return state;
}

void Subscribe() {
  State& s = S();
  if (s.subscribed) return;
  s.subscribed = true;
  s.handle = LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add(
      [](bool success) { GameConfig::OnRemoteFetchComplete(success); });
}

// Trims JSON white space before comparing: in "  null" first is 2 and last is 5, so four
// characters are compared. The npos test guards substr, which throws on a position past the end.
bool IsJsonNull(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n");
  auto last = text.find_last_not_of(" \t\r\n");
  return first != std::string_view::npos && text.substr(first, last - first + 1) == "null";
}

}  // namespace

std::shared_ptr<IRemoteConfig> GameConfig::GetRemoteConfigOf(std::string_view key, Factory make) {
  try {
    const std::string text = LegacySDKProxy::GetRemoteString(key, "");
    if (text.empty() || IsJsonNull(text)) return nullptr;
    // Parsing fills a fresh record, so a refused text leaves no half-read values in the cached
    // one.
    auto record = make();
    std::string error;
    if (!record->ReadJson(text, error)) throw std::runtime_error("[GameConfig] remote text of " + std::string(key) + ": " + error);
    return record;
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
    return nullptr;
  }
}

std::shared_ptr<IRemoteConfig> GameConfig::GetConfigOf(std::type_index type, Factory make) {
  State& s = S();
  try {
    Subscribe();
    // Noted before the cache lookup, so a record put in by Register is also rebuilt after the
    // fetch once it has been read. emplace ignores a type already listed.
    if (!s.isFetchComplete) s.updateConfigList.emplace(type, make);
    if (auto it = s.configMap.find(type); it != s.configMap.end()) return it->second;
    auto instance = make();
    const std::string key = instance->remoteKey();
    if (auto remote = GetRemoteConfigOf(key, make)) {
      if (s.isFetchComplete) {
        SPOTDIFF_LOG("[GameConfig] 最新拉取远程数据获取配置 [key:" + key + " value:" + remote->ToJson() + "]");
        remote->OnFetchConfigComplete();
      } else {
        SPOTDIFF_LOG("[GameConfig] 之前缓存远程数据获取配置 [key:" + key + " 缓存读取配置 " + remote->ToJson() + "]");
      }
      s.configMap[type] = remote;
      return remote;
    }
    // Until here instance has only supplied its key; without a usable remote text it becomes the
    // record itself.
    instance->InitConfig();
    SPOTDIFF_LOG("[GameConfig] 没有远程数据,创建默认配置 [key:" + key + " 创建默认配置 " + instance->ToJson() + "]");
    s.configMap[type] = instance;
    return instance;
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
  }
  // Reached only after an exception above; a new record with defaults keeps the result from being
  // null.
  auto fallback = make();
  fallback->InitConfig();
  s.configMap[type] = fallback;
  return fallback;
}

void GameConfig::Register(std::type_index type, std::shared_ptr<IRemoteConfig> instance) {
  S().configMap[type] = std::move(instance);
}

void GameConfig::OnRemoteFetchComplete(bool success) {
  if (!success) return;
  State& s = S();
  if (s.isFetchComplete) return;
  // Set before the loop so that GetConfigOf adds nothing to the list again and calls
  // OnFetchConfigComplete on records read from remote text.
  s.isFetchComplete = true;
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Remove(s.handle);
  auto types = s.updateConfigList;
  try {
    for (const auto& [type, make] : types) {
      // Without the erase, GetConfigOf would return the cached record. Code still holding the
      // earlier pointer keeps the old record and must call GetConfig again.
      s.configMap.erase(type);
      GetConfigOf(type, make);
    }
    s.updateConfigList.clear();
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
  }
}

bool GameConfig::IsFetchComplete() { return S().isFetchComplete; }

void GameConfig::Reset() {
  State& s = S();
  // The handler is removed while its handle is still known, since the next line discards it and a
  // later read subscribes anew.
  if (s.subscribed) LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Remove(s.handle);
  s = State{};
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GameConfig::Reset(); });
}  // namespace

}  // namespace game
