/*
 * Keeps the picture library's ignore list in step with a remotely configured address.
 * CheckConfigUpdate compares that address with the one remembered in preferences and, when they
 * differ, hands DownloadLibraryList the target path, a size limit, a check of the text and a
 * completion callback. The address is remembered in that callback and not when the download is
 * requested, so until it has run, a later check still sees a difference.
 */
#include "game/catalogue/DifferenceIgnoreRemoteConfig.h"

#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/DifferenceLibraryRemoteConfig.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/foundation/LocalStorageKit.h"

namespace game {

SPOTDIFF_JSON_FIELDS(DifferenceIgnoreRemoteConfig, url)

void DifferenceIgnoreRemoteConfig::InitConfig() { url = DefaultUrl(); }

bool DifferenceIgnoreRemoteConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string DifferenceIgnoreRemoteConfig::ToJson() const { return engine::ToEngineJson(*this); }

std::string DifferenceIgnoreRemoteConfig::DefaultUrl() {
  return FirebaseConst::PrimaryContentRoot() + std::string(content::kIgnoreList);
}

std::string DifferenceIgnoreRemoteConfig::PrefIgnoreValue() {
  return engine::Preferences::Instance().GetString(PrefKeys::DifferenceIgnoreRemoteConfig,
                                                   DefaultUrl() + kDefaultGeneration);
}

void DifferenceIgnoreRemoteConfig::CheckConfigUpdate(std::function<void()> action) {
  // The callback captures this copy, so it remembers the address that was requested even if url
  // has changed since.
  const std::string remoteValue = url;
  // On this early return action is not called; a caller must not wait for it.
  if (remoteValue.empty() || PrefIgnoreValue() == remoteValue) return;
  DownloadLibraryList(
      remoteValue, DifferenceLibraryManager::GetDifferenceIgnorePersistentPath(), kTaskID,
      DifferenceLibraryIgnoreConfig::kMaxTextBytes,
      [](std::string_view text, std::string& error) {
        // The text is parsed in full only to learn whether it is valid; the parsed record is
        // thrown away.
        return DifferenceLibraryIgnoreConfig::Parse(text, &error).has_value();
      },
      [remoteValue, action = std::move(action)] {
        engine::Preferences::Instance().SetString(PrefKeys::DifferenceIgnoreRemoteConfig, remoteValue);
        LocalStorageKit::Save();
        if (action) action();
      });
}

}  // namespace game
