/*
 * Builds bindings and their verified or unverified copies. Create is the checked way in, and the
 * Mark methods copy an existing binding with just the flag changed.
 */
#include "framework/gameservices/ServiceBinding.h"

#include <utility>

#include "framework/gameservices/GameServiceErrors.h"

namespace mavo::sdk::framework::gameservices {

// Stores what it is given without checks; the rule that both ids are non-empty is kept by Create.
ServiceBinding::ServiceBinding(std::string providerId, std::string remoteId, std::string alias,
                               std::shared_ptr<const Metadata> metadata, std::string metadataJson, bool isVerified)
    : _providerId(std::move(providerId)),
      _remoteId(std::move(remoteId)),
      _alias(std::move(alias)),
      _metadata(std::move(metadata)),
      _metadataJson(std::move(metadataJson)),
      _isVerified(isVerified) {}

ServiceBinding ServiceBinding::Create(std::string providerId, std::string remoteId, std::string alias,
                                      std::shared_ptr<const Metadata> metadata, std::string metadataJson) {
  // Both checks come before the strings are moved from. With both ids empty, the error names
  // providerId.
  if (providerId.empty()) throw ArgumentError("Provider id can not be null or empty", "providerId");
  if (remoteId.empty()) throw ArgumentError("Remote id can not be null or empty", "remoteId");
  return ServiceBinding(std::move(providerId), std::move(remoteId), std::move(alias), std::move(metadata),
                        std::move(metadataJson), false);
}

ServiceBinding ServiceBinding::MarkVerified() const {
  // Already in the wanted state, so a plain copy will do. Either way the copy points to the same
  // metadata object.
  if (_isVerified) return *this;
  return ServiceBinding(_providerId, _remoteId, _alias, _metadata, _metadataJson, true);
}

ServiceBinding ServiceBinding::MarkUnverified() const {
  if (!_isVerified) return *this;
  return ServiceBinding(_providerId, _remoteId, _alias, _metadata, _metadataJson, false);
}

}  // namespace mavo::sdk::framework::gameservices
