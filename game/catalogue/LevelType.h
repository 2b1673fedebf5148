#pragma once

namespace game {

// The kind of level a picture asset is played as.
enum class LevelType { Main, Special, Event, Collection, Review, Hard, SuperHard };

}  // namespace game
