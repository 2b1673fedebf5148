#pragma once
// The level review tool's place in the running game: its screens, its play mode for review
// levels, and the screens the review client opens.
namespace devtools::review {

// Before the game starts: installs the game's hook that declares the screens and the play mode
// (as the game builds its screen registry), and the review client's screens.
void RegisterReviewTool();
// The declarations themselves (the hook; tests call it beside the game's own).
void DeclareReviewScreens();

}  // namespace devtools::review
