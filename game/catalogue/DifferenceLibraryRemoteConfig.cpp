/*
 * Fetches replacement picture-library lists and remembers which address each came from. An address
 * that differs from the remembered one queues a download into a staging file; its success callback
 * checks the text, replaces the final file, and only then runs the caller's callback, which saves
 * the new address. Because the address is saved last, a failure at an earlier step leaves the old
 * one remembered, and a later check sees the difference again.
 */
#include "game/catalogue/DifferenceLibraryRemoteConfig.h"

#include <memory>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/LocalStorageKit.h"

namespace game {

void DownloadLibraryList(const std::string& url, const std::filesystem::path& finalPath, const std::string& taskID,
                         std::size_t maxBytes, std::function<bool(std::string_view text, std::string& error)> accept,
                         std::function<void()> onReplaced) {
  // Appending keeps the staging file in the same folder: "15_difference_library.json" is
  // downloaded as "15_difference_library.json.download".
  std::filesystem::path staging = finalPath;
  staging += ".download";
  auto task = std::make_shared<DownLoadTask>(staging.string(), url, NetworkTools::LowPriority, taskID, 0, 1, false,
                                             false);
  // Paths and callbacks are captured by value because the task finishes after this function has
  // returned.
  task->succeedCallBack.Add([finalPath, staging, maxBytes, accept = std::move(accept),
                             onReplaced = std::move(onReplaced)](const std::shared_ptr<DownLoadTask>& done) {
    std::string error;
    auto text = engine::FileSystem::ReadText(staging, maxBytes);
    // The short circuit matters: `*text` may only be read when the read succeeded, so `accept`
    // never sees a failed or oversized file.
    bool ok = text.Ok() && accept(*text, error);
    if (!text) error = text.error;
    // Written whole and fsynced, not moved: the preference saved next says this version is here,
    // so after a power cut the list must be whole or the old one, never a torn download.
    if (ok && !engine::FileSystem::WriteFileAtomic(finalPath, *text, &error)) ok = false;
    // Runs for accepted and refused downloads alike, since the accepted text has already been
    // written from memory.
    engine::FileSystem::DeleteFile(staging);
    if (!ok) {
      GameLog::LogError(NetworkTools::TAG, "[ID:" + done->GetID() + "] downloaded list refused, the list in use stays: " + error);
      return;
    }
    if (onReplaced) onReplaced();
  });
  task->failCallBack.Add([](const std::shared_ptr<DownLoadTask>& failed, const std::string& error) {
    GameLog::LogError(NetworkTools::TAG, "[ID:" + failed->GetID() + "] list download failed: " + error);
  });
  NetworkTools::AddTask(task, false);
}

SPOTDIFF_JSON_FIELDS(Difference15LibraryRemoteConfig, debug, release)

void Difference15LibraryRemoteConfig::InitConfig() {
  debug = DefaultDebug();
  release = DefaultRelease();
}

bool Difference15LibraryRemoteConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string Difference15LibraryRemoteConfig::ToJson() const { return engine::ToEngineJson(*this); }

std::string Difference15LibraryRemoteConfig::DefaultRelease() {
  return FirebaseConst::PrimaryContentRoot() + std::string(content::kLibrary15Release);
}

std::string Difference15LibraryRemoteConfig::DefaultDebug() {
  return FirebaseConst::PrimaryContentRoot() + std::string(content::kLibrary15Debug);
}

// With nothing stored, the default address counts as the one last downloaded, so a new
// installation downloads nothing while the remote value equals the default.
std::string Difference15LibraryRemoteConfig::PrefRelease() {
  return engine::Preferences::Instance().GetString(PrefKeys::Difference15LibraryRemoteConfig_release, DefaultRelease());
}

std::string Difference15LibraryRemoteConfig::PrefDebug() {
  return engine::Preferences::Instance().GetString(PrefKeys::Difference15LibraryRemoteConfig_debug, DefaultDebug());
}

void Difference15LibraryRemoteConfig::CheckConfigUpdate(bool isRelease, std::function<void()> action) {
  if (isRelease) {
    CheckUpdate(PrefRelease(), release, std::move(action), true);
  } else {
    CheckUpdate(PrefDebug(), debug, std::move(action), false);
  }
}

void Difference15LibraryRemoteConfig::CheckUpdate(const std::string& prefValue, const std::string& remoteValue,
                                                  std::function<void()> action, bool isRelease) {
  // An empty remote address means there is nothing to fetch, so the list in use stays.
  if (remoteValue.empty() || prefValue == remoteValue) return;
  const char* prefKey =
      isRelease ? PrefKeys::Difference15LibraryRemoteConfig_release : PrefKeys::Difference15LibraryRemoteConfig_debug;
  DownloadLibraryList(
      remoteValue, DifferenceLibraryManager::GetDifferenceLibraryPersistentPath(15), kTaskID,
      DifferenceLibraryConfig::kMaxTextBytes,
      [](std::string_view text, std::string& error) {
        // The parsed list is discarded; parsing here only decides whether the text may replace the
        // file.
        return DifferenceLibraryConfig::Parse(text, &error).has_value();
      },
      [prefKey, remoteValue, action = std::move(action)] {
        // Stores the address captured when the download was queued, not the current field, which
        // may have changed meanwhile. `action` comes after the save, so it already sees the new
        // list and address.
        engine::Preferences::Instance().SetString(prefKey, remoteValue);
        LocalStorageKit::Save();
        if (action) action();
      });
}

}  // namespace game
