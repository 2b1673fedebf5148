/*
 * Brings one level picture from a content link to usable sprites: it fetches the asset bundle,
 * stores it on disk, opens it and reads its level record. A picture built from a storage link
 * downloads through its own web request; an event picture holds two tasks for the shared download
 * queue. Both routes end in the file at _localABPath, which LoadAsset opens and the sprite getters
 * then read by entry name. _levelAssetState carries the result of the direct download and of
 * loading, while ABStatus reports on the queued route. Pictures packaged with the app skip
 * downloading and have no _localABPath when built from a storage link.
 */
#include "game/catalogue/LevelAsset.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/CDNConfig.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/NetworkTools.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {

constexpr const char* kTag = "LevelAsset";

std::string Prefix(const std::string& id) { return "PictureAsset[ID:" + id + "], "; }

}  // namespace

LevelAsset::LevelAsset() = default;

// The generation is part of the file name, so a link with a new generation points to a new file
// and the old bundle is not taken for it. A refused name leaves _localABPath empty, which later
// makes both download and load end in their fail states.
LevelAsset::LevelAsset(std::string id, LevelType assetsType, std::string storageMediaLink)
    : _id(std::move(id)), _assetsType(assetsType), _storageABPath(std::move(storageMediaLink)) {
  if (IsPackageAsset()) return;  // NoDownload: read from the packaged folder
  _generationCode = GetGenerationCode(_storageABPath);
  _localABPath = SafeLocalPath(engine::Paths::PersistentDataPath() / kLevelAssetsFolder, _id, "-", _generationCode);
  if (_localABPath.empty()) return;
  CreateDir(_localABPath);
  // A bundle kept from an earlier run counts as downloaded straight away, before any request is
  // made.
  if (engine::AssetBundle::IsBundleFile(_localABPath)) _levelAssetState = LevelAssetState::DownloadSuccess;
}

LevelAsset::~LevelAsset() = default;

// Builds the file path from names that come from content data, so both are checked before they
// touch the disk. Id 12, separator "-" and generation 345 give "12-345" in the folder; an empty
// generation is allowed and gives "12-". An empty result means there is no usable path, and
// callers must test for it.
std::string LevelAsset::SafeLocalPath(const std::filesystem::path& folder, const std::string& id,
                                      const std::string& separator, const std::string& generation) {
  if (!content::IsSafeContentName(id) || (!generation.empty() && !content::IsSafeContentName(generation))) {
    GameLog::LogError(kTag, "refused picture id '" + id + "' or generation '" + generation + "': no picture");
    return {};
  }
  auto joined = engine::FileSystem::JoinUnder(folder, id + separator + generation);
  // The file must sit directly in the folder: a joined path that lands in a subfolder is refused
  // as well.
  if (!joined || joined->parent_path() != folder) {
    GameLog::LogError(kTag, "picture file of '" + id + "' would leave " + folder.string() + ": no picture");
    return {};
  }
  return joined->string();
}

// Failure is only logged here; a missing folder shows up later, when writing the bundle fails.
void LevelAsset::CreateDir(const std::string& abPath) {
  const auto folder = std::filesystem::path(abPath).parent_path();
  if (folder.empty() || engine::FileSystem::IsDirectory(folder)) return;
  std::string error;
  if (!engine::FileSystem::CreateDirectories(folder, &error)) GameLog::LogError(kTag, error);
}

std::string LevelAsset::GetGenerationCode(const std::string& mediaLink) { return content::GenerationCode(mediaLink); }

// Asks the packaged list afresh on each call. If the lookup throws, the picture is treated as not
// packaged and takes the download route, so the exception does not reach the constructor or other
// callers.
bool LevelAsset::IsPackageAsset() const {
  try {
    auto config = PackageLevelConfig::Instance();
    return config && config->IsPackagePicture(_id);
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e, "Check package asset failed, id:" + _id);
    return false;
  }
}

// For a downloaded picture the file must pass the ledger's check, not merely exist. OnDownloaded
// makes the ledger entry after its write.
bool LevelAsset::IsAssetExit() const {
  if (IsPackageAsset()) return true;
  return !_localABPath.empty() && engine::DownloadLedger::IsWhole(_localABPath);
}

