/*
 * Builds the immutable app record and converts it to and from a flat JSON object of strings.
 * ToJson and FromJson must agree on every key, since a key that one writes and the other does not
 * look for comes back as an empty text without any warning.
 */
#include "framework/core/appspec/AppDetails.h"

#include <nlohmann/json.hpp>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

// All thirteen parameters are strings, so the compiler cannot notice two swapped arguments.
// FromJson passes them by position and has to follow this order.
AppDetails::AppDetails(std::string saasAppId, std::string authority, std::string storagePrefix,
                       std::string defaultCdnPrefix, std::string androidGooglePlayUrl, std::string iosAppStoreUrl,
                       std::string policyUrl, std::string termsUrl, std::string emailUrl, std::string packageName,
                       std::string bundleId, std::string facebookAppId, std::string gameServiceClientId)
    : _saasAppId(std::move(saasAppId)),
      _authority(std::move(authority)),
      _storagePrefix(std::move(storagePrefix)),
      _defaultCdnPrefix(std::move(defaultCdnPrefix)),
      _androidGooglePlayUrl(std::move(androidGooglePlayUrl)),
      _iosAppStoreUrl(std::move(iosAppStoreUrl)),
      _policyUrl(std::move(policyUrl)),
      _termsUrl(std::move(termsUrl)),
      _emailUrl(std::move(emailUrl)),
      _packageName(std::move(packageName)),
      _bundleId(std::move(bundleId)),
      _facebookAppId(std::move(facebookAppId)),
      _gameServiceClientId(std::move(gameServiceClientId)) {}

std::string AppDetails::ToJson() const {
  // The ordered type keeps the members in the order written below, which makes the output stable.
  nlohmann::ordered_json json;
  json["saas_app_id"] = _saasAppId;
  json["authority"] = _authority;
  json["storage_prefix"] = _storagePrefix;
  json["default_cdn_prefix"] = _defaultCdnPrefix;
  json["android_gp_url"] = _androidGooglePlayUrl;
  // FromJson reads this exact spelling, and records already written carry it.
  json["ios_spp_store_url"] = _iosAppStoreUrl;
  json["policy_url"] = _policyUrl;
  json["terms_url"] = _termsUrl;
  json["email_url"] = _emailUrl;
  json["package_name"] = _packageName;
  json["bundle_id"] = _bundleId;
  json["facebook_app_id"] = _facebookAppId;
  json["game_service_client_id"] = _gameServiceClientId;
  return json.dump();
}

std::optional<AppDetails> AppDetails::FromJson(std::string_view text) {
  try {
    const auto json = nlohmann::json::parse(text);
    // Thrown inside the try so that valid JSON of another kind, such as a list, takes the same
    // warning path as broken text.
    if (!json.is_object()) throw std::invalid_argument("not an object");
    // A missing key gives an empty text, but a key holding a null or a number throws and rejects
    // the whole record.
    auto get = [&json](const char* name) { return json.value(name, std::string()); };
    return AppDetails(get("saas_app_id"), get("authority"), get("storage_prefix"), get("default_cdn_prefix"),
                      get("android_gp_url"), get("ios_spp_store_url"), get("policy_url"), get("terms_url"),
                      get("email_url"), get("package_name"), get("bundle_id"), get("facebook_app_id"),
                      get("game_service_client_id"));
  } catch (const std::exception& e) {
    Log::W(std::string("Json parsing failed: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace mavo::sdk::framework
