#pragma once
// The link of an achievement definition to one outside achievement service: the service's
// provider id, the achievement's id there, an optional second name (alias), extra values with
// their JSON text (stored with every record), and whether the service confirmed the id. A
// binding never changes: marking it verified or not makes a new one, which shares the metadata.
//
//   ServiceBinding b = ServiceBinding::Create("google_play_games", "A1", "", meta, R"({"points":5})");
//   std::optional<int> points;
//   if (b.TryGetMetadataValue("points", points)) ...;
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mavo::sdk::framework::gameservices {

class ServiceBinding {
 public:
  using Metadata = std::map<std::string, std::any, std::less<>>;

  ServiceBinding(std::string providerId, std::string remoteId, std::string alias,
                 std::shared_ptr<const Metadata> metadata, std::string metadataJson, bool isVerified);

  // An unverified binding. `ArgumentError` for an empty provider or remote id.
  static ServiceBinding Create(std::string providerId, std::string remoteId, std::string alias = {},
                               std::shared_ptr<const Metadata> metadata = nullptr, std::string metadataJson = {});

  const std::string& ProviderId() const { return _providerId; }
  const std::string& RemoteId() const { return _remoteId; }
  const std::string& Alias() const { return _alias; }
  // Null when the binding has none.
  const std::shared_ptr<const Metadata>& GetMetadata() const { return _metadata; }
  const std::string& MetadataJson() const { return _metadataJson; }
  bool IsVerified() const { return _isVerified; }

  ServiceBinding MarkVerified() const;
  ServiceBinding MarkUnverified() const;

  // False (and `value` the default of T) without a metadata entry for the key. A stored value is
  // taken as T only when it is exactly a T (an optional T also takes a stored T); anything else
  // throws std::bad_any_cast.
  template <class T>
  bool TryGetMetadataValue(std::string_view key, T& value) const;

 private:
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};

  std::string _providerId;
  std::string _remoteId;
  std::string _alias;
  std::shared_ptr<const Metadata> _metadata;
  std::string _metadataJson;
  bool _isVerified = false;
};

template <class T>
bool ServiceBinding::TryGetMetadataValue(std::string_view key, T& value) const {
  value = T{};
  if (!_metadata) return false;
  const auto it = _metadata->find(key);
  if (it == _metadata->end()) return false;
  if constexpr (IsOptional<T>::value) {
    using Inner = typename T::value_type;
    if (const T* whole = std::any_cast<T>(&it->second)) {
      value = *whole;
    } else {
      value = std::any_cast<Inner>(it->second);
    }
  } else {
    value = std::any_cast<T>(it->second);
  }
  return true;
}

}  // namespace mavo::sdk::framework::gameservices
