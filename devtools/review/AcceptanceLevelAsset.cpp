#include "devtools/review/AcceptanceLevelAsset.h"

#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"

namespace devtools::review {

namespace {
constexpr const char* kTag = "AcceptanceLevelAsset";
}

AcceptanceLevelAsset::AcceptanceLevelAsset(std::string id, std::string bundlePath, std::string thumbnailPath) {
  _assetsType = game::LevelType::Review;
  _id = std::move(id);
  _storageABPath = std::move(bundlePath);
  _generationCode = GetGenerationCode(_storageABPath);
  const auto folder = engine::Paths::PersistentDataPath() / kFolder;
  // Both paths are checked to stay directly in the review folder; an unsafe id gives neither.
  // "." passes the content-name check but names the folder itself in an address.
  if (_id != "." && _generationCode != ".") _localABPath = SafeLocalPath(folder, _id, "_", _generationCode);
  if (!_localABPath.empty()) thumbnailLocalPath = SafeLocalPath(folder, _id, "_thum_", _generationCode);
  if (_localABPath.empty() || thumbnailLocalPath.empty()) {
    _localABPath.clear();
    thumbnailLocalPath.clear();
    SetAssetState(LevelAssetState::NoDownload);
    return;
  }
  ThumbnaildownLoadTask = std::make_shared<game::DownLoadTask>(thumbnailLocalPath, thumbnailPath, 0, std::string(),
                                                               kThumbnailTimeoutSeconds, kAttempts, false, true);
  ABdownLoadTask = std::make_shared<game::DownLoadTask>(_localABPath, _storageABPath, 0, std::string(),
                                                        kBundleTimeoutSeconds, kAttempts, false, true);
  std::weak_ptr<bool> alive = _alive;
  ABdownLoadTask->succeedCallBack.Add([this, alive](const std::shared_ptr<game::DownLoadTask>&) {
    if (alive.expired()) return;
    _bundleRetries = 0;
    if (abAction) abAction(true);
  });
  ABdownLoadTask->failCallBack.Add([this, alive](const std::shared_ptr<game::DownLoadTask>&, const std::string&) {
    if (!alive.expired()) RetryBundle();
  });
  CreateDir(_localABPath);
  std::string why;
  SetAssetState(engine::AssetBundle::IsBundleFile(_localABPath, &why) ? LevelAssetState::DownloadSuccess
                                                                      : LevelAssetState::NoDownload);
}

AcceptanceLevelAsset::~AcceptanceLevelAsset() {
  // A queued download of a picture nobody shows any more only keeps the queue busy.
  if (ABdownLoadTask) game::NetworkTools::TryRemoveTask(ABdownLoadTask);
  if (ThumbnaildownLoadTask) game::NetworkTools::TryRemoveTask(ThumbnaildownLoadTask);
}

void AcceptanceLevelAsset::RetryBundle() {
  const int pause = std::min(kRetryFirstSeconds << std::min(_bundleRetries, 5), kRetryMaxSeconds);
  ++_bundleRetries;
  game::GameLog::LogError(kTag, "review bundle of " + _id + " failed; again in " + std::to_string(pause) + " s");
  if (!engine::Engine::TryCurrent()) return;
  _retryTimers.After(pause, [this] {
    if (IsAssetExit() || !ABdownLoadTask) return;
    ABdownLoadTask->Redeploy();
  });
}

bool AcceptanceLevelAsset::IsAssetThumbnailExit() const {
  if (IsPackageAsset()) return true;
  return !thumbnailLocalPath.empty() && engine::FileSystem::IsFile(thumbnailLocalPath);
}

bool AcceptanceLevelAsset::IsAssetReady() const { return IsAssetThumbnailExit() && IsAssetExit(); }

void AcceptanceLevelAsset::LoadThumbnail(const std::function<void(std::shared_ptr<engine::Sprite>)>& callBack) {
  if (!IsAssetThumbnailExit() || thumbnailLocalPath.empty()) return;
  game::GameAssetManager* loader = game::GameAssetManager::Instance();
  if (!loader) return;
  thumbAB = loader->LoadAssetBundle(thumbnailLocalPath);
  if (!thumbAB) return;
  auto sprites = thumbAB->LoadAllAssets<engine::Sprite>();
  if (!sprites.empty() && sprites.front() && callBack) callBack(sprites.front());
}

void AcceptanceLevelAsset::DownThumbnail(std::function<void()> action) {
  if (!ThumbnaildownLoadTask) return;
  std::weak_ptr<bool> alive = _alive;
  ThumbnaildownLoadTask->succeedCallBack.Add([alive, action = std::move(action)](const std::shared_ptr<game::DownLoadTask>&) {
    if (!alive.expired() && action) action();
  });
  game::NetworkTools::AddTask(ThumbnaildownLoadTask, true);
}

void AcceptanceLevelAsset::DownBundle() {
  if (!ABdownLoadTask || IsAssetExit()) return;
  game::NetworkTools::AddTask(ABdownLoadTask, false);
}

void AcceptanceLevelAsset::UnloadAB() {
  _spriteBase.clear();
  _spriteDiffs.clear();
  _spriteDiffFrames.clear();
  game::GameAssetManager* loader = game::GameAssetManager::Instance();
  if (_DiffAB) {
    if (loader) loader->RemoveAssetBundle(_DiffAB, true);
    _DiffAB.reset();
  }
  if (thumbAB) {
    if (loader) loader->RemoveAssetBundle(thumbAB, true);
    thumbAB.reset();
  }
}

}  // namespace devtools::review
