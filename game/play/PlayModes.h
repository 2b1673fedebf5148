#pragma once
// The play modes of the levels this area owns, registered with GamePlayRegistry by the start-up root.
namespace game {

// Registers the main and special modes (again replaces).
void RegisterPlayModes();

}  // namespace game
