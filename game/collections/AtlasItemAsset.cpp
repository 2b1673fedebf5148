/*
 * Keeps one collection's cover and level list on disk and in memory. Construction builds both
 * paths and takes in a stored level list; later calls fetch whatever is missing. The cover goes
 * through the shared download queue, while the level list is a separate request whose result is
 * held by AtlasConfigMgr, not by the asset. Readiness is worked out afresh from those two places
 * on each call.
 */
#include "game/collections/AtlasItemAsset.h"

#include "engine/media/Texture.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasFiles.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {

constexpr const char* kTag = "AtlasItemAsset";

std::string CoverPath(const std::string& id) {
  return (AtlasConfigMgr::AtlasConfigLocalPath() / "AtlasItemThumbnail" / (id + ".png")).string();
}

}  // namespace

// The id is copied out before the config is moved, and both paths are built from atlasID, so these
// members must stay declared in this order.
AtlasItemAsset::AtlasItemAsset(AtlasItemConfig config)
    : atlasID(config.id),
      curAtlasItemConfig(std::move(config)),
      LocalThumbnailPath(CoverPath(atlasID)),
      configLocalPath(AtlasLevelConfig::LocalPath(atlasID).string()) {
  thumbnailDownLoadTask = std::make_shared<DownLoadTask>(LocalThumbnailPath, curAtlasItemConfig.thumbnail_url,
                                                         kThumbnailPriority, std::string(), 0, kDownloadAttempts, false,
                                                         true);
  GetLocalAtlasLevelConfig();
}

std::shared_ptr<AtlasLevelConfig> AtlasItemAsset::CurAtlasLevelConfig() const {
  return AtlasConfigMgr::Instance().GetAtlasLevelConfig(atlasID);
}

void AtlasItemAsset::SetCurAtlasLevelConfig(std::shared_ptr<AtlasLevelConfig> config) {
  AtlasConfigMgr::Instance().SetAtlasLevelConfig(atlasID, std::move(config));
}

bool AtlasItemAsset::IsThumbnailAssetExists() const { return engine::DownloadLedger::IsWhole(LocalThumbnailPath); }

// A cover already decoded counts even when its file is gone.
bool AtlasItemAsset::IsAssetReady() const {
  return (IsThumbnailAssetExists() || IsThumbnailAssetLoaded()) && CurAtlasLevelConfig() != nullptr;
}

void AtlasItemAsset::GetLocalAtlasLevelConfig() {
  if (!engine::FileSystem::IsFile(configLocalPath)) return;
  auto text = engine::FileSystem::ReadText(configLocalPath, AtlasLevelConfig::kMaxTextBytes);
  // Holds the read error at first; when the text was read, Parse fills it instead, so the log
  // below names whichever step failed.
  std::string error = text ? std::string() : text.error;
  std::optional<AtlasLevelConfig> parsed = text ? AtlasLevelConfig::Parse(*text, &error) : std::nullopt;
  if (!parsed) {
    // Left unloaded, so its first use downloads it again.
    GameLog::LogError(kTag, "the level list " + configLocalPath + " is not used: " + error);
    return;
  }
  SetCurAtlasLevelConfig(std::make_shared<AtlasLevelConfig>(std::move(*parsed)));
}

void AtlasItemAsset::DownloadAsset(std::function<void()> successAction) {
  std::weak_ptr<AtlasItemAsset> weak = weak_from_this();
  // Handed to both downloads. With both missing, the first to land finds the other absent and does
  // nothing; the second runs successAction. With both present, no download starts and
  // successAction is not called.
  auto whenReady = [weak, successAction] {
    std::shared_ptr<AtlasItemAsset> self = weak.lock();
    if (self && self->IsAssetReady() && successAction) successAction();
  };
  if (!IsThumbnailAssetExists()) DownloadThumbnail(whenReady, false, false);
  if (!CurAtlasLevelConfig()) DownloadAtlasLevelConfig(whenReady);
}

void AtlasItemAsset::DownloadThumbnail(std::function<void()> successCallBack, bool addFirst, bool /*failAddFirst*/) {
  if (IsThumbnailAssetExists()) return;
  if (curAtlasItemConfig.thumbnail_url.empty()) {
    GameLog::LogError(kTag, "collection " + atlasID + " has no cover address");
    return;
  }
  // Added before queueing, so a task already waiting or running still reports to this caller.
  thumbnailDownLoadTask->succeedCallBack.Add([successCallBack](const std::shared_ptr<DownLoadTask>&) {
    if (successCallBack) successCallBack();
  });
  atlas_files::QueueIfIdle(thumbnailDownLoadTask, addFirst);
}

void AtlasItemAsset::DownloadAtlasLevelConfig(std::function<void()> successAction) {
  // Id and address are copied so that the answer is stored under the address really requested,
  // even if the asset is gone by then; only successAction depends on the asset.
  const std::string id = atlasID;
  const std::string url = curAtlasItemConfig.config_url;
  std::weak_ptr<AtlasItemAsset> weak = weak_from_this();
  AtlasConfigMgr::Instance().RequestStorageConfig<AtlasLevelConfig>(
      url, [weak, id, url, successAction](AtlasLevelConfig levels) {
        auto config = std::make_shared<AtlasLevelConfig>(std::move(levels));
        // Must come before successAction, since the readiness check in DownloadAsset looks the
        // list up in AtlasConfigMgr.
        AtlasConfigMgr::Instance().SetAtlasLevelConfig(id, config);
        config->SaveData();
        SPOTDIFF_LOG_WARNING(AtlasConfigMgr::kItemUrlKeyPrefix + id + "配置下载成功");
        AtlasConfigMgr::SetLastFetchAtlasItemConfigUrl(id, url);
        if (!weak.expired() && successAction) successAction();
      });
}

void AtlasItemAsset::LoadThumbnail(const std::function<void(std::shared_ptr<engine::Texture>)>& callBack) {
  if (thumbnail) {
    if (callBack) callBack(thumbnail);
    return;
  }
  if (!IsThumbnailAssetExists()) return;
  // The store step captures a bare this, which holds because Load runs it only while the owner
  // passed here lives.
  _thumbnailDecode.Load(LocalThumbnailPath, kTag, weak_from_this(),
                        [this](std::shared_ptr<engine::Texture> texture) { thumbnail = std::move(texture); }, callBack);
}

}  // namespace game
