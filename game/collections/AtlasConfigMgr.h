#pragma once
// The collection catalogue: the list of collections (the cache file "AtlasConfig", else the
// packaged "Configs/AtlasConfig"), the level lists of the collections, their refresh when the
// remote record "atlas_config" names a list address other than the one applied last, and the
// order of the list (bought collections first). Every file lies under AtlasConfigLocalPath.
//
// Collection ids become file names and preference keys, so a list entry whose id is not a
// safe content name is dropped (and logged) wherever a list is taken in. Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/TimerOwner.h"
#include "engine/scene/Singleton.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/collections/AtlasConfig.h"
#include "game/foundation/GameLog.h"

namespace game {

class AtlasConfigMgr : public engine::Singleton<AtlasConfigMgr> {
 public:
  static constexpr const char* HotUpdateLogTag = "HotUpdate";
  static constexpr const char* kItemUrlKeyPrefix = "Atlas_";
  static constexpr int kFirstRetry = 3;
  static constexpr int kMaxRetryExponent = 6;

  ~AtlasConfigMgr() override;

  // "<persistent>/Atlas": the root of every collection file.
  static std::filesystem::path AtlasConfigLocalPath();

  // The list, read on first use: the cache, else the packaged list (cached 3 s later).
  // None only when neither could be read.
  std::shared_ptr<AtlasConfig> GetAtlasConfig();
  // The list as held, without reading anything.
  const std::shared_ptr<AtlasConfig>& AtlasConfigField() const { return _atlasConfig; }
  // Stores the list (unsafe entries dropped) and sorts it.
  void SetAtlasConfig(std::shared_ptr<AtlasConfig> config);

  // The loaded level list of a collection, or none.
  std::shared_ptr<AtlasLevelConfig> GetAtlasLevelConfig(const std::string& atlasId) const;
  // Replaces (or, with none, forgets) the loaded level list of a collection.
  void SetAtlasLevelConfig(const std::string& atlasId, std::shared_ptr<AtlasLevelConfig> config);

  // Bought collections first, each group in its previous order; then a delayed cache save.
  void SortAtlasItemConfig();

  // OnFetchRemoteSuccess with the release address of the record "atlas_config".
  void HotUpdateAtlasConfig();
  // Downloads the list from `fetchUrl` unless it is the address applied last; offline it tries
  // again after 2^min(6, ++retry) s.
  void OnFetchRemoteSuccess(const std::string& fetchUrl);
  // Downloads the level list of every listed collection whose stored address differs from its
  // `config_url`; a collection never downloaded (no stored address) is left to its first use.
  void HotUpAtlasItemConfig();

  // GETs a JSON record T (with a static T::Parse) from the content server. `success` gets the
  // record; `fail`, when given, runs when the request fails. A body that does not parse runs
  // neither (logged).
  template <class T>
  void RequestStorageConfig(const std::string& url, std::function<void(T)> success, std::function<void()> fail = {});

  static std::string GetLastFetchAtlasConfigUrl();
  // Writes "atlas_config_url" (the name says "level"; it is the list's key).
  static void SetLastFetchAtlasLevelConfigUrl(const std::string& url);
  // "Atlas_" + id; empty for an id that is no safe content name.
  static std::string GetLastFetchAtlasItemConfigUrl(const std::string& atlasId);
  static void SetLastFetchAtlasItemConfigUrl(const std::string& atlasId, const std::string& url);

  int Retry() const { return _retry; }

  // Drops (and logs) the entries whose id is not a safe content name.
  static void DropUnsafeCollections(AtlasConfig& config);

 private:
  void ReadAtlasConfig();
  void OnListDownloaded(const std::string& fetchUrl, AtlasConfig list);

  std::shared_ptr<AtlasConfig> _atlasConfig;
  bool _readTried = false;
  std::map<std::string, std::shared_ptr<AtlasLevelConfig>, std::less<>> _atlasLevelConfigsDic;
  int _retry = kFirstRetry;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  engine::TimerOwner _timers;  // the offline retries go with the manager
};

template <class T>
void AtlasConfigMgr::RequestStorageConfig(const std::string& url, std::function<void(T)> success,
                                          std::function<void()> fail) {
  auto received = std::make_shared<T>();
  std::weak_ptr<bool> alive = _alive;
  game::RequestStorageConfig(
      url,
      [received](std::string_view body, std::string& error) {
        auto parsed = T::Parse(body, &error);
        if (!parsed) return false;
        *received = std::move(*parsed);
        return true;
      },
      [alive, received, success = std::move(success)] {
        if (alive.expired()) return;
        if (success) success(std::move(*received));
      },
      [alive, url, fail = std::move(fail)](const std::string& error) {
        if (alive.expired()) return;
        if (fail) fail();
        GameLog::LogError(HotUpdateLogTag, url + "热更失败error:" + error);
      },
      false);
}

}  // namespace game
