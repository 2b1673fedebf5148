#pragma once
// Content-link rewriting, remote key "cdn_config": every storage link of a picture bundle or a
// list becomes a link on the content-delivery host (main, or fallback for a last attempt).
#include <string>
#include <vector>

#include "game/catalogue/IRemoteConfig.h"

namespace game {

class CDNConfig : public RemoteConfig<CDNConfig> {
 public:
  std::string main;
  std::string fallback;
  std::vector<std::string> replace;  // prefixes to strip; the first one found wins

  std::string remoteKey() const override { return "cdn_config"; }
  void InitConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;

  // The host followed by the link without its first known prefix, with only the protected
  // query parameters kept and "%2F" read as "/".
  std::string GetUrl(const std::string& originUrl, bool useFallback) const;
  // "%2F" to "/", then only the protected parameters of the query; no "?" when none is left.
  std::string FixUrlParameter(std::string url) const;

 private:
  std::vector<std::string> protectedParamKeys{"generation"};  // never read from JSON
};

}  // namespace game
