#pragma once
// One level picture: where its bundle lives on the content server and on the device, its
// download when the bundle is missing, and the synchronous load of the bundle into the level
// record ("Data") and the sprites ("base", "mix_<n>", "mix_<n>_frame").
//
// A main picture's bundle is "<persistent>/LevelAssets/<id>-<generation>"; a packaged one is
// read from "<streaming assets>/Android/<id>" and never downloaded. Ids and generations come
// with downloaded content, so one that is not a safe file name makes the asset "no picture":
// it has no local file, downloads nothing and never loads. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/TimerOwner.h"
#include "engine/media/ImageCodec.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/LevelType.h"

namespace engine {
class AssetBundle;
class Sprite;
class WebRequest;
}  // namespace engine

namespace game {

class DownLoadTask;

class LevelAsset {
 public:
  enum class LevelAssetState {
    NoDownload = 0,
    StartDownload = 1,
    DownloadSuccess = 2,
    DownloadFail = 3,
    StartLoad = 4,
    LoadSuccess = 5,
    LoadFail = 6,
    Error = 7,
  };
  // A queued download as an asset sees it.
  enum class AssetStatus { None = 0, DownLoading = 1, Complete = 2, Fail = 3 };

  static constexpr int kDownloadTimeoutSeconds = 30;
  static constexpr const char* kLevelAssetsFolder = "LevelAssets";
  // A level is designed at 1500x1000: one picture may have four times its sides, and a bundle's
  // pictures together (the base is most of them) what 32 Mpx hold, 128 MiB once decoded.
  static constexpr engine::ImageBudget kPictureBudget{int64_t{6000} * 4000, std::size_t{64} << 20};
  static constexpr int64_t kBundlePixelBudget = int64_t{32} << 20;

  // For subclasses, which fill the rest.
  LevelAsset();
  // A main picture: id, the kind of level it is played as, and its storage link.
  LevelAsset(std::string id, LevelType assetsType, std::string storageMediaLink);
  // An event picture of a postcard: downloaded first in the queue (20 s); a failed download is
  // tried again with a growing pause for as long as a download callback waits for it.
  LevelAsset(LevelType assetsType, std::string id, int cardIndex, std::string coordinate);
  // An event picture picked ahead for the event cache: a background download whose failure
  // calls the download callback with false.
  LevelAsset(LevelType assetsType, std::string id);
  virtual ~LevelAsset();
  LevelAsset(const LevelAsset&) = delete;
  LevelAsset& operator=(const LevelAsset&) = delete;

  const std::string& PictureId() const { return _id; }
  LevelType AssetsType() const { return _assetsType; }
  int Level() const { return _level; }
  const std::string& StorageABPath() const { return _storageABPath; }
  // Empty for a packaged picture and for an unsafe id or generation.
  const std::string& LocalABPath() const { return _localABPath; }
  const std::string& GenerationCode() const { return _generationCode; }
  virtual std::string LevelName() const { return _levelName; }
  LevelAssetState AssetState() const { return _levelAssetState; }

  // Loads the bundle at once. `action` runs only on the downloaded-bundle road (before the
  // state becomes LoadSuccess), or at once when already loaded; test IsAssetLoadComplete after.
  void LoadAsset(std::function<void()> action = {});
  // One GET (30 s) to the main content host when the bundle is missing. A call while the
  // download runs joins it: one request, one callback. `ahead`: a prefetch that nothing waits
  // for yet (it holds no frame of a lockstep run) until a call that is not ahead joins it.
  void DownloadABCoroutine(bool ahead = false);
  // Called with true once a download has written the bundle; not called on failure.
  void SetABAction(std::function<void(bool)> action) { abAction = std::move(action); }
  bool IsDownloading() const { return static_cast<bool>(_downloadRequest); }
  // Bytes of the running direct download, else of the last one; and its share 0..1.
  std::int64_t DownloadedBytes() const;
  float DownloadProgress() const;

  bool IsAssetExit() const;

  // "<persistent>/Res/LevelAssets/<id>.ab" for an event picture, empty for a main or special
  // one; std::out_of_range for any other type.
  static std::string EventABPath(LevelType assetsType, const std::string& id);
  static constexpr int kEventRetryFirstSeconds = 2;
  static constexpr int kEventRetryMaxSeconds = 60;
  // An event picture's bundle: Complete once its file exists, else its queued download's state.
  AssetStatus ABStatus() const;
  // Present: the download callback gets true at once. Otherwise the bundle is queued (at the
  // back of its priority) unless it waits or runs already.
  void DownloadAB();
  // The queued bundle to the front of its priority.
  void SetDowABFirst();
  int CardIndex() const { return cardIndex; }
  const std::string& Coordinate() const { return coordinate; }
  bool IsAssetLoadComplete() const { return static_cast<bool>(_DiffAB); }

  // The loaded bundle; the play screen lays its sprites out from it.
  const std::shared_ptr<engine::AssetBundle>& Bundle() const { return _DiffAB; }
  std::optional<LevelData> GetLevelData() const { return _levelData; }
  // Sprites decode when first asked for (the play screen has them decoded on workers first).
  std::shared_ptr<engine::Sprite> GetBaseSprite() const;
  // Difference `mixId` from 1; none, with an error line, when there is no such sprite.
  std::shared_ptr<engine::Sprite> GetDiffSprite(int mixId) const;
  std::shared_ptr<engine::Sprite> GetDiffFrameSprite(int mixId) const;

  // Releases the sprites and the bundle; deletes the downloaded file of a main or special picture.
  void Unload();

  static void CreateDir(const std::string& abPath);
  static std::string GetGenerationCode(const std::string& mediaLink);
  // "<folder>/<name>" when the id and generation are safe file names (the generation may be
  // empty), else empty with an error line.
  static std::string SafeLocalPath(const std::filesystem::path& folder, const std::string& id,
                                   const std::string& separator, const std::string& generation);

  std::function<void(bool)> abAction;
  std::shared_ptr<DownLoadTask> ABdownLoadTask;
  std::shared_ptr<DownLoadTask> ThumbnaildownLoadTask;
  int cardIndex = 0;
  std::string coordinate;

 protected:
  bool IsPackageAsset() const;
  void SetAssetState(LevelAssetState state) { _levelAssetState = state; }
  void ReadEntries();
  std::shared_ptr<engine::Sprite> LoadSprite(const std::string& name) const;
  // A bundle that opened but holds no level record, or none at all: released, file deleted, reported.
  void FailLoad(const std::string& reason);

  std::string _id;
  LevelType _assetsType = LevelType::Main;
  int _level = 0;
  std::string _storageABPath;
  std::string _localABPath;
  std::string _generationCode;
  std::string _levelName;
  std::shared_ptr<engine::AssetBundle> _DiffAB;
  std::optional<LevelData> _levelData;
  // Names of the bundle's sprites by role; loading reads only the level record.
  std::string _spriteBase;
  std::map<int, std::string> _spriteDiffs;
  std::map<int, std::string> _spriteDiffFrames;
  LevelAssetState _levelAssetState = LevelAssetState::NoDownload;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // a late answer finds the asset gone
  engine::TimerOwner _timers;                                   // the event picture's retries go with it
  int _eventRetries = 0;  // failed postcard downloads in a row, for the pause before the next try

 private:
  void OnDownloaded(const std::string& url);
  void MakeEventTasks(bool postcard);
  void RetryEventDownload();

  std::shared_ptr<engine::WebRequest> _downloadRequest;
  std::int64_t _lastDownloadedBytes = 0;
};

}  // namespace game
