#pragma once
// The play screens, declared to the screen manager by the start-up root.
namespace game {

// Declares this area's screen classes (again replaces); the start-up root calls it before the
// screen manager starts.
void RegisterPlayScreens();

}  // namespace game
