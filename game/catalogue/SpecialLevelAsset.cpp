/*
 * Derives a special level's addresses and file names once, at construction, and then fetches,
 * checks and decodes the files behind them. An address or path that can't be worked out stays
 * empty, and the later methods read that as "nothing here" rather than failing. Downloads attach a
 * completion to one of two tasks and pass it to the shared queue. Decoding needs the thumbnail on
 * disk first, and its texture and sprite are then kept for the asset's lifetime.
 */
#include "game/catalogue/SpecialLevelAsset.h"

#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/NetworkTools.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {

constexpr const char* kTag = "SpecialLevelAsset";

// `level` is the zero-based list index, not the number shown to the player: level 0 with id
// "15_301_harbour" gives "SpecialLevel-0-15_301_harbour", to which the constructor has the
// generation joined with "-".
std::string FileName(int level, const std::string& id) { return "SpecialLevel-" + std::to_string(level) + "-" + id; }

}  // namespace

SpecialLevelAsset::SpecialLevelAsset(std::string id, int level) {
  _id = std::move(id);
  _assetsType = LevelType::Special;
  _level = level;
  _storageABPath = FirebaseConst::GetPicAssetStoragePath(level, LevelType::Special).value_or("");
  // Taken from the bundle's address but used in both local names below, so the thumbnail's file
  // name follows the bundle's address and not its own. It must be set before either path is built.
  _generationCode = GetGenerationCode(_storageABPath);
  // CurrentConfig() does not trigger a load of the list. With no list in use, or a level outside
  // it, the thumbnail address stays empty and DownloadSpecialThumbnail refuses to queue.
  if (const SpecialLevelConfig* list = SpecialLevelManager::Instance().CurrentConfig()) {
    if (const SpecialPicConfig* pic = list->GetSpecialPicConfig(level)) _storageThumbnailPath = pic->GetThumbnailLinkUrl(level == 0);
  }
  // The id comes with downloaded content: an unsafe one gives no files at all.
  if (content::IsSafeContentName(_id)) {
    const std::filesystem::path root = engine::Paths::PersistentDataPath();
    _localABPath = SafeLocalPath(root / kAssetsFolder, FileName(level, _id), "-", _generationCode);
    _localThumbnailPath = SafeLocalPath(root / kThumbnailFolder, FileName(level, _id), "-", _generationCode);
  } else {
    GameLog::LogError(kTag, "refused special picture id '" + _id + "': no picture");
  }
  if (!_localABPath.empty()) CreateDir(_localABPath);
  if (!_localThumbnailPath.empty()) CreateDir(_localThumbnailPath);
  // Both tasks are made even when a path or address is empty; the download methods test for that
  // before they queue one.
  abDownLoadTask = std::make_shared<DownLoadTask>(_localABPath, _storageABPath, kBundlePriority, std::string(), 0,
                                                  kDownloadAttempts, false, true);
  thumbnailDownLoadTask = std::make_shared<DownLoadTask>(_localThumbnailPath, _storageThumbnailPath, kThumbnailPriority,
                                                         std::string(), 0, kDownloadAttempts, false, true);
}

std::string SpecialLevelAsset::LevelName() const { return "SpecialLevel-" + std::to_string(_level); }

bool SpecialLevelAsset::IsABAssetExists() const {
  return !_localABPath.empty() && engine::DownloadLedger::IsWhole(_localABPath);
}

bool SpecialLevelAsset::IsThumbnailAssetExists() const {
  return !_localThumbnailPath.empty() && engine::DownloadLedger::IsWhole(_localThumbnailPath);
}

void SpecialLevelAsset::Queue(const std::shared_ptr<DownLoadTask>& task, bool addFirst) {
  // A task in any other state is not added a second time. The caller has already attached its
  // completion to that same task, so several requests share one download.
  const DownLoadTaskStatus status = task->status();
  if (status == DownLoadTaskStatus::None || status == DownLoadTaskStatus::Fail) NetworkTools::AddTask(task, addFirst);
}

