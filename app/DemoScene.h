#pragma once
// The scene the app shows until the game's own screens take over: a picture, a
// nine-sliced button that counts taps, a Latin and an Arabic line, and a faded group.
namespace app {

constexpr const char* kDemoSceneKey = "Demo";

// Registers the demo scene with the scene manager of the live engine.
void RegisterDemoScene();

}  // namespace app