// The request is dropped when it ends, so the count saved by OnDownloaded answers from then on.
std::int64_t LevelAsset::DownloadedBytes() const {
  return _downloadRequest ? _downloadRequest->DownloadedBytes() : _lastDownloadedBytes;
}

float LevelAsset::DownloadProgress() const {
  if (_downloadRequest) return _downloadRequest->DownloadProgress();
  return _levelAssetState == LevelAssetState::DownloadSuccess ? 1.0f : 0.0f;
}

// Starts at most one request per picture. With ahead set it is a prefetch; a later call without
// ahead marks the running request as awaited, and a prefetch call never takes that mark away.
// abAction runs only after a download that succeeds, so callers learn of a failure from
// _levelAssetState and get no callback when the picture is already present.
void LevelAsset::DownloadABCoroutine(bool ahead) {
  if (IsPackageAsset() || IsAssetExit()) return;
  if (_downloadRequest) {  // joins the running download
    if (!ahead) _downloadRequest->SetAwaited(true);
    return;
  }
  if (_localABPath.empty()) {
    GameLog::LogError(kTag, Prefix(_id) + "no local file for this picture: not downloaded");
    _levelAssetState = LevelAssetState::DownloadFail;
    return;
  }
  _levelAssetState = LevelAssetState::StartDownload;
  const std::string url = GameConfig::GetConfig<CDNConfig>()->GetUrl(_storageABPath, false);
  SPOTDIFF_LOG(kTag, Prefix(_id) + "开始从Storage:" + url + "下载AB资源");
  _downloadRequest = engine::WebRequest::Get(url);
  _downloadRequest->SetTimeout(kDownloadTimeoutSeconds);
  _downloadRequest->SetAwaited(!ahead);
  // The response may arrive after this object is gone. The lambda holds a weak pointer to _alive
  // and checks it before using this.
  std::weak_ptr<bool> alive = _alive;
  _downloadRequest->Send([this, alive, url](const engine::WebResponse&) {
    if (alive.expired()) return;
    OnDownloaded(url);
  });
}

void LevelAsset::OnDownloaded(const std::string& url) {
  // Moving the request into a local keeps it, and the response referenced below, alive to the end
  // of the method. It also empties the member first, so abAction may start another download
  // without joining this finished one.
  std::shared_ptr<engine::WebRequest> request = std::move(_downloadRequest);
  _downloadRequest.reset();
  _lastDownloadedBytes = request->DownloadedBytes();
  const engine::WebResponse& response = request->Response();
  if (!response.Succeeded()) {
    _levelAssetState = LevelAssetState::DownloadFail;
    GameLog::LogError(kTag, Prefix(_id) + "从Storage:" + url + "下载AB资源失败, error:" + response.error);
    return;
  }
  std::string error;
  if (!engine::FileSystem::WriteFileAtomic(_localABPath, response.body, &error)) {
    // The write goes through a temporary, so nothing partial is left and the other pictures stay.
    _levelAssetState = LevelAssetState::DownloadFail;
    GameLog::LogError(kTag, Prefix(_id) + "写文件磁盘异常，重新下载缓存: " + error);
    return;
  }
  const std::string& body = response.body;
  // Recorded only after the write succeeded, with the size and checksum of the same bytes, so a
  // failed write adds no entry.
  engine::DownloadLedger::Record(_localABPath, body.size(), engine::DownloadLedger::Crc32(0, body.data(), body.size()),
                                 _localABPath);
  SPOTDIFF_LOG_WARNING(kTag, Prefix(_id) + "从Storage:" + url + "下载AB资源成功");
  _levelAssetState = LevelAssetState::DownloadSuccess;
  if (abAction) abAction(true);
}

