/*
 * Reads the three configuration paths of the full-screen formats out of one JSON object. The parse
 * collects optional texts and passes them to the constructor, which alone decides how a missing
 * path is kept. For {"interstitialConfigPath":"a"} the interstitial path is "a", the rewarded path
 * is none and the native one "".
 */
#include "framework/ads/plexa/AdEngineProfile.h"

#include <exception>

#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "framework/nativeads/records/RecordJson.h"

namespace mavo::sdk::framework::ads::plexa {

namespace conversion = ::mavo::varozu::ads::plexaads::conversion;

AdEngineProfile::AdEngineProfile(Text interstitialConfigPath, Text rewardedConfigPath,
                                 Text nativeInterstitialConfigPath)
    : _interstitialConfigPath(std::move(interstitialConfigPath)),
      _nativeInterstitialConfigPath(nativeInterstitialConfigPath.value_or("")),
      _rewardedConfigPath(std::move(rewardedConfigPath)) {}

AdEngineProfile AdEngineProfile::FromJson(std::string_view json) {
  // Stands before the try, so this error is neither logged nor wrapped by the handler below.
  if (json.empty()) conversion::ThrowEmptyJson("JSON string cannot be null or empty");
  try {
    const engine::Json j = conversion::ParseObject(json, "Deserialization of AdEngineProfile returned null");
    Text interstitial, rewarded, native;
    engine::JsonReadMember(j, "interstitialConfigPath", interstitial);
    engine::JsonReadMember(j, "rewardedConfigPath", rewarded);
    engine::JsonReadMember(j, "nativeInterstitialConfigPath", native);
    return AdEngineProfile(std::move(interstitial), std::move(rewarded), std::move(native));
  } catch (const std::exception&) {
    // Built inside the handler, while current_exception still gives the parse error that is passed
    // along with the input.
    auto error = conversion::JsonConversionFailure("Failed to deserialize AdEngineProfile: ", json, "AdEngineProfile",
                                                   std::current_exception());
    Log::E("Failed to deserialize AdEngineProfile", Tag, std::current_exception());
    throw error;
  }
}

}  // namespace mavo::sdk::framework::ads::plexa
