/*
 * Builds lists of special levels for tests, either with one unlock cost given per level or with a
 * number of levels at the same cost. The lists are only returned; a test has to store them or hand
 * them to the manager itself.
 */
#pragma once
// A special level list of chosen unlock costs put in use, over the foundation fixture.
#include <initializer_list>
#include <string>

#include "game/catalogue/SpecialLevelConfig.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {

inline SpecialLevelConfig SpecialList(std::initializer_list<int> costs) {
  SpecialLevelConfig list;
  int i = 0;
  for (int cost : costs) {
    SpecialPicConfig pic;
    // Ids count up from 900, so the level at index 2 is 15_902_special.
    pic.id = "15_" + std::to_string(900 + i++) + "_special";
    pic.a_g = "7";
    pic.diff = 15;
    pic._unlockLevelDebris = cost;
    list.pics.push_back(pic);
  }
  return list;
}

inline SpecialLevelConfig SpecialListOf(int count, int cost = 6) {
  SpecialLevelConfig list;
  for (int i = 0; i < count; ++i) {
    SpecialPicConfig pic;
    pic.id = "15_" + std::to_string(900 + i) + "_special";
    pic.a_g = "7";
    pic.diff = 15;
    pic._unlockLevelDebris = cost;
    list.pics.push_back(pic);
  }
  return list;
}

}  // namespace game::testing
