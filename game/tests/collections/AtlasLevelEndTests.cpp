// [Collections] which picture the collection end screen's continue button opens, and what the
// choice marks as started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/collections/AtlasLevelEnd.h"
#include "game/collections/AtlasLocalData.h"

namespace game {
namespace {

using S = ESpecialLevelState;

// Builds progress records from plain lists of states, lets ChooseNextLevel pick, and compares both
// the pick and the states left behind. The record is changed in place: a picture in Play that is
// chosen becomes PlayedButNotFinish, while a chosen waiting chest stays as it is. Positions in a
// list are picture indexes from 0.
AtlasItemPlayerData RecordOf(const std::vector<S>& states) {
  AtlasItemPlayerData record;
  record.id = "garden";
  for (std::size_t i = 0; i < states.size(); ++i) {
    AtlasLevelPlayerData level;
    level.index = static_cast<int>(i);
    level.atlasLevelState = states[i];
    record.atlasLevelPlayerDatas.push_back(level);
  }
  return record;
}

std::vector<S> StatesOf(const AtlasItemPlayerData& record) {
  std::vector<S> states;
  for (const auto& level : record.atlasLevelPlayerDatas) states.push_back(level.atlasLevelState);
  return states;
}

TEST(AtlasLevelEnd, TheNextPictureIsTheFirstPlayableAfterThenBeforeThenAWaitingChestBefore) {
  struct Case {
    const char* name;
    std::vector<S> states;
    int played;
    // -1 means that no picture is left to offer.
    int chosen;
    std::vector<S> after;
  };
  const S P = S::Play, B = S::PlayedButNotFinish, F = S::Finish, C = S::FinishButNotGetChest, L = S::Lock;
  // With {F, P, C, L, P} and 2 played, the lock at 3 hides 4, so the search restarts at 0 and
  // finds 1. In {L, C, C, F, F} the chest search also starts at 0, so the lock there hides the
  // chest at 1.
  const Case cases[] = {
      {"the next one", {F, F, C, P, P}, 2, 3, {F, F, C, B, P}},
      {"a started one after", {F, F, C, F, B}, 2, 4, {F, F, C, F, B}},
      {"after the finished ones, wrapping to the start", {P, F, C, F, F}, 2, 0, {B, F, C, F, F}},
      {"a lock after ends the forward search", {F, P, C, L, P}, 2, 1, {F, B, C, L, P}},
      {"a waiting chest before, left as it is", {F, C, C, F, F}, 2, 1, {F, C, C, F, F}},
      {"a lock before ends the chest search", {L, C, C, F, F}, 2, -1, {L, C, C, F, F}},
      {"a lock right after and nothing else", {F, F, C, L, P}, 2, -1, {F, F, C, L, P}},
      {"the first picture looks only forward", {C, F, C, F, F}, 0, -1, {C, F, C, F, F}},
      {"the last picture wraps", {F, P, F, F, C}, 4, 1, {F, B, F, F, C}},
      {"everything finished", {F, F, F, F, F}, 3, -1, {F, F, F, F, F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because the choice modifies it.
    AtlasItemPlayerData record = RecordOf(c.states);
    EXPECT_EQ(AtlasLevelEnd::ChooseNextLevel(record, c.played), c.chosen);
    EXPECT_EQ(StatesOf(record), c.after);
  }
}

}  // namespace
}  // namespace game
