#pragma once
// The game's part of a run's settings (filled by the composition root) and its hand-over, made
// once before the first scene loads.
#include <string>

namespace game {

struct GameSettings {
  std::string contentRoot;  // the content tree as an https:// or file:// URL
};

// The content root, and the game's own defaults for the remote-configuration keys.
void ApplyGameSettings(const GameSettings& settings);

}  // namespace game
