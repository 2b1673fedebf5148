#pragma once
// Where the engine configurations of the full-screen formats lie, below the content server's
// prefix: the remote value "plexa_ads_engine_profiles", one JSON object with the camel-case members
// "interstitialConfigPath", "rewardedConfigPath" and "nativeInterstitialConfigPath". An absent path
// is none (the native one empty); other members are ignored.
#include <optional>
#include <string>
#include <string_view>

namespace mavo::sdk::framework::ads::plexa {

class AdEngineProfile {
 public:
  static constexpr std::string_view Tag = "AdEngineProfile";
  using Text = std::optional<std::string>;

  // Rewarded before native; a missing native path becomes "".
  AdEngineProfile(Text interstitialConfigPath, Text rewardedConfigPath, Text nativeInterstitialConfigPath);

  // An empty text fails unwrapped (the argument error on "json"); anything unreadable is logged and
  // fails as the bridge's conversion error, its context holding the input cut to 100 characters.
  static AdEngineProfile FromJson(std::string_view json);

  const Text& InterstitialConfigPath() const { return _interstitialConfigPath; }
  const std::string& NativeInterstitialConfigPath() const { return _nativeInterstitialConfigPath; }
  const Text& RewardedConfigPath() const { return _rewardedConfigPath; }

  bool operator==(const AdEngineProfile&) const = default;

 private:
  Text _interstitialConfigPath;
  std::string _nativeInterstitialConfigPath;
  Text _rewardedConfigPath;
};

}  // namespace mavo::sdk::framework::ads::plexa
