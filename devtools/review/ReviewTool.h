#pragma once
// The level review tool's place in the running game: its screens for the review client.
namespace devtools::review {

// Once, before the game starts; again after a reset of the process state.
void RegisterReviewTool();

}  // namespace devtools::review
