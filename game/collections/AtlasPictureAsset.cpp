/*
 * Derives the local file names of a collection picture's bundle and thumbnail from its addresses,
 * and fetches both through download tasks. The constructor fixes the paths and prepares both tasks
 * without queueing them; the Down methods attach a completion and queue a task, and LoadThumbnail
 * decodes the landed file. Whether a file is present is asked of the download ledger on each call,
 * so no flag here can go stale.
 */
#include "game/collections/AtlasPictureAsset.h"

#include "engine/media/Texture.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasFiles.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {

constexpr const char* kTag = "AtlasPictureAsset";

// Picture "p1" with generation "17" gives "p1_17"; with an empty generation it stays "p1", without
// a trailing underscore.
std::string FileName(const std::string& pictureId, const std::string& generation) {
  return generation.empty() ? pictureId : pictureId + "_" + generation;
}

}  // namespace

AtlasPictureAsset::AtlasPictureAsset(std::string atlasID, int levelIndex, const AtlasPic& pic)
    : AtlasID(std::move(atlasID)), levelIndex(levelIndex), StorageThumbnailPath(pic.thumbnail) {
  _id = pic.id;
  _assetsType = LevelType::Collection;
  _level = levelIndex;
  _storageABPath = pic.GetStorageLinkUrl();
  // The generation is taken from the bundle address and also names the thumbnail below, so a new
  // bundle generation moves both files to new names.
  _generationCode = GetGenerationCode(_storageABPath);
  const std::filesystem::path root = AtlasConfigMgr::AtlasConfigLocalPath();
  const std::string name = FileName(_id, _generationCode);
  _localABPath = (root / "Assets" / AtlasID / name).string();
  _localThumbnailPath = (root / "LevelThumbnail" / AtlasID / (name + ".png")).string();
  abDownLoadTask = std::make_shared<DownLoadTask>(_localABPath, _storageABPath, kBundlePriority, std::string(), 0,
                                                  kDownloadAttempts, false, true);
  thumbnailDownLoadTask = std::make_shared<DownLoadTask>(_localThumbnailPath, StorageThumbnailPath, kThumbnailPriority,
                                                         std::string(), 0, kDownloadAttempts, false, true);
}

std::string AtlasPictureAsset::LevelName() const { return "AtlasLevel-" + AtlasID + "-" + std::to_string(levelIndex); }

bool AtlasPictureAsset::IsMadeFor(const AtlasPic& pic) const {
  // Comparing the full bundle address also covers the generation, since that is derived from it.
  return pic.id == _id && pic.GetStorageLinkUrl() == _storageABPath && pic.thumbnail == StorageThumbnailPath;
}

bool AtlasPictureAsset::IsABAssetExists() const { return engine::DownloadLedger::IsWhole(_localABPath); }

bool AtlasPictureAsset::IsThumbnailAssetExists() const { return engine::DownloadLedger::IsWhole(_localThumbnailPath); }

void AtlasPictureAsset::DownAtlasABAsset(std::function<void()> successCallBack, bool addFirst, bool /*failAddFirst*/) {
  if (IsABAssetExists()) return;
  // An opened picture replaces the prepared task with one of priority 0; completions added to the
  // earlier task stay with that task.
  if (addFirst) {
    abDownLoadTask = std::make_shared<DownLoadTask>(_localABPath, _storageABPath, kOpenedBundlePriority, std::string(),
                                                    0, kDownloadAttempts, false, true);
  } else if (const DownLoadTaskStatus status = abDownLoadTask->status();
             status == DownLoadTaskStatus::None || status == DownLoadTaskStatus::Fail) {
    abDownLoadTask->SetAwaited(false);  // a prefetch: nothing waits for it yet
  }
  // The task is shared and can outlive this asset, so the completion holds a weak token and checks
  // it before using `this`.
  std::weak_ptr<bool> alive = _alive;
  abDownLoadTask->succeedCallBack.Add([this, alive, successCallBack](const std::shared_ptr<DownLoadTask>&) {
    if (alive.expired()) return;
    EventMgr::Instance().Raise(EventABAssetDownloadComplete(this));
    // Checked again because a listener of the event just raised may have destroyed the asset.
    if (successCallBack && !alive.expired()) successCallBack();
  });
  atlas_files::QueueIfIdle(abDownLoadTask, addFirst);
}

void AtlasPictureAsset::DownloadThumbnail(std::function<void()> successCallBack, bool addFirst, bool /*failAddFirst*/) {
  if (IsThumbnailAssetExists()) return;
  if (StorageThumbnailPath.empty()) {
    GameLog::LogError(kTag, "picture " + _id + " of " + AtlasID + " has no thumbnail address");
    return;
  }
  // Captures only the caller's callback and not `this`, so it needs no liveness check.
  thumbnailDownLoadTask->succeedCallBack.Add([successCallBack](const std::shared_ptr<DownLoadTask>&) {
    if (successCallBack) successCallBack();
  });
  atlas_files::QueueIfIdle(thumbnailDownLoadTask, addFirst);
}

void AtlasPictureAsset::LoadThumbnail(const std::function<void(std::shared_ptr<engine::Texture>)>& callBack) {
  if (thumbnail) {
    if (callBack) callBack(thumbnail);
    return;
  }
  if (!IsThumbnailAssetExists()) return;
  // The decode finishes in a later frame and its lambda stores into `this`, hence the weak
  // `_alive` passed along.
  _thumbnailDecode.Load(_localThumbnailPath, kTag, std::weak_ptr<bool>(_alive),
                        [this](std::shared_ptr<engine::Texture> texture) { thumbnail = std::move(texture); }, callBack);
}

}  // namespace game
