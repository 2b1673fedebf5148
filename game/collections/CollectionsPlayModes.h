#pragma once
// The play modes of collection and event levels, registered with GamePlayRegistry by the start-up root.
namespace game {

// Registers this area's modes (again replaces).
void RegisterCollectionsPlayModes();

}  // namespace game
