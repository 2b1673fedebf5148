// Foundation tests run with the areas answering the foundation's hooks as they do in the game.
#include <gtest/gtest.h>

#include "game/startup/AreaWiring.h"

namespace game {
namespace {

class AreaWiringEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { AreaWiring::Install(); }
};

[[maybe_unused]] ::testing::Environment* const kAreaWiring =
    ::testing::AddGlobalTestEnvironment(new AreaWiringEnvironment);

}  // namespace
}  // namespace game
