#pragma once
// The declaration of a screen class, handed to ViewMgr::RegisterViewClass with the class: where
// its layout is, whether the screen manager creates it ahead of time, and the screen's constants
// (its analytics name, its layer, its opening and closing animations, whether it survives
// closing). Fields left out keep the defaults below:
//
//   ViewMgr::RegisterViewClass<QuitLevelView>("QuitLevelView", {.ViewAssetKey = "Views/QuitLevelView",
//       .ViewLayer = EViewLayer::TipLayer, .ViewShow = EViewShow::Scale, .DontDestroy = true});
#include <optional>
#include <string>

#include "game/foundation/EViewClose.h"
#include "game/foundation/EViewLayer.h"
#include "game/foundation/EViewShow.h"

namespace game {

struct ViewAttribute {
  std::string ViewAssetKey;             // addressable key of the screen's layout, "Views/..."
  bool IsPreCache = false;              // created at start-up and held ready on the cache layer
  std::optional<std::string> ViewName;  // reported to analytics ("" = none); the class name when not given
  EViewLayer ViewLayer = EViewLayer::PopLayer;
  EViewShow ViewShow = EViewShow::None;
  EViewClose ViewClose = EViewClose::None;
  bool DontDestroy = false;             // kept (hidden) when closed and reused at the next opening
};

}  // namespace game
