/*
 * Drains SDL's event queue and turns the events it knows into InputBackend calls, after the
 * renderer has mapped mouse and finger positions from window to screen space. Events are forwarded
 * in queue order, so a press, its moves and its release arrive as they happened. Window events
 * also drive focus, visibility and repainting, while a request to quit shows only in the return
 * value.
 */
#include "engine/render/WindowEvents.h"

#include <SDL2/SDL.h>

#include "engine/input/InputBackend.h"
#include "engine/render/Renderer.h"

namespace engine {

bool PumpWindowEvents(Renderer& renderer) {
  // Static because a minimise and the restore that ends it usually arrive in different calls.
  static bool minimised = false;  // a restore from maximised is no return to the screen
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        // The loop goes on, so events queued behind the quit are still delivered before the caller
        // sees false.
        open = false;
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
        InputBackend::MouseMove(renderer.WindowToScreen({static_cast<float>(event.motion.x),
                                                         static_cast<float>(event.motion.y)}));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        // Left is 0 and right is 1; the middle and side buttons all share 2.
        int button = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        InputBackend::MouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                                  renderer.WindowToScreen({static_cast<float>(event.button.x),
                                                           static_cast<float>(event.button.y)}));
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        // The pointer first, so a wheel turn acts where the pointer is even without a motion before it.
        InputBackend::MouseMove(renderer.WindowToScreen({static_cast<float>(event.wheel.mouseX),
                                                         static_cast<float>(event.wheel.mouseY)}));
        // Fractional notches from touch pads; a flipped wheel reports the other way round.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputBackend::MouseWheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, not in window coordinates like
        // the mouse: {0.5, 0.5} is its middle.
        Vector2 screen = renderer.WindowFractionToScreen({event.tfinger.x, event.tfinger.y});
        int id = static_cast<int>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) InputBackend::TouchDown(id, screen);
        else if (event.type == SDL_FINGERMOTION) InputBackend::TouchMove(id, screen);
        else InputBackend::TouchUp(id, screen);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // SDL repeats the key-down event while a key is held, and the repeats are passed on as
        // further presses.
        InputBackend::Key(InputBackend::KeyFromSdl(event.key.keysym.sym), event.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        // The UTF-8 text lies inside `event`, which the next poll overwrites.
        InputBackend::Text(event.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) InputBackend::Focus(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputBackend::Focus(false);
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          minimised = true;
          InputBackend::Visibility(false);
        }
        if (event.window.event == SDL_WINDOWEVENT_RESTORED && minimised) {
          minimised = false;
          InputBackend::Visibility(true);
        }
        // Tested apart from the branches above: a restore from minimised reports visibility and
        // repaints, a restore from maximised only repaints.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESTORED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          renderer.RepaintWindow();
        break;
      default:
        break;
    }
  }
  return open;
}

}  // namespace engine
