/*
 * Holds the current collection list and the loaded level lists, and renews them from the server.
 * The first request for the list reads the cache file and falls back to the packaged list. A
 * remote address that differs from the stored one starts a download; the new list first updates
 * the player's progress, then replaces the old list and is sorted, and only then is its address
 * stored and the level lists checked in turn. Because an address is stored after its download was
 * taken in, a failed download is tried again at the next check.
 */
#include "game/collections/AtlasConfigMgr.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/GameDefine.h"
#include "game/collections/AltasRemoteConfig.h"
#include "game/collections/AtlasLocalData.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/NetworkUtil.h"

namespace game {

namespace {

constexpr const char* kListTag = "AtlasConfig";

}  // namespace

AtlasConfigMgr::~AtlasConfigMgr() = default;

std::filesystem::path AtlasConfigMgr::AtlasConfigLocalPath() { return engine::Paths::PersistentDataPath() / "Atlas"; }

// The predicate logs as it tests. remove_if applies it once to each entry, so a dropped entry is
// logged once, and the remaining ones keep their order.
void AtlasConfigMgr::DropUnsafeCollections(AtlasConfig& config) {
  auto unsafe = [](const AtlasItemConfig& item) {
    if (content::IsSafeContentName(item.id)) return false;
    GameLog::LogError(kListTag, "refused collection id '" + item.id + "': the collection is left out");
    return true;
  };
  config.datas.erase(std::remove_if(config.datas.begin(), config.datas.end(), unsafe), config.datas.end());
}

std::shared_ptr<AtlasConfig> AtlasConfigMgr::GetAtlasConfig() {
  // Files are read at most once. After a failed attempt later calls return none without touching
  // the disk, until SetAtlasConfig supplies a list.
  if (_atlasConfig || _readTried) return _atlasConfig;
  _readTried = true;
  try {
    ReadAtlasConfig();
  } catch (const std::exception& e) {
    GameLog::LogError(kListTag, e.what());
    FirebaseExtension::LogException(e);
  }
  return _atlasConfig;
}

// Either sets _atlasConfig or throws to GetAtlasConfig. Trouble with the cache is only reported
// and leads on to the packaged list; trouble with the packaged list is final.
void AtlasConfigMgr::ReadAtlasConfig() {
  const std::filesystem::path cache = AtlasConfig::CacheFilePath();
  if (engine::FileSystem::IsFile(cache)) {
    try {
      auto text = engine::FileSystem::ReadText(cache, AtlasConfig::kMaxTextBytes);
      if (text) {
        SPOTDIFF_LOG_WARNING(kListTag, "本地缓存文件读取配置");
        std::string error;
        auto parsed = AtlasConfig::Parse(*text, &error);
        // Caught just below, so a refused cache does not end the read.
        if (!parsed) throw std::runtime_error("DeSerialize AtlasConfig is null: " + error);
        DropUnsafeCollections(*parsed);
        _atlasConfig = std::make_shared<AtlasConfig>(std::move(*parsed));
        return;
      }
      GameLog::LogError(kListTag, "the collection list cache cannot be read: " + text.error);
    } catch (const std::exception& e) {
      FirebaseExtension::LogException(e);
    }
  }
  SPOTDIFF_LOG_WARNING("AtlasConfig从包内读取配置");
  engine::AssetCatalogue& catalogue = engine::AssetCatalogue::Default();
  const std::string key(GameDefine::AtlasConfig);
  // The key is looked up first, so LoadAsset is called only for a key the catalogue has.
  auto asset = catalogue.Find(key) ? catalogue.LoadAsset<engine::TextAsset>(key) : nullptr;
  if (!asset) throw std::runtime_error("no packaged collection list " + key);
  std::string error;
  auto packaged = AtlasConfig::Parse(asset->Text(), &error);
  if (!packaged) throw std::runtime_error("the packaged collection list is refused: " + error);
  DropUnsafeCollections(*packaged);
  _atlasConfig = std::make_shared<AtlasConfig>(std::move(*packaged));
  // Creates the cache file, so that a later start can read the list from there.
  _atlasConfig->DelaySaveData();
}

// Entries are dropped from the caller's own object, which is then shared with the manager. Passing
// none clears the list, and since _readTried is set the files are not read afterwards.
void AtlasConfigMgr::SetAtlasConfig(std::shared_ptr<AtlasConfig> config) {
  if (config) DropUnsafeCollections(*config);
  _atlasConfig = std::move(config);
  _readTried = true;
  SortAtlasItemConfig();
}

std::shared_ptr<AtlasLevelConfig> AtlasConfigMgr::GetAtlasLevelConfig(const std::string& atlasId) const {
  auto it = _atlasLevelConfigsDic.find(atlasId);
  return it == _atlasLevelConfigsDic.end() ? nullptr : it->second;
}

void AtlasConfigMgr::SetAtlasLevelConfig(const std::string& atlasId, std::shared_ptr<AtlasLevelConfig> config) {
  if (config) {
    _atlasLevelConfigsDic[atlasId] = std::move(config);
  } else {
    _atlasLevelConfigsDic.erase(atlasId);
  }
}

// Splits the list into two groups and joins them again, keeping the order within each. With
// garden, sea and farm, of which only sea is bought, the result is sea, garden, farm.
void AtlasConfigMgr::SortAtlasItemConfig() {
  if (!_atlasConfig) return;
  try {
    AtlasLocalData& progress = AtlasLocalData::Instance();
    std::vector<AtlasItemConfig> bought;
    std::vector<AtlasItemConfig> others;
    for (AtlasItemConfig& item : _atlasConfig->datas) {
      // A collection without a progress record was never bought here.
      const AtlasItemPlayerData* record = progress.GetAtlasItemPlayerData(item.id, nullptr);
      (record && record->isUnlocked ? bought : others).push_back(std::move(item));
    }
    bought.insert(bought.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    // The loop moved the entries out of the old vector, so datas is valid again only after this
    // assignment.
    _atlasConfig->datas = std::move(bought);
    _atlasConfig->DelaySaveData();
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("SortAtlasItemConfig出错:") + e.what());
    FirebaseExtension::LogException(e);
  }
}

void AtlasConfigMgr::HotUpdateAtlasConfig() {
  OnFetchRemoteSuccess(GameConfig::GetConfig<AltasRemoteConfig>()->release_url);
}

void AtlasConfigMgr::OnFetchRemoteSuccess(const std::string& fetchUrl) {
  if (!NetworkUtil::IsNetAvaliable()) {
    GameLog::LogError(HotUpdateLogTag, "断网,无法热更主题配置");
    ++_retry;
    // _retry starts at 3 and is raised before use, so the waits are 2^4 = 16 s, then 32 s, then 64
    // s from there on.
    const double wait = std::pow(2.0, std::min(kMaxRetryExponent, _retry));
    if (!engine::Engine::TryCurrent()) return;
    // The address is copied because the parameter is a reference that may be gone when the timer
    // fires. The timer belongs to the manager, which makes capturing this possible.
    _timers.After(wait, [this, fetchUrl] { OnFetchRemoteSuccess(fetchUrl); });
    return;
  }
  SPOTDIFF_LOG_WARNING(HotUpdateLogTag, "开始检测Atlas总配置热更");
  // An unchanged address ends the check here, so the level lists are not looked at either.
  if (GetLastFetchAtlasConfigUrl() == fetchUrl) return;
  SPOTDIFF_LOG(HotUpdateLogTag, "Atlas配置链接更改，重新拉取配置");
  RequestStorageConfig<AtlasConfig>(fetchUrl, [fetchUrl](AtlasConfig list) {
    if (HasInstance()) Instance().OnListDownloaded(fetchUrl, std::move(list));
  });
}

void AtlasConfigMgr::OnListDownloaded(const std::string& fetchUrl, AtlasConfig list) {
  // Comes first so that the progress data is refreshed only from entries that stay in the list.
  DropUnsafeCollections(list);
  // Must precede SetAtlasConfig, whose sort reads the progress records.
  AtlasLocalData::Instance().RefreshAtlasData(list);
  SetAtlasConfig(std::make_shared<AtlasConfig>(std::move(list)));
  _atlasConfig->DelaySaveData();
  SPOTDIFF_LOG_WARNING(HotUpdateLogTag, "Atlas总配置热更成功");
  SetLastFetchAtlasLevelConfigUrl(fetchUrl);
  HotUpAtlasItemConfig();
}

void AtlasConfigMgr::HotUpAtlasItemConfig() {
  if (!_atlasConfig) return;
  for (const AtlasItemConfig& item : _atlasConfig->datas) {
    const std::string stored = GetLastFetchAtlasItemConfigUrl(item.id);
    // An empty address means that the level list was never downloaded, or that the id was refused;
    // neither is fetched here.
    if (stored.empty() || stored == item.config_url) continue;
    // The callback runs after the loop has moved on and perhaps after the list was replaced, so it
    // needs its own copies of id and address.
    const std::string id = item.id;
    const std::string url = item.config_url;
    SPOTDIFF_LOG(HotUpdateLogTag, kItemUrlKeyPrefix + id + "配置链接更改，重新拉取配置");
    RequestStorageConfig<AtlasLevelConfig>(url, [id, url](AtlasLevelConfig levels) {
      if (!HasInstance()) return;
      auto config = std::make_shared<AtlasLevelConfig>(std::move(levels));
      Instance().SetAtlasLevelConfig(id, config);
      config->SaveData();
      SPOTDIFF_LOG_WARNING(HotUpdateLogTag, kItemUrlKeyPrefix + id + "配置热更成功");
      SetLastFetchAtlasItemConfigUrl(id, url);
    });
  }
}

std::string AtlasConfigMgr::GetLastFetchAtlasConfigUrl() {
  return engine::Preferences::Instance().GetString(GameDefine::AtlasConfigUrlKey, "");
}

void AtlasConfigMgr::SetLastFetchAtlasLevelConfigUrl(const std::string& url) {
  engine::Preferences& prefs = engine::Preferences::Instance();
  prefs.SetString(GameDefine::AtlasConfigUrlKey, url);
  prefs.Save();
}

std::string AtlasConfigMgr::GetLastFetchAtlasItemConfigUrl(const std::string& atlasId) {
  // The same test guards the setter, so a refused id has neither a stored address nor a preference
  // key. For garden the key is Atlas_garden.
  if (!content::IsSafeContentName(atlasId)) return {};
  return engine::Preferences::Instance().GetString(kItemUrlKeyPrefix + atlasId, "");
}

void AtlasConfigMgr::SetLastFetchAtlasItemConfigUrl(const std::string& atlasId, const std::string& url) {
  if (!content::IsSafeContentName(atlasId)) {
    GameLog::LogError(kListTag, "refused collection id '" + atlasId + "': its address is not stored");
    return;
  }
  engine::Preferences& prefs = engine::Preferences::Instance();
  prefs.SetString(kItemUrlKeyPrefix + atlasId, url);
  prefs.Save();
}

}  // namespace game
