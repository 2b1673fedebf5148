#pragma once
// The pictures of one hard or super-hard stage, played one after another: each is a
// HardLevelPictureAsset with its bundle at "<persistent>/Assets/<id>_<generation>", downloaded
// through the shared queue. Once every picture of the stage is on the device the stage raises
// EventHardLevelPictureDownloaded. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/PicConfig.h"

namespace game {

class HardLevelPictureAsset : public LevelAsset {
 public:
  static constexpr const char* kAssetsFolder = "Assets";
  static constexpr int kDownloadTimeoutSeconds = 90;
  static constexpr int kDownloadAttempts = 2;

  HardLevelPictureAsset(std::string id, int hardLevelIndex, std::string storageMediaLink, LevelType levelType);

  // Queues the bundle when it is missing. While its download is queued or running, a call
  // adds its callback to that download instead of making another. A download queued first is
  // for the stage being opened and awaited; one queued at the back is a prefetch until a call
  // that queues first joins it.
  void DownloadABAsset(std::function<void(LevelAsset*)> successCallBack, bool addFirst, bool failAddFirst);

  int hardLevelIndex = 0;
  std::shared_ptr<DownLoadTask> abDownLoadTask;
};

class HardLevelPictureAssets {
 public:
  HardLevelPictureAssets(const std::vector<PicConfig>& picConfigs, LevelType levelType);
  HardLevelPictureAssets(const HardLevelPictureAssets&) = delete;
  HardLevelPictureAssets& operator=(const HardLevelPictureAssets&) = delete;

  const std::vector<std::shared_ptr<HardLevelPictureAsset>>& HardLevelPictureAssetsArr() const {
    return _hardLevelPictureAssetsArr;
  }
  int HardLevelLegth() const { return static_cast<int>(_hardLevelPictureAssetsArr.size()); }
  // None for an index out of range.
  std::shared_ptr<HardLevelPictureAsset> GetPictureAsset(int index) const;
  // False for an empty stage.
  bool IsAllAssetExists() const;
  bool IsAllAssetLoaded() const;

  // Queues every missing picture; each one that lands may complete the stage (the event, once
  // per completion), then `successCallBack` gets that picture.
  void DownloadAB(std::function<void(LevelAsset*)> successCallBack, LevelType ePlayType, bool addFirst);
  // Loads every picture; `successAction` runs once all are loaded.
  void LoadAllAB(std::function<void()> successAction);
  // Unloads every picture (their files stay) and leaves the stage cache.
  void UnloadAllAssets();

  std::string firstPicID;
  bool isLoadedAllAssets = false;

 private:
  std::vector<std::shared_ptr<HardLevelPictureAsset>> _hardLevelPictureAssetsArr;
  std::weak_ptr<DownLoadTask> _raisedForTask;  // the download whose landing last completed the stage
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
