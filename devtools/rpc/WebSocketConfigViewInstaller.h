#pragma once
// Builds the desktop tool's panel when its component is created: a screen overlay canvas
// "WebSocketConfigCanvas" (found or made), an event system "EventSystem" (found or made), and in
// the canvas centre the 600 x 420 light grey panel "WebSocketConfigPanel" with its texts, its
// buttons and the view; then the installer removes itself. Only in debug runs.
#include "engine/scene/Component.h"

namespace devtools {

class WebSocketConfigViewInstaller : public engine::Behaviour<WebSocketConfigViewInstaller> {
 public:
  static constexpr float PanelWidth = 600, PanelHeight = 420;

  // Puts an installer in the scene that survives loads (debug runs only); false otherwise.
  static bool Install();

  void Awake() override;
};

}  // namespace devtools