void SpecialLevelAsset::DownSpecialABAsset(std::function<void()> successCallBack, bool addFirst, bool /*failAddFirst*/) {
  // A bundle already on disk runs no callback and raises no event, so a caller that needs to go on
  // in that case must test IsABAssetExists() itself.
  if (IsABAssetExists()) return;
  if (_localABPath.empty() || _storageABPath.empty()) {
    GameLog::LogError(kTag, "special level " + std::to_string(_level) + " has no bundle to download");
    return;
  }
  // The completion uses `this` but can run after the asset is gone, so it holds a weak token to
  // test first.
  std::weak_ptr<bool> alive = _alive;
  // Attached before Queue, so the completion is in place by the time the task can run.
  abDownLoadTask->succeedCallBack.Add([this, alive, successCallBack](const std::shared_ptr<DownLoadTask>&) {
    if (alive.expired()) return;
    EventMgr::Instance().Raise(EventABAssetDownloadComplete(this));
    // Tested again because a handler of the event just raised may have released the asset.
    if (successCallBack && !alive.expired()) successCallBack();
  });
  Queue(abDownLoadTask, addFirst);
}

void SpecialLevelAsset::DownloadSpecialThumbnail(std::function<void()> successCallBack, bool addFirst,
                                                 bool /*failAddFirst*/) {
  if (IsThumbnailAssetExists()) return;
  if (_localThumbnailPath.empty() || _storageThumbnailPath.empty()) {
    GameLog::LogError(kTag, "special level " + std::to_string(_level) + " has no thumbnail to download");
    return;
  }
  // The completion outlives this asset: list items make an asset per look and drop it.
  thumbnailDownLoadTask->succeedCallBack.Add([successCallBack](const std::shared_ptr<DownLoadTask>&) {
    if (successCallBack) successCallBack();
  });
  Queue(thumbnailDownLoadTask, addFirst);
}

std::shared_ptr<engine::Texture> SpecialLevelAsset::DecodeThumbnail(std::string& error) {
  // A thumbnail is shown in a list cell: four times its design side bounds it.
  static constexpr engine::ImageBudget kThumbnailBudget{int64_t{2048} * 2048, std::size_t{16} << 20};
  auto texture = engine::ImageCodec::DecodeFile(_localThumbnailPath, &error, kThumbnailBudget);
  if (texture) return texture;
  // A file that does not decode would otherwise count as present and never be fetched again.
  GameLog::LogError(kTag, "thumbnail " + _localThumbnailPath + " does not decode: " + error);
  std::string deleteError;
  // A failed delete is only logged; the caller gets none either way.
  if (!engine::FileSystem::DeleteFile(_localThumbnailPath, &deleteError)) GameLog::LogError(kTag, deleteError);
  return nullptr;
}

void SpecialLevelAsset::LoadThumbnail(const std::function<void(std::shared_ptr<engine::Texture>)>& callBack) {
  // LoadThumbnail alone sets this flag. GetThumbnailSprite can fill `_thumbnail` without it, so a
  // false flag does not mean that no texture is held.
  if (_isThumbnailAssetLoaded) {
    if (callBack) callBack(_thumbnail);
    return;
  }
  if (!IsThumbnailAssetExists()) return;
  std::string error;
  std::shared_ptr<engine::Texture> texture = DecodeThumbnail(error);
  if (texture) {
    _thumbnail = texture;
    _isThumbnailAssetLoaded = true;
  }
  if (callBack) callBack(texture);
}

std::shared_ptr<engine::Sprite> SpecialLevelAsset::GetThumbnailSprite() {
  // The sprite is built once and reused; a failed attempt stores nothing, so a later call tries
  // again.
  if (_thumbnailSprite) return _thumbnailSprite;
  if (!_thumbnail) {
    if (!IsThumbnailAssetExists()) {
      GameLog::LogError(kTag, "no thumbnail file " + _localThumbnailPath);
      return nullptr;
    }
    std::string error;
    _thumbnail = DecodeThumbnail(error);
    if (!_thumbnail) return nullptr;
  }
  const engine::Rect whole{0, 0, static_cast<float>(_thumbnail->Width()), static_cast<float>(_thumbnail->Height())};
  _thumbnailSprite = std::make_shared<engine::Sprite>(_thumbnail, whole, engine::Vector2{0, 0});
  return _thumbnailSprite;
}

}  // namespace game
