/*
 * Serves assets from the one running bundle and keeps event files that outlast it. SetRunBundle
 * publishes a fresh holder; its AddAction queues a request, and GetAsset answers it from the
 * dictionary or starts an async load whose completion fills the dictionary and calls GetAsset
 * again. The history methods turn an event id and a file name into a path, write only where
 * nothing exists yet, and then let DelHistoryEventRes clear the bundle folder.
 */
#include "game/collections/EventAssetBundleMgr.h"

#include <utility>

#include "engine/assets/AssetBundle.h"
#include "engine/core/ResetRegistry.h"
#include "engine/media/ImageCodec.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/ContentLayout.h"
#include "game/foundation/FileTools.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/OtherTools.h"

namespace game {

namespace {

constexpr const char* kTag = "EventAssetBundleMgr";
constexpr std::string_view kGenerationMarker = "_generation_";

// Both members are set together by SetRunBundle and dropped together by Reset. The holder also
// owns the bundle, so a load still in flight keeps its own holder and bundle alive after a
// replacement.
struct State {
  std::shared_ptr<EventAssetBundleMgr::EventAssetBundleAsset> runEventAssetBundleAsset;
  std::shared_ptr<engine::AssetBundle> runAssetBundle;
};

State& S() {
  static State state;
  // A function-local static runs once, so the reset hook is registered a single time, on the first
  // use of the state.
  static const bool registered = engine::ResetRegistry::Register([] { EventAssetBundleMgr::Reset(); });
  (void)registered;
  return state;
}

// The history file, when the event and file names are safe content names.
std::optional<std::filesystem::path> HistoryFile(const PostcardEvent& postcardEvent, std::string_view fileName) {
  std::optional<std::filesystem::path> folder = EventAssetBundleMgr::HistoryFolder(postcardEvent.GetEventID());
  // If either name fails the check there is no path, and callers treat that as nothing to do:
  // HasCopyPostcardEventRes returns false and the copy methods return without writing.
  if (!folder || !content::IsSafeContentName(fileName)) {
    GameLog::LogError(kTag, "no history file for " + postcardEvent.GetEventID() + " / " + std::string(fileName));
    return std::nullopt;
  }
  return *folder / std::string(fileName);
}

}  // namespace

// The action can run before this returns, when the asset is already in the dictionary, so callers
// must be ready for an immediate callback.
void EventAssetBundleMgr::EventAssetBundleAsset::AddAction(std::string name,
                                                           std::function<void(const engine::AssetObject&)> action) {
  actions.push_back({std::move(name), std::move(action)});
  GetAsset();
}

void EventAssetBundleMgr::EventAssetBundleAsset::GetAsset() {
  // Without a bundle the requests stay queued and no callback runs.
  if (!init || !assetBundle) return;
  while (!actions.empty()) {
    Task task = std::move(actions.front());
    // Taken off the queue before its action runs: the action may add another request, which enters
    // GetAsset again and must not meet this task a second time.
    actions.pop_front();
    auto cached = dictionary.find(task.name);
    if (cached != dictionary.end() && cached->second) {
      if (task.action) task.action(cached->second);
      continue;
    }
    // A holder replaced while its load runs still answers the request it took.
    auto request = assetBundle->LoadAssetAsync(task.name);
    request->OnCompleted([self = shared_from_this(), task = std::move(task)](const engine::AssetList& loaded) {
      const engine::AssetObject asset = loaded.empty() ? engine::AssetObject{} : loaded.front();
      if (task.action) task.action(asset);
      self->dictionary[task.name] = asset;
      self->GetAsset();
    });
    // The completion above carries on with the queue. With A cached, B not and C cached, A is
    // answered now, B starts loading and C stays queued until GetAsset runs again.
    return;
  }
}

// Starts with an empty dictionary on purpose: events share asset names such as "il_data", and an
// old entry would answer for the new bundle. The bundle is copied into the holder first and moved
// only at its last use.
void EventAssetBundleMgr::SetRunBundle(std::string eventName, std::shared_ptr<engine::AssetBundle> bundle) {
  auto holder = std::make_shared<EventAssetBundleAsset>();
  holder->eventName = std::move(eventName);
  holder->assetBundle = bundle;
  holder->init = true;
  holder->isOut = true;
  State& s = S();
  s.runEventAssetBundleAsset = std::move(holder);
  s.runAssetBundle = std::move(bundle);
}

// Null until a bundle is set. The pointer is not owning, so do not keep it across SetRunBundle or
// Reset.
EventAssetBundleMgr::EventAssetBundleAsset* EventAssetBundleMgr::RunEventAssetBundleAsset() {
  return S().runEventAssetBundleAsset.get();
}

const std::shared_ptr<engine::AssetBundle>& EventAssetBundleMgr::RunAssetBundle() { return S().runAssetBundle; }

void EventAssetBundleMgr::ReportWrongType(const engine::AssetObject& asset, std::string_view wanted) {
  GameLog::LogError(kTag, "the bundle holds a " + asset.TypeName() + ", asked for a " + std::string(wanted));
}

std::optional<std::filesystem::path> EventAssetBundleMgr::HistoryFolder(std::string_view eventName) {
  if (!content::IsSafeContentName(eventName)) return std::nullopt;
  return engine::Paths::PersistentDataPath() / "HistoryEventRes" / std::string(eventName);
}

std::filesystem::path EventAssetBundleMgr::BundleFolder() {
  return engine::Paths::PersistentDataPath() / "postcard_resource" / std::string(content::kPlatformName);
}

bool EventAssetBundleMgr::HasCopyPostcardEventRes(const PostcardEvent& postcardEvent, std::string_view fileName) {
  std::optional<std::filesystem::path> file = HistoryFile(postcardEvent, fileName);
  return file && engine::FileSystem::IsFile(*file);
}

void EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(const PostcardEvent& postcardEvent,
                                                          const engine::Texture& texture, std::string_view fileName) {
  std::optional<std::filesystem::path> file = HistoryFile(postcardEvent, fileName);
  if (!file || engine::FileSystem::Exists(*file)) return;
  std::shared_ptr<engine::Texture> copy = OtherTools::DuplicateTexture(texture);
  std::string error;
  // A failed duplicate gives an empty vector too, so it ends in the same error branch, with no
  // error text.
  std::vector<std::uint8_t> png = copy ? engine::ImageCodec::EncodePng(*copy, &error) : std::vector<std::uint8_t>{};
  if (png.empty()) {
    GameLog::LogError(kTag, "cannot encode " + file->string() + ": " + error);
    return;
  }
  FileTools::WriteBytesFileAsync(*file, std::move(png));
  // The prune need not wait for the background write: it works in postcard_resource, while the PNG
  // goes under HistoryEventRes.
  DelHistoryEventRes(postcardEvent);
}

void EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(const PostcardEvent& postcardEvent, std::string_view text,
                                                          std::string_view fileName) {
  std::optional<std::filesystem::path> file = HistoryFile(postcardEvent, fileName);
  if (!file || engine::FileSystem::Exists(*file)) return;
  try {
    FileTools::WriteTextFile(*file, text);
  } catch (const std::exception& e) {
    // Returning here skips the prune, so a failed write deletes no bundles.
    FirebaseExtension::LogException(e);
    return;
  }
  DelHistoryEventRes(postcardEvent);
}

// Despite its name it removes files from the bundle folder and leaves the history alone.
void EventAssetBundleMgr::DelHistoryEventRes(const PostcardEvent& postcardEvent) {
  const std::filesystem::path folder = BundleFolder();
  if (!engine::FileSystem::Exists(folder)) return;
  std::optional<std::vector<std::filesystem::path>> files = FileTools::GetAllFile(folder);
  if (!files) return;
  // The marker is part of the prefix, so a file named just "winter" does not match and is deleted
  // even while winter is the running event.
  const std::string ownPrefix = postcardEvent.GetEventID() + std::string(kGenerationMarker);
  for (const std::filesystem::path& file : *files) {
    // By the name's own event part: "winter" keeps "winter_generation_…" and not "winter_sale_generation_…".
    if (file.filename().string().starts_with(ownPrefix)) continue;
    FileTools::DeleteFile(file);
  }
}

void EventAssetBundleMgr::Reset() { S() = State{}; }

}  // namespace game