// Opens the bundle and reads its entries within the call, so _levelAssetState holds the result on
// return. A repeat call on a loaded picture only runs the action.
void LevelAsset::LoadAsset(std::function<void()> action) {
  // Both tests are needed: Unload drops the bundle but leaves the state at LoadSuccess, and the
  // missing bundle is what makes the next call load again.
  if (_DiffAB && _levelAssetState == LevelAssetState::LoadSuccess) {
    if (action) action();
    return;
  }
  GameAssetManager* loader = GameAssetManager::Instance();
  if (IsPackageAsset()) {
    _levelAssetState = LevelAssetState::StartLoad;
    const std::string path =
        (engine::Paths::StreamingAssetsPath() / content::PackagedBundlePath(_id)).string();
    SPOTDIFF_LOG(kTag, Prefix(_id) + "包内资源AB路径:" + path);
    // An unsafe id never reaches the loader; the bundle stays null and the load fails just below.
    if (content::IsSafeContentName(_id) && loader) _DiffAB = loader->LoadAssetBundle(path);
    if (!_DiffAB) {
      GameLog::LogError(kTag, Prefix(_id) + "包内AB不能为null");
      _levelAssetState = LevelAssetState::LoadFail;
      return;
    }
    ReadEntries();
    if (!_levelData) {
      FailLoad("packaged bundle holds no level record");
      return;
    }
    _levelAssetState = LevelAssetState::LoadSuccess;
    return;
  }
  if (_localABPath.empty()) {
    GameLog::LogError(kTag, Prefix(_id) + "no local file for this picture: not loaded");
    _levelAssetState = LevelAssetState::LoadFail;
    return;
  }
  SPOTDIFF_LOG(kTag, Prefix(_id) + "从路径:" + _localABPath + "处开始异步加载关卡AB资源");
  _levelAssetState = LevelAssetState::StartLoad;
  if (loader) _DiffAB = loader->LoadAssetBundle(_localABPath);
  if (!_DiffAB) {
    FailLoad("AB is Null");
    return;
  }
  ReadEntries();
  if (!_levelData) {
    FailLoad("no level record");
    return;
  }
  if (action) action();
  SPOTDIFF_LOG(kTag, Prefix(_id) + "从路径:" + _localABPath + "处异步加载关卡资源完成");
  _levelAssetState = LevelAssetState::LoadSuccess;
}

// Returns the picture to an unloaded state after a bundle that could not be opened or has no valid
// level record. The bundle is released before its file is deleted. A packaged picture built from a
// storage link has an empty _localABPath, so no file is deleted for it.
void LevelAsset::FailLoad(const std::string& reason) {
  _spriteBase.clear();
  _spriteDiffs.clear();
  _spriteDiffFrames.clear();
  _levelData.reset();
  if (_DiffAB) {
    if (GameAssetManager* loader = GameAssetManager::Instance()) loader->RemoveAssetBundle(_DiffAB, true);
    _DiffAB.reset();
  }
  // A bad download must not count as present, or the next request would never fetch it again.
  if (!_localABPath.empty() && engine::FileSystem::IsFile(_localABPath)) {
    std::string error;
    if (!engine::FileSystem::DeleteFile(_localABPath, &error)) GameLog::LogError(kTag, error);
  }
  GameLog::LogError(kTag, Prefix(_id) + "加载关卡AB资源为空");
  FirebaseExtension::LogException(
      std::runtime_error("[LevelAsset] " + _localABPath + " " + reason + ", " + Prefix(_id) + "加载关卡AB资源为空"));
  _levelAssetState = LevelAssetState::LoadFail;
}

// Parses the level record now, but keeps only the names of the sprites, sorted by role and
// difference number. If two entries share a role and number, the later one wins. A record that is
// missing or does not parse leaves _levelData null, which LoadAsset treats as a failed load.
void LevelAsset::ReadEntries() {
  // The limits are set before the loop loads its first entry.
  _DiffAB->SetPictureBudget(kPictureBudget, kBundlePixelBudget);
  for (const engine::BundleAssetInfo& info : _DiffAB->Assets()) {
    if (info.kind == engine::BundleAssetKind::Text) {
      if (info.name != content::kDataAsset) continue;
      auto text = _DiffAB->LoadAsset<engine::TextAsset>(info.name);
      if (!text) continue;
      std::string error;
      _levelData = LevelData::Parse(text->Text(), &error);
      if (!_levelData) GameLog::LogError(kTag, Prefix(_id) + "Data: " + error);
      continue;
    }
    // Decoding the pictures here would stall the frame that opens the level; they decode later.
    const content::SpriteNameInfo role = content::ClassifySpriteName(info.name);
    switch (role.role) {
      case content::SpriteRole::Base:
        _spriteBase = info.name;
        break;
      case content::SpriteRole::Patch:
        _spriteDiffs[role.difference] = info.name;
        break;
      case content::SpriteRole::Frame:
        _spriteDiffFrames[role.difference] = info.name;
        break;
      case content::SpriteRole::Other:
        break;
    }
  }
}

