#pragma once
// The collection and event screens, declared to the screen manager by the start-up root.
namespace game {

// Declares this area's screen classes (again replaces); the start-up root calls it before the
// screen manager starts.
void RegisterCollectionsScreens();

}  // namespace game
