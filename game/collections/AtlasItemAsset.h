#pragma once
// The downloadable files of one collection: its cover and its level list.
//   cover       "<persistent>/Atlas/AtlasItemThumbnail/<id>.png"  (queue priority 15)
//   level list  "<persistent>/Atlas/Configs/<id>.json"            (a JSON request of its own)
// Made once per collection by AtlasAssetMgr and kept for the process. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasFiles.h"

namespace engine {
class Texture;
}

namespace game {

class DownLoadTask;

class AtlasItemAsset : public std::enable_shared_from_this<AtlasItemAsset> {
 public:
  static constexpr int kThumbnailPriority = 15;
  static constexpr int kDownloadAttempts = 2;

  // The id must be a safe content name (AtlasAssetMgr makes none otherwise). Reads the level
  // list's file when there is one.
  explicit AtlasItemAsset(AtlasItemConfig config);

  const std::string atlasID;
  AtlasItemConfig curAtlasItemConfig;
  const std::string LocalThumbnailPath;
  const std::string configLocalPath;
  std::shared_ptr<DownLoadTask> thumbnailDownLoadTask;

  // The collection's entry in AtlasConfigMgr's level lists (none when absent); setting writes it.
  std::shared_ptr<AtlasLevelConfig> CurAtlasLevelConfig() const;
  void SetCurAtlasLevelConfig(std::shared_ptr<AtlasLevelConfig> config);

  bool IsThumbnailAssetExists() const;
  bool IsThumbnailAssetLoaded() const { return static_cast<bool>(thumbnail); }
  // The cover (file or texture) and the level list are both there.
  bool IsAssetReady() const;

  // Reads the level list's file into CurAtlasLevelConfig; a file that does not parse is logged.
  void GetLocalAtlasLevelConfig();
  // Fetches what is missing; `successAction` runs once both are there, from whichever
  // download lands last.
  void DownloadAsset(std::function<void()> successAction);
  // Queues the cover when missing; each call adds its completion, and all run when it lands.
  // A present cover calls nothing back. `failAddFirst` has no effect (the table says no).
  void DownloadThumbnail(std::function<void()> successCallBack, bool addFirst, bool failAddFirst);
  // Requests the level list; on success it is stored, written, its address remembered, then
  // `successAction` runs. A failure leaves the collection not ready.
  void DownloadAtlasLevelConfig(std::function<void()> successAction);
  // The decoded cover: at once when decoded before, else decoded on a worker and handed over on
  // the main thread in a later frame. A missing file calls nothing back; one that does not
  // decode is deleted (so it is fetched again) and the callback gets none.
  void LoadThumbnail(const std::function<void(std::shared_ptr<engine::Texture>)>& callBack);

  std::shared_ptr<engine::Texture> thumbnail;

 private:
  atlas_files::ThumbnailDecode _thumbnailDecode;
};

}  // namespace game