// Returns null when the bundle has no patch under this number, and also before loading or after
// Unload, when the map is empty.
std::shared_ptr<engine::Sprite> LevelAsset::GetDiffSprite(int mixId) const {
  auto it = _spriteDiffs.find(mixId);
  if (mixId > static_cast<int>(_spriteDiffs.size()) || it == _spriteDiffs.end()) {
    GameLog::LogError(kTag, "DiffPictureAsset GetMix超出数组范围");
    return nullptr;
  }
  return LoadSprite(it->second);
}

std::shared_ptr<engine::Sprite> LevelAsset::GetDiffFrameSprite(int mixId) const {
  auto it = _spriteDiffFrames.find(mixId);
  if (mixId > static_cast<int>(_spriteDiffFrames.size()) || it == _spriteDiffFrames.end()) {
    GameLog::LogError(kTag, "DiffPictureAsset GetMixFrame超出数组范围");
    return nullptr;
  }
  return LoadSprite(it->second);
}

std::shared_ptr<engine::Sprite> LevelAsset::GetBaseSprite() const { return LoadSprite(_spriteBase); }

// Null covers three cases: the bundle had no such entry, nothing is loaded, or the bundle itself
// has been unloaded while this object still holds it.
std::shared_ptr<engine::Sprite> LevelAsset::LoadSprite(const std::string& name) const {
  if (name.empty() || !_DiffAB || !_DiffAB->IsLoaded()) return nullptr;
  return _DiffAB->LoadAsset<engine::Sprite>(name);
}

// Clears the names first, so the sprite getters return null from here on. The level record and
// _levelAssetState are left as they are.
void LevelAsset::Unload() {
  _spriteBase.clear();
  _spriteDiffs.clear();
  _spriteDiffFrames.clear();
  if (_DiffAB) {
    if (GameAssetManager* loader = GameAssetManager::Instance()) {
      loader->RemoveAssetBundle(_DiffAB, true);
    } else {
      _DiffAB->Unload(true);
    }
    _DiffAB.reset();
  }
  // Downloaded main and special pictures also lose their file, so using one again means
  // downloading it again. Other level types and packaged pictures keep theirs.
  if ((_assetsType == LevelType::Main || _assetsType == LevelType::Special) && !IsPackageAsset() &&
      !_localABPath.empty() && engine::FileSystem::IsFile(_localABPath)) {
    std::string error;
    if (!engine::FileSystem::DeleteFile(_localABPath, &error)) GameLog::LogError(kTag, error);
  }
}

// Event id 12 gives "Res", the level assets folder, then "12.ab" under the persistent path. Main
// and special have no event file and give an empty path. Any other type throws, and since
// MakeEventTasks calls this, the event constructors throw too.
std::string LevelAsset::EventABPath(LevelType assetsType, const std::string& id) {
  switch (assetsType) {
    case LevelType::Event: {
      if (!content::IsSafeContentName(id)) {
        GameLog::LogError(kTag, "refused event picture id '" + id + "': no picture");
        return {};
      }
      return (engine::Paths::PersistentDataPath() / "Res" / kLevelAssetsFolder / (id + ".ab")).string();
    }
    case LevelType::Main:
    case LevelType::Special: return {};
    default: throw std::out_of_range("no event picture file for this level type");
  }
}

LevelAsset::LevelAsset(LevelType assetsType, std::string id, int cardIndex, std::string coordinate)
    : cardIndex(cardIndex), coordinate(std::move(coordinate)), _id(std::move(id)), _assetsType(assetsType) {
  MakeEventTasks(true);
}

LevelAsset::LevelAsset(LevelType assetsType, std::string id) : _id(std::move(id)), _assetsType(assetsType) {
  MakeEventTasks(false);
}

