#pragma once
// A picture reference: the picture's id (the bundle's name on the content server), the
// storage generations of its Android and iOS bundles, and its difference count. The base
// of the library, special and collection picture records, which add fields after these.
//
// JSON form: {"id": text, "a_g": text, "i_g": text, "diff": int}, in that order.
#include <string>

namespace game {

struct PicConfig {
  std::string id;   // picture id; begins with the difference count ("15_176_meadow")
  std::string a_g;  // storage generation of the Android bundle; may be empty
  std::string i_g;  // storage generation of the iOS bundle; carried, not used in addresses
  int diff = 0;     // number of differences

  // The bundle's address: the content root, "/PicAssets/Android/", the id and, with a
  // generation, "?generation=", a_g and "&alt=media".
  std::string GetStorageLinkUrl() const;

  friend bool operator==(const PicConfig&, const PicConfig&) = default;
};

}  // namespace game
