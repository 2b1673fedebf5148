/*
 * Turns the remote JSON list of platform names into the platforms to start with. FromJson keeps
 * the names as raw text; mapping happens on each later call, where unknown names are logged and
 * dropped. ConfigPlatforms adds the fallback to the default list, and ConfigPlatformString joins
 * its result.
 */
#include "framework/ads/plexa/PlexaAdsRemoteInitProfile.h"

#include <cctype>
#include <exception>
#include <utility>

#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "framework/nativeads/records/RecordJson.h"

namespace mavo::sdk::framework::ads::plexa {

namespace conversion = ::mavo::varozu::ads::plexaads::conversion;

namespace {

using Platform = PlexaAdsRemoteInitProfile::AdPlatformType;

// FACEBOOK has a value but is not a name the remote list may use.
constexpr std::pair<std::string_view, Platform> kAccepted[] = {
    {"ADMOB", Platform::ADMOB}, {"AMZ", Platform::AMZ},         {"FB", Platform::FB},
    {"ULP", Platform::ULP},     {"MAX", Platform::MAX},         {"TP", Platform::TP},
    {"PANGLE", Platform::PANGLE}, {"PLEXA_BIDDING", Platform::PLEXA_BIDDING}, {"MOCK", Platform::MOCK},
    {"INVALID", Platform::INVALID}, {"TEST", Platform::TEST},
};

// Trims the view, so the caller's text is untouched, and uppercases a copy. Spaces inside a name
// stay, and blank text gives "". The casts to unsigned char are required: isspace and toupper are
// undefined for negative char values.
std::string TrimmedUpper(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

PlexaAdsRemoteInitProfile PlexaAdsRemoteInitProfile::FromJson(std::string_view json) {
  // Checked outside the try, so this error is neither logged nor wrapped by the catch below.
  if (json.empty()) conversion::ThrowEmptyJson("JSON string cannot be null or empty");
  try {
    const engine::Json j =
        conversion::ParseObject(json, "Deserialization of PlexaAdsRemoteInitProfile returned null");
    std::optional<std::vector<std::string>> platforms;
    engine::JsonReadMember(j, "ad_platforms", platforms);
    return PlexaAdsRemoteInitProfile(std::move(platforms));
  } catch (const std::exception&) {
    // Built inside the handler, where current_exception still gives the original failure to attach
    // as the cause.
    auto error = conversion::JsonConversionFailure("Failed to deserialize PlexaAdsRemoteInitProfile: ", json,
                                                   "PlexaAdsRemoteInitProfile", std::current_exception());
    Log::E("Failed to deserialize PlexaAdsRemoteInitProfile", Tag, std::current_exception());
    throw error;
  }
}

const std::vector<Platform>& PlexaAdsRemoteInitProfile::DefaultAdPlatforms() {
  static const std::vector<Platform> kDefault{Platform::MAX, Platform::ULP, Platform::ADMOB};
  return kDefault;
}

// Matches the whole name: " admob " maps to ADMOB, while "facebook" finds no entry and returns
// false. Test the return value, not the output: "INVALID" is an accepted name, so it returns true
// with the same value that a failure leaves.
bool PlexaAdsRemoteInitProfile::TryMapAdPlatform(std::optional<std::string_view> rawPlatform, Platform& platform) {
  if (rawPlatform) {
    const std::string name = TrimmedUpper(*rawPlatform);
    for (const auto& [accepted, value] : kAccepted) {
      if (name == accepted) {
        platform = value;
        return true;
      }
    }
  }
  platform = Platform::INVALID;
  Log::W("Unknown ad platform '" + std::string(rawPlatform.value_or("")) + "', ignore it.", Tag);
  return false;
}

// Keeps the order of the list and its duplicates.
std::vector<Platform> PlexaAdsRemoteInitProfile::AdPlatformTypes() const {
  std::vector<Platform> types;
  for (const std::string& raw : _adPlatforms) {
    Platform platform;
    if (TryMapAdPlatform(raw, platform)) types.push_back(platform);
  }
  return types;
}

std::vector<Platform> PlexaAdsRemoteInitProfile::ConfigPlatforms() const {
  std::vector<Platform> types = AdPlatformTypes();
  // Only an empty result falls back: ["foo"] gives MAX, ULP, ADMOB, but ["foo", "TP"] gives TP
  // alone.
  return types.empty() ? DefaultAdPlatforms() : types;
}

std::string PlexaAdsRemoteInitProfile::ConfigPlatformString() const {
  std::string text;
  // The separator follows each name, the last one included, so the text ends with ":". It is not
  // empty, as ConfigPlatforms returns at least one platform.
  for (Platform platform : ConfigPlatforms()) text += ::mavo::varozu::ads::plexaads::EnumName(platform) + ":";
  return text;
}

}  // namespace mavo::sdk::framework::ads::plexa
