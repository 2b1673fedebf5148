#pragma once
// The declaration of a screen class: where its layout is and whether the screen manager
// creates it ahead of time. One per class, handed to ViewMgr::RegisterViewClass.
#include <string>

namespace game {

struct ViewAttribute {
  std::string ViewAssetKey;  // addressable key of the screen's layout, "Views/..."
  bool IsPreCache = false;   // created at start-up and held ready on the cache layer
};

}  // namespace game