// Prepares the bundle and thumbnail tasks without queuing either; DownloadAB queues the bundle
// later. The thumbnail sits beside the bundle as "12.ab.thumbnail". The %2F in the storage paths
// is an already escaped slash. The two kinds differ on failure: a postcard picture retries by
// itself, the other reports false through abAction.
void LevelAsset::MakeEventTasks(bool postcard) {
  _localABPath = EventABPath(_assetsType, _id);
  if (!_localABPath.empty()) CreateDir(_localABPath);
  _storageABPath = "PicAssets%2FAndroid%2F" + _id;
  ABdownLoadTask = std::make_shared<DownLoadTask>(_localABPath, _storageABPath,
                                                  postcard ? NetworkTools::HighPriority : 20, std::string(),
                                                  postcard ? 20 : 0, 2, false, true);
  ThumbnaildownLoadTask = std::make_shared<DownLoadTask>(
      _localABPath.empty() ? std::string() : _localABPath + ".thumbnail", "PicAssets%2Fthumbnail%2F" + _id,
      postcard ? NetworkTools::HighPriority : 20, std::string(), 0, 2, false, true);
  std::weak_ptr<bool> alive = _alive;
  ABdownLoadTask->succeedCallBack.Add([this, alive](const std::shared_ptr<DownLoadTask>&) {
    if (alive.expired()) return;
    _eventRetries = 0;
    if (abAction) abAction(true);
  });
  if (postcard) {
    ABdownLoadTask->failCallBack.Add([this, alive](const std::shared_ptr<DownLoadTask>&, const std::string&) {
      if (!alive.expired()) RetryEventDownload();
    });
  } else {
    ABdownLoadTask->failCallBack.Add([this, alive](const std::shared_ptr<DownLoadTask>&, const std::string&) {
      if (!alive.expired() && abAction) abAction(false);
    });
  }
}

void LevelAsset::RetryEventDownload() {
  // Trying again at once and forever would keep the queue busy with a picture nobody opens.
  if (!abAction) {
    GameLog::LogError(kTag, Prefix(_id) + "event picture download failed; nobody waits for it, not retried");
    return;
  }
  // The pause doubles with each failure in a row: first value times 1, 2, 4 and so on, up to 32,
  // and never above the maximum. Capping the shift at 5 keeps it from overflowing however long the
  // failures go on.
  const int pause = std::min(kEventRetryFirstSeconds << std::min(_eventRetries, 5), kEventRetryMaxSeconds);
  ++_eventRetries;
  if (!engine::Engine::TryCurrent()) return;
  _timers.After(pause, [this] {
    // Things may have changed during the pause: the waiting caller may have left, the file may
    // have arrived, or DownloadAB may have queued the task again. Only a task still in Fail is
    // added, so it is not queued twice.
    if (!abAction || IsAssetExit()) return;
    if (ABdownLoadTask->status() == DownLoadTaskStatus::Fail) NetworkTools::AddTask(ABdownLoadTask, false);
  });
}

LevelAsset::AssetStatus LevelAsset::ABStatus() const {
  // The disk is asked before the task, so a picture kept from an earlier run is Complete even
  // though its new task never ran.
  if (IsAssetExit()) return AssetStatus::Complete;
  if (!ABdownLoadTask) return AssetStatus::None;
  switch (ABdownLoadTask->status()) {
    case DownLoadTaskStatus::DownLoading: return AssetStatus::DownLoading;
    case DownLoadTaskStatus::Complete: return AssetStatus::Complete;
    case DownLoadTaskStatus::Fail: return AssetStatus::Fail;
    default: return AssetStatus::None;
  }
}

// With the picture present, abAction runs inside this call, so it must be set beforehand. A task
// already waiting or running is left alone, and its own callbacks report the end. A new request
// after a failure restarts the retry pauses from the shortest.
void LevelAsset::DownloadAB() {
  if (ABStatus() == AssetStatus::Complete) {
    if (abAction) abAction(true);
    return;
  }
  if (!ABdownLoadTask || _localABPath.empty()) return;
  const DownLoadTaskStatus status = ABdownLoadTask->status();
  if (status == DownLoadTaskStatus::None || status == DownLoadTaskStatus::Fail) {
    _eventRetries = 0;
    NetworkTools::AddTask(ABdownLoadTask, false);
  }
}

void LevelAsset::SetDowABFirst() {
  // Pictures built from a storage link have no queue task, so the call does nothing for them.
  if (ABdownLoadTask) NetworkTools::MoveFirst(ABdownLoadTask, true);
}

}  // namespace game
