#pragma once
// Remote key "library_ignore": the address of the picture library's ignore list, downloaded
// again when it differs from the one last downloaded (same rules as the library lists).
#include <functional>
#include <string>

#include "game/catalogue/IRemoteConfig.h"

namespace game {

class DifferenceIgnoreRemoteConfig : public RemoteConfig<DifferenceIgnoreRemoteConfig> {
 public:
  static constexpr const char* kTaskID = "DifferenceIgnoreRemoteConfig";
  // The remembered default carries a query the record's default lacks, so a new installation
  // downloads the ignore list once.
  static constexpr const char* kDefaultGeneration = "?generation=1732499210502645";

  std::string url;

  std::string remoteKey() const override { return "library_ignore"; }
  void InitConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;

  static std::string DefaultUrl();
  static std::string PrefIgnoreValue();

  void CheckConfigUpdate(std::function<void()> action);
};

}  // namespace game
