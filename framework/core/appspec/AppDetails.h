#pragma once
// The app's identity and endpoints, one text each: the backend app id and host, the storage and
// content-server bases, the store pages, the policy, terms and support addresses, the application
// ids, the social-network app id and the games-service sign-in client. Immutable; compared by value.
#include <optional>
#include <string>
#include <string_view>

namespace mavo::sdk::framework {

class AppDetails {
 public:
  AppDetails(std::string saasAppId, std::string authority, std::string storagePrefix, std::string defaultCdnPrefix,
             std::string androidGooglePlayUrl, std::string iosAppStoreUrl, std::string policyUrl,
             std::string termsUrl, std::string emailUrl, std::string packageName, std::string bundleId,
             std::string facebookAppId, std::string gameServiceClientId);

  const std::string& SaasAppId() const { return _saasAppId; }
  const std::string& Authority() const { return _authority; }
  const std::string& StoragePrefix() const { return _storagePrefix; }
  const std::string& DefaultCdnPrefix() const { return _defaultCdnPrefix; }
  // The same details over another content server (a run given its content root).
  AppDetails WithDefaultCdnPrefix(std::string prefix) const {
    AppDetails copy = *this;
    copy._defaultCdnPrefix = std::move(prefix);
    return copy;
  }
  const std::string& AndroidGooglePlayUrl() const { return _androidGooglePlayUrl; }
  const std::string& IosAppStoreUrl() const { return _iosAppStoreUrl; }
  const std::string& PolicyUrl() const { return _policyUrl; }
  const std::string& TermsUrl() const { return _termsUrl; }
  const std::string& EmailUrl() const { return _emailUrl; }
  const std::string& PackageName() const { return _packageName; }
  const std::string& BundleId() const { return _bundleId; }
  const std::string& FacebookAppId() const { return _facebookAppId; }
  const std::string& GameServiceClientId() const { return _gameServiceClientId; }
  // The Android application id.
  const std::string& AppId() const { return _packageName; }

  std::string ToJson() const;
  // None, with the warning "Json parsing failed: <reason>", for a text that is not such a record.
  static std::optional<AppDetails> FromJson(std::string_view text);

  bool operator==(const AppDetails&) const = default;

 private:
  std::string _saasAppId;
  std::string _authority;
  std::string _storagePrefix;
  std::string _defaultCdnPrefix;
  std::string _androidGooglePlayUrl;
  std::string _iosAppStoreUrl;
  std::string _policyUrl;
  std::string _termsUrl;
  std::string _emailUrl;
  std::string _packageName;
  std::string _bundleId;
  std::string _facebookAppId;
  std::string _gameServiceClientId;
};

}  // namespace mavo::sdk::framework
