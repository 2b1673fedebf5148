/*
 * Turns a list of picture configurations into a stage whose pictures download through tasks and
 * load as bundles. DownloadAB asks each absent picture for its bundle, each landing tests the
 * whole stage, and the one that completes it raises the stage event before the caller's callback.
 * LoadAllAB opens the bundles, and UnloadAllAssets releases them and removes the stage from
 * HardLevelAssetMgr. Download callbacks can outlive their objects, so they hold a weak _alive
 * token and stop once it has expired.
 */
#include "game/catalogue/HardLevelPictureAssets.h"

#include "engine/storage/Paths.h"
#include "game/catalogue/HardLevelAssetMgr.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"

namespace game {

HardLevelPictureAsset::HardLevelPictureAsset(std::string id, int hardLevelIndex, std::string storageMediaLink,
                                             LevelType levelType)
    : hardLevelIndex(hardLevelIndex) {
  _id = std::move(id);
  _assetsType = levelType;
  _storageABPath = std::move(storageMediaLink);
  // The generation is part of the file name, so it is derived before the path: id p7 with
  // generation 12 is stored as p7_12, and a new generation gets a file of its own.
  _generationCode = GetGenerationCode(_storageABPath);
  _localABPath = SafeLocalPath(engine::Paths::PersistentDataPath() / kAssetsFolder, _id, "_", _generationCode);
  if (!_localABPath.empty()) CreateDir(_localABPath);
}

void HardLevelPictureAsset::DownloadABAsset(std::function<void(LevelAsset*)> successCallBack, bool addFirst,
                                            bool failAddFirst) {
  // A bundle already on disk ends the call without running the callback.
  if (IsAssetExit()) return;
  if (_localABPath.empty()) return;  // no picture; logged when the path was refused
  auto status = abDownLoadTask ? abDownLoadTask->status() : DownLoadTaskStatus::None;
  // A finished or failed task is not in flight, so a missing file gets a new task with new
  // attempts.
  const bool inFlight = status == DownLoadTaskStatus::LineUping || status == DownLoadTaskStatus::DownLoading;
  if (!inFlight) {
    abDownLoadTask = std::make_shared<DownLoadTask>(_localABPath, _storageABPath, NetworkTools::HighPriority, _id,
                                                    kDownloadTimeoutSeconds, kDownloadAttempts, failAddFirst, true);
    abDownLoadTask->SetAwaited(addFirst);
    std::weak_ptr<bool> alive = _alive;
    abDownLoadTask->succeedCallBack.Add([this, alive](const std::shared_ptr<DownLoadTask>&) {
      if (alive.expired()) return;
      EventMgr::Instance().Raise(EventABAssetDownloadComplete(this));
    });
  }
  if (successCallBack) {
    std::weak_ptr<bool> alive = _alive;
    abDownLoadTask->succeedCallBack.Add([this, alive, successCallBack](const std::shared_ptr<DownLoadTask>&) {
      if (!alive.expired()) successCallBack(this);
    });
  }
  // Queued only after the callbacks are attached, so a quick completion cannot pass them by.
  if (!inFlight) {
    NetworkTools::AddTask(abDownLoadTask, addFirst);
  } else if (addFirst && !abDownLoadTask->IsAwaited()) {
    abDownLoadTask->SetAwaited(true);  // the stage being opened waits for the prefetch now
  }
}

HardLevelPictureAssets::HardLevelPictureAssets(const std::vector<PicConfig>& picConfigs, LevelType levelType) {
  if (picConfigs.empty()) return;
  firstPicID = picConfigs.front().id;
  for (std::size_t i = 0; i < picConfigs.size(); ++i) {
    _hardLevelPictureAssetsArr.push_back(std::make_shared<HardLevelPictureAsset>(
        picConfigs[i].id, static_cast<int>(i), picConfigs[i].GetStorageLinkUrl(), levelType));
  }
}

std::shared_ptr<HardLevelPictureAsset> HardLevelPictureAssets::GetPictureAsset(int index) const {
  if (index < 0 || index >= HardLevelLegth()) return nullptr;
  return _hardLevelPictureAssetsArr[static_cast<std::size_t>(index)];
}

bool HardLevelPictureAssets::IsAllAssetExists() const {
  if (_hardLevelPictureAssetsArr.empty()) return false;
  for (const auto& picture : _hardLevelPictureAssetsArr) {
    if (!picture->IsAssetExit()) return false;
  }
  return true;
}

bool HardLevelPictureAssets::IsAllAssetLoaded() const {
  if (_hardLevelPictureAssetsArr.empty()) return false;
  for (const auto& picture : _hardLevelPictureAssetsArr) {
    if (!picture->IsAssetLoadComplete()) return false;
  }
  return true;
}

void HardLevelPictureAssets::DownloadAB(std::function<void(LevelAsset*)> successCallBack, LevelType ePlayType,
                                        bool addFirst) {
  std::weak_ptr<bool> alive = _alive;
  for (const auto& picture : _hardLevelPictureAssetsArr) {
    if (picture->IsAssetExit()) continue;
    // A shared pointer here would form a cycle, picture to task to callback to picture; the stage
    // owns the picture, and the _alive test below covers its end.
    HardLevelPictureAsset* raw = picture.get();
    picture->DownloadABAsset(
        [this, alive, raw, successCallBack, ePlayType](LevelAsset* landed) {
          if (alive.expired()) return;
          // Two requests joined on one download must not complete the stage twice.
          const std::shared_ptr<DownLoadTask>& task = raw->abDownLoadTask;
          // Say two calls wait on the last missing picture: the first callback raises the event
          // and stores the task, the second finds the same task and skips it. A later download has
          // a new task, so it can raise again.
          if (IsAllAssetExists() && task != _raisedForTask.lock()) {
            _raisedForTask = task;
            EventMgr::Instance().Raise(EventHardLevelPictureDownloaded(this, ePlayType));
          }
          if (successCallBack) successCallBack(landed);
        },
        addFirst, false);
  }
}

void HardLevelPictureAssets::LoadAllAB(std::function<void()> successAction) {
  if (_hardLevelPictureAssetsArr.empty()) return;
  if (IsAllAssetLoaded()) {
    if (successAction) successAction();
    isLoadedAllAssets = true;
    return;
  }
  for (const auto& picture : _hardLevelPictureAssetsArr) {
    picture->LoadAsset([this, successAction] {
      if (IsAllAssetLoaded() && !isLoadedAllAssets) {
        if (successAction) successAction();
        isLoadedAllAssets = true;
      }
    });
  }
}

void HardLevelPictureAssets::UnloadAllAssets() {
  for (const auto& picture : _hardLevelPictureAssetsArr) picture->Unload();
  isLoadedAllAssets = false;
  // Must stay last: the cache may hold the final shared pointer to this stage, so the erase can
  // destroy it.
  HardLevelAssetMgr::Instance().UnloadPictureAsset(this);
}

}  // namespace game
