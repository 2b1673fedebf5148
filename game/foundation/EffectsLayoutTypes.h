#pragma once
// Registers the layout component types of the widgets, effects and pooled items, so screen and
// item layouts can name them. Safe to call more than once.
namespace game {

void RegisterEffectsLayoutTypes();

}  // namespace game
