#pragma once
// The addresses of the collection list on the content server, remote key "atlas_config"
// (the record's name is spelled so). The game applies `release_url`; `debug_url` is for the
// developer option. Reading the record after a fetch starts the list's hot update.
#include "game/catalogue/IRemoteConfig.h"

namespace game {

class AltasRemoteConfig : public RemoteConfig<AltasRemoteConfig> {
 public:
  std::string debug_url;
  std::string release_url;

  std::string remoteKey() const override { return "atlas_config"; }
  // The content root followed by "/jix/atlas/atlas_debug.json" and "/jix/atlas/atlas_release.json".
  void InitConfig() override;
  // The list's hot update from `release_url`.
  void OnFetchConfigComplete() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;
};

}  // namespace game
