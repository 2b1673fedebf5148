/*
 * Looks up files of past events by event name and file name, through one record per event kept in
 * a process-wide map. Both readers get the record from Asset, which fixes the event's folder on
 * first use, and refuse an unsafe file name before building a path. Sprites are passed on to
 * OtherTools, while texts are cached in the record.
 */
#include "game/collections/HistoryEventAssetMgr.h"

#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/ContentLayout.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/foundation/FileTools.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/OtherTools.h"

namespace game {

namespace {

std::map<std::string, HistoryEventAssetMgr::HistoryEventAsset>& AllHistoryEventAssets() {
  static std::map<std::string, HistoryEventAssetMgr::HistoryEventAsset> assets;
  static const bool registered = engine::ResetRegistry::Register([] { HistoryEventAssetMgr::Reset(); });
  (void)registered;
  return assets;
}

}  // namespace

// try_emplace adds a record only for a new name, so the folder is worked out once per event. The
// returned reference stays valid while other events are added, but not after Reset.
HistoryEventAssetMgr::HistoryEventAsset& HistoryEventAssetMgr::Asset(const std::string& eventName) {
  auto [it, added] = AllHistoryEventAssets().try_emplace(eventName);
  if (added) {
    it->second.eventName = eventName;
    it->second.fileDir = EventAssetBundleMgr::HistoryFolder(eventName).value_or(std::filesystem::path());
  }
  return it->second;
}

void HistoryEventAssetMgr::GetSprite(const std::string& eventName, const std::string& fileName,
                                     std::function<void(std::shared_ptr<engine::Sprite>)> callback) {
  const HistoryEventAsset& asset = Asset(eventName);
  if (asset.fileDir.empty() || !content::IsSafeContentName(fileName)) {
    // A refused name still answers the callback, at once and before GetSprite returns.
    if (callback) callback(nullptr);
    return;
  }
  OtherTools::GetSprite((asset.fileDir / fileName).string(), std::move(callback));
}

std::string HistoryEventAssetMgr::GetString(const std::string& eventName, const std::string& fileName) {
  HistoryEventAsset& asset = Asset(eventName);
  if (auto cached = asset.allString.find(fileName); cached != asset.allString.end()) return cached->second;
  if (asset.fileDir.empty() || !content::IsSafeContentName(fileName)) return "";
  const std::filesystem::path file = asset.fileDir / fileName;
  if (!engine::FileSystem::IsFile(file)) return "";
  try {
    std::string text = FileTools::ReadTextFile(file);
    // Only a successful read is kept, so an empty file is cached as "" while a failed read is
    // tried again.
    asset.allString[fileName] = text;
    return text;
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
    return "";
  }
}

void HistoryEventAssetMgr::Reset() { AllHistoryEventAssets().clear(); }

}  // namespace game
