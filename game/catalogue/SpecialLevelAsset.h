#pragma once
// The picture of one special level and its list thumbnail, both fetched through the shared
// download queue:
//   bundle     "<persistent>/SpecialLevelAssets/SpecialLevel-<level>-<id>-<generation>"  (priority 20)
//   thumbnail  "<persistent>/LevelThumbnail/SpecialLevel-<level>-<id>-<generation>"      (priority 15)
// The first special level shows the large thumbnail, the others the small one. Made afresh
// for every load and pre-download; the files stay. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "game/catalogue/LevelAsset.h"

namespace engine {
class Texture;
}

namespace game {

class SpecialLevelAsset : public LevelAsset {
 public:
  static constexpr const char* kAssetsFolder = "SpecialLevelAssets";
  static constexpr const char* kThumbnailFolder = "LevelThumbnail";
  static constexpr int kBundlePriority = 20;
  static constexpr int kThumbnailPriority = 15;
  static constexpr int kDownloadAttempts = 2;

  SpecialLevelAsset(std::string id, int level);

  std::string LevelName() const override;
  const std::string& StorageThumbnailPath() const { return _storageThumbnailPath; }
  const std::string& LocalThumbnailPath() const { return _localThumbnailPath; }

  bool IsABAssetExists() const;
  bool IsThumbnailAssetExists() const;
  bool IsThumbnailAssetLoaded() const { return _isThumbnailAssetLoaded; }

  // Queues the bundle when missing; its landing raises EventABAssetDownloadComplete, then runs
  // `successCallBack`. Each call adds its own completion. `failAddFirst` has no effect.
  void DownSpecialABAsset(std::function<void()> successCallBack, bool addFirst, bool failAddFirst);
  // Queues the thumbnail when missing; its landing runs `successCallBack` (no event).
  void DownloadSpecialThumbnail(std::function<void()> successCallBack, bool addFirst, bool failAddFirst);

  // The decoded thumbnail. A missing file calls nothing back. A file that does not decode is
  // deleted (so it is fetched again) and the callback gets none.
  void LoadThumbnail(const std::function<void(std::shared_ptr<engine::Texture>)>& callBack);
  // A sprite over the whole thumbnail, pivot bottom-left; none (with an error line) when the
  // thumbnail is missing or does not decode.
  std::shared_ptr<engine::Sprite> GetThumbnailSprite();

  std::shared_ptr<DownLoadTask> thumbnailDownLoadTask;
  std::shared_ptr<DownLoadTask> abDownLoadTask;

 private:
  std::shared_ptr<engine::Texture> DecodeThumbnail(std::string& error);
  static void Queue(const std::shared_ptr<DownLoadTask>& task, bool addFirst);

  std::shared_ptr<engine::Texture> _thumbnail;
  std::shared_ptr<engine::Sprite> _thumbnailSprite;
  std::string _storageThumbnailPath;
  std::string _localThumbnailPath;
  bool _isThumbnailAssetLoaded = false;
};

}  // namespace game
