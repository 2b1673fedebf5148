// [GamePlayRegistry] each level type plays the mode its area registered; hard stages start apart.
#include <gtest/gtest.h>

#include <memory>

#include "game/play/GamePlayRegistry.h"
#include "game/play/ILevelGamePlay.h"
#include "game/play/ILevelTime.h"
#include "game/play/NLGamePlay.h"
#include "game/play/SpecialLevelGamePlay.h"
#include "game/play/PlayModes.h"

namespace game {
namespace {

TEST(GamePlayRegistry, EveryLevelTypeButStagesHasTheModeItsAreaRegistered) {
  // The start-up wiring (installed for every game test) registered the modes of every area.
  struct Case {
    LevelType type;
    const char* category;  // of the mode its area registered (an event level's is the running event's)
    bool timed;            // played against the clock
  };
  for (const Case& c : {Case{LevelType::Main, "Main", false}, Case{LevelType::Special, "SpecialLevel", false},
                        Case{LevelType::Event, "", true}, Case{LevelType::Collection, "AtlasLevel", false},
                        Case{LevelType::Review, "Main", false}}) {
    std::shared_ptr<ILevelGamePlay> mode = GamePlayRegistry::Create(c.type, nullptr);
    ASSERT_TRUE(mode) << static_cast<int>(c.type);
    EXPECT_EQ(mode->LevelCategory(), c.category) << static_cast<int>(c.type);
    EXPECT_EQ(dynamic_cast<ILevelTime*>(mode.get()) != nullptr, c.timed) << static_cast<int>(c.type);
  }
  for (LevelType stage : {LevelType::Hard, LevelType::SuperHard}) {
    EXPECT_FALSE(GamePlayRegistry::IsRegistered(stage));
    EXPECT_EQ(GamePlayRegistry::Create(stage, nullptr), nullptr);
  }
}

TEST(GamePlayRegistry, ARegistrationReplacesTheModeOfItsTypeOnly) {
  int made = 0;
  GamePlayRegistry::Register(LevelType::Review, [&made](const std::shared_ptr<LevelAsset>&) {
    ++made;
    return std::make_shared<SpecialLevelGamePlay>(nullptr);
  });
  EXPECT_TRUE(dynamic_cast<SpecialLevelGamePlay*>(GamePlayRegistry::Create(LevelType::Review, nullptr).get()));
  EXPECT_TRUE(dynamic_cast<NLGamePlay*>(GamePlayRegistry::Create(LevelType::Main, nullptr).get()));
  EXPECT_EQ(made, 1);
  RegisterPlayModes();  // as the rest of the executable expects
  EXPECT_TRUE(dynamic_cast<NLGamePlay*>(GamePlayRegistry::Create(LevelType::Review, nullptr).get()));
}

}  // namespace
}  // namespace game
