// [GamePlayRegistry] each level type plays the mode its area registered; hard stages start apart.
#include <gtest/gtest.h>

#include <memory>

#include "game/play/GamePlayRegistry.h"
#include "game/play/ILevelGamePlay.h"
#include "game/play/NLGamePlay.h"
#include "game/play/SpecialLevelGamePlay.h"
#include "game/play/PlayModes.h"

namespace game {
namespace {

TEST(GamePlayRegistry, EveryLevelTypeButStagesHasTheModeItsAreaRegistered) {
  // The start-up wiring (installed for every game test) registered the modes of every area.
  struct Case {
    LevelType type;
    bool special;  // the special mode, else the main rules
  };
  for (const Case& c : {Case{LevelType::Main, false}, Case{LevelType::Special, true}, Case{LevelType::Event, false},
                        Case{LevelType::Collection, false}, Case{LevelType::Review, false}}) {
    std::shared_ptr<ILevelGamePlay> mode = GamePlayRegistry::Create(c.type, nullptr);
    ASSERT_TRUE(mode) << static_cast<int>(c.type);
    EXPECT_EQ(dynamic_cast<SpecialLevelGamePlay*>(mode.get()) != nullptr, c.special) << static_cast<int>(c.type);
    EXPECT_EQ(dynamic_cast<NLGamePlay*>(mode.get()) != nullptr, !c.special) << static_cast<int>(c.type);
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
