#pragma once
// The game-service page of the developer tools' diagnostics panel, as the game-service package
// asks for it once its start is done. The panel lives above the framework, so the developer tools
// install what Register does; until they do (a release build), Register does nothing.
//
//   AssistantGameServiceInstaller::Install([] { /* add the page to the panel once */ });  // developer tools
//   AssistantGameServiceInstaller::Register();                                            // the package
#include <functional>

namespace mavo::sdk::framework::gameservices {

class AssistantGameServiceInstaller {
 public:
  // Runs the installed registration; it must be safe to run more than once.
  static void Register();
  // Replaces the registration (an empty one does nothing) and returns the one it replaced. Kept
  // across resets of the process state, like the other hooks filled from above.
  static std::function<void()> Install(std::function<void()> registration);
};

}  // namespace mavo::sdk::framework::gameservices
