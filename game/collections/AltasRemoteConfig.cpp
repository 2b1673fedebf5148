/*
 * Holds two list addresses that start as defaults under the content root and can be overwritten
 * from JSON. A completed fetch runs the base step first, then passes release_url to
 * AtlasConfigMgr.
 */
#include "game/collections/AltasRemoteConfig.h"

#include "engine/storage/Json.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/collections/AtlasConfigMgr.h"

namespace game {

// ReadJson and ToJson work from this field list, so a new member must be added here to be read and
// written.
SPOTDIFF_JSON_FIELDS(AltasRemoteConfig, debug_url, release_url)

void AltasRemoteConfig::InitConfig() {
  debug_url = FirebaseConst::CDNRoot() + "/" + std::string(content::kAtlasListDebug);
  release_url = FirebaseConst::CDNRoot() + "/" + std::string(content::kAtlasListRelease);
}

void AltasRemoteConfig::OnFetchConfigComplete() {
  RemoteConfig::OnFetchConfigComplete();
  // Not through HotUpdateAtlasConfig: the registry holds this record only once the hook returned.
  AtlasConfigMgr::Instance().OnFetchRemoteSuccess(release_url);
}

bool AltasRemoteConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string AltasRemoteConfig::ToJson() const { return engine::ToEngineJson(*this); }

}  // namespace game
