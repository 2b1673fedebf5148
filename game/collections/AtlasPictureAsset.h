#pragma once
// One collection picture: its bundle and its thumbnail, both through the shared download queue.
//   bundle     "<persistent>/Atlas/Assets/<collection>/<picture>_<G>"                 (priority 20, 0 when opened)
//   thumbnail  "<persistent>/Atlas/LevelThumbnail/<collection>/<picture>_<G>.png"     (priority 15)
// G is the bundle's storage generation (the picture's a_g); a picture without one has names
// without "_<G>". A new generation therefore gives new files; older ones stay. Made once per
// collection, picture and addresses by AtlasAssetMgr. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "game/catalogue/LevelAsset.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasFiles.h"

namespace engine {
class Texture;
class Sprite;
}  // namespace engine

namespace game {

class AtlasPictureAsset : public LevelAsset {
 public:
  static constexpr int kBundlePriority = 20;
  static constexpr int kOpenedBundlePriority = 0;
  static constexpr int kThumbnailPriority = 15;
  static constexpr int kDownloadAttempts = 2;

  // Collection id, picture id and generation must be safe content names (AtlasAssetMgr makes
  // none otherwise).
  AtlasPictureAsset(std::string atlasID, int levelIndex, const AtlasPic& pic);

  // "AtlasLevel-<collection>-<index from 0>".
  std::string LevelName() const override;

  const std::string AtlasID;
  const int levelIndex;
  const std::string StorageThumbnailPath;
  const std::string& LocalThumbnailPath() const { return _localThumbnailPath; }
  // The addresses it was made for: a level list with other addresses needs another asset.
  bool IsMadeFor(const AtlasPic& pic) const;

  bool IsABAssetExists() const;
  bool IsThumbnailAssetExists() const;
  bool IsThumbnailAssetLoaded() const { return static_cast<bool>(thumbnail); }

  // Queues the bundle when missing (with addFirst as a new priority-0 task at the front, which the
  // game waits for; else as a prefetch, which it does not); its landing raises
  // EventABAssetDownloadComplete, then runs `successCallBack`. A present bundle does nothing.
  // `failAddFirst` has no effect (the table says no).
  void DownAtlasABAsset(std::function<void()> successCallBack, bool addFirst, bool failAddFirst);
  // Queues the thumbnail when missing; each call adds its completion. A present one calls
  // nothing back.
  void DownloadThumbnail(std::function<void()> successCallBack, bool addFirst, bool failAddFirst);
  // The decoded thumbnail: at once when decoded before, else decoded on a worker and handed over
  // on the main thread in a later frame. A missing file calls nothing back; one that does not
  // decode is deleted and the callback gets none.
  void LoadThumbnail(const std::function<void(std::shared_ptr<engine::Texture>)>& callBack);

  std::shared_ptr<DownLoadTask> abDownLoadTask;
  std::shared_ptr<DownLoadTask> thumbnailDownLoadTask;
  std::shared_ptr<engine::Texture> thumbnail;
  std::shared_ptr<engine::Sprite> ThumbnailSprite;  // held for the level grid; not set here

 private:
  std::string _localThumbnailPath;
  atlas_files::ThumbnailDecode _thumbnailDecode;
};

}  // namespace game
