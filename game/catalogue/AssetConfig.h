#pragma once
// A bundle reference of the postcard events: a picture handed out by the event library (its id and
// the storage generations of its Android and iOS bundles), or an event's own bundle (its name).
#include <string>

#include "engine/storage/Json.h"

namespace game {

struct AssetConfig {
  std::string name;
  std::string a_g;
  std::string i_g;

  const std::string& ToString() const { return name; }
  friend bool operator==(const AssetConfig&, const AssetConfig&) = default;
};

SPOTDIFF_JSON_FIELDS(AssetConfig, name, a_g, i_g)

}  // namespace game
