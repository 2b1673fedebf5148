#pragma once
// The desktop window's event pump: SDL events become engine input (mouse as touch,
// wheel, keys with Escape as the back key, typed text, focus) in screen space.
namespace engine {

class Renderer;

// Handles every pending window event; returns false once the user closed the window.
bool PumpWindowEvents(Renderer& renderer);

}  // namespace engine
