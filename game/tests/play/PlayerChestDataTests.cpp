// [PlayerChestData] chest fragments: the stored record, the special-level fill and the unlock
// loop they pay for; [ChestResConfig] clamped chest art lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <stdexcept>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/GameConfig.h"
#include "game/play/ChestResConfig.h"
#include "game/play/PlayerChestData.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// The special levels in list order, unlocked by fragments as the special progress does it.
struct SpecialList {
  std::vector<int> costs;
  std::size_t unlocking = 0;  // index of the level being unlocked; costs.size() when none
  std::vector<int> preloaded;

  // Raises a cheap level's cost to the minimum, so a raw 3 is paid as 6. The loop below must use
  // this for both the test and the payment, or the balance would not match.
  static int Cost(int raw) { return std::max(raw, PlayerChestData::kMinUnlockCost); }
  void Install() {
    // The hooks capture this list by pointer, so it must stay alive and in place for as long as
    // the chest data may call them.
    PlayerChestData::SetSpecialProgressHooks({
        [this]() -> std::optional<int> {
          if (unlocking >= costs.size()) return std::nullopt;
          // Hands back the raw cost; the fill test further down shows that the chest data applies
          // the minimum itself.
          return costs[unlocking];
        },
        [this] { return unlocking >= costs.size(); },
        [this](bool remember) {
          PlayerChestData& chest = PlayerChestData::Instance();
          bool first = true;
          bool any = false;
          // Pays for levels in order until the balance falls short. With costs 6, 6, 8 and 13
          // fragments it goes 13, 7, 1 and stops, as 1 is less than 8. The bounds test comes first
          // so that costs is not read past its end.
          while (unlocking < costs.size() && chest.LevelDebris() >= Cost(costs[unlocking])) {
            chest.SetLevelDebris(chest.LevelDebris() - Cost(costs[unlocking]));
            // Only the first level of a run is remembered, and only when the caller asks. This
            // must happen before the index moves on, since both the id and the cost are taken from
            // it.
            if (first && remember) {
              SpecialPicConfig pic;
              pic.id = "special_" + std::to_string(unlocking);
              pic._unlockLevelDebris = costs[unlocking];
              chest.SetCurSpecialLevelData(pic);
              chest.SetCurSpecialLevelIndex(static_cast<int>(unlocking));
            }
            first = false;
            any = true;
            ++unlocking;
          }
          return any;
        },
        [this](const SpecialPicConfig&, int index) { preloaded.push_back(index); },
        nullptr,
    });
  }
};

class PlayerChestDataTest : public testing::FoundationTest {
 protected:
  // Reads the preference itself and not the chest object, so a check shows what a restart would
  // find.
  static std::string Stored() { return engine::Preferences::Instance().GetString(PlayerChestData::kPrefKey, ""); }
  static void Remote(const std::string& chestDebris) {
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{{"chest_debris", chestDebris}});
    // Config records already read are kept, so they are dropped here to make the new value count.
    GameConfig::Reset();
  }
};

TEST_F(PlayerChestDataTest, AFreshInstallWritesAnEmptyRecordAndARestartReadsItBack) {
  PlayerChestData& chest = PlayerChestData::Instance();
  EXPECT_EQ(Stored(), R"({"_levelDebris":0,"IsUnlockNewLevel":false})");
  chest.SetLevelDebris(3);
  EXPECT_EQ(Stored(), R"({"_levelDebris":3,"IsUnlockNewLevel":false})");

  // Drops the object in memory, which leaves the chest reference above unusable. The next
  // Instance() has to rebuild its state from the stored record.
  PlayerChestData::Dispose();
  EXPECT_EQ(PlayerChestData::Instance().LevelDebris(), 3);
  EXPECT_FALSE(PlayerChestData::Instance().CurSpecialLevelData().has_value());
}

TEST_F(PlayerChestDataTest, OneChestPaysForEveryLevelItCoversInOrderAndRemembersTheFirst) {
  Remote("9");
  SpecialList specials{{6, 6, 8}};
  specials.Install();
  PlayerChestData::Instance().SetLevelDebris(4);
  int followUps = 0;
  PlayerChestData::Instance().AddLevelDebris([&] { ++followUps; });

  PlayerChestData& chest = PlayerChestData::Instance();
  EXPECT_EQ(chest.LevelDebris(), 1);  // 4 + 9 - 6 - 6
  EXPECT_TRUE(chest.IsUnlockNewLevel);
  ASSERT_TRUE(chest.CurSpecialLevelData().has_value());
  EXPECT_EQ(chest.CurSpecialLevelData()->id, "special_0");
  EXPECT_EQ(chest.CurSpecialLevelIndex(), 0);
  EXPECT_EQ(specials.unlocking, 2u);
  // Two levels were unlocked, but only the remembered one, index 0, is preloaded. The follow-up
  // likewise runs once per chest, not once per level.
  EXPECT_EQ(specials.preloaded, std::vector<int>{0});
  EXPECT_EQ(followUps, 1);
  // The flag waits in memory for the next save of the record.
  EXPECT_EQ(Stored(), R"({"_levelDebris":1,"IsUnlockNewLevel":false})");
}

TEST_F(PlayerChestDataTest, AChestThatCoversNothingUnlocksNothing) {
  Remote("0");  // a remote 0 reads as 6
  SpecialList specials{{8}};
  specials.Install();
  PlayerChestData::Instance().AddLevelDebris(nullptr);
  EXPECT_EQ(PlayerChestData::Instance().LevelDebris(), 6);
  EXPECT_FALSE(PlayerChestData::Instance().IsUnlockNewLevel);
  EXPECT_TRUE(specials.preloaded.empty());
}

TEST_F(PlayerChestDataTest, TheFillDividesByTheUnlockingCostNeverBelowSix) {
  struct Case {
    std::optional<int> cost;
    int debris;
    float fill;
  };
  // With no level to unlock, or a cost below 6, the divisor is 6: 3 / 6 = 0.5. A cost of 8 is used
  // as it is, and 16 / 8 = 2.0 shows that the fill is not capped at 1.
  for (const Case& c : {Case{std::nullopt, 3, 0.5f}, Case{3, 3, 0.5f}, Case{5, 3, 0.5f}, Case{8, 4, 0.5f},
                        Case{8, 16, 2.0f}}) {
    // Only the cost hook is set, the rest stay empty. The case is captured by value, so the hook
    // does not depend on the loop variable.
    PlayerChestData::SetSpecialProgressHooks({[c] { return c.cost; }});
    PlayerChestData::Instance().SetLevelDebris(c.debris);
    EXPECT_FLOAT_EQ(PlayerChestData::Instance().GetProgress(), c.fill) << "cost " << c.cost.value_or(-1);
  }
  // A cost hook that throws must give the same fill as no cost at all: 3 / 6.
  PlayerChestData::SetSpecialProgressHooks({[]() -> std::optional<int> { throw std::runtime_error("no special data"); }});
  PlayerChestData::Instance().SetLevelDebris(3);
  EXPECT_FLOAT_EQ(PlayerChestData::Instance().GetProgress(), 0.5f);
}

TEST(ChestResConfigTest, LookupsClampTheGradeIntoTheArrays) {
  ChestResConfig config;
  auto first = std::make_shared<engine::Sprite>(nullptr, engine::Rect{0, 0, 1, 1});
  auto last = std::make_shared<engine::Sprite>(nullptr, engine::Rect{0, 0, 1, 1});
  config.chestSpriteArr = {first, last};
  config.chestInvertedSpriteArr = {first, last};
  config.chestPartSpriteArr = {{first, first, first}, {last, last, last}};
  // With two grades, -1 falls back to the first entry and 7 to the last. The sprites are compared
  // by pointer, so equal contents would not hide a wrong pick.
  for (auto [grade, expected] : {std::pair{-1, first}, {0, first}, {1, last}, {7, last}}) {
    EXPECT_EQ(config.GetChestSprite(grade), expected) << grade;
    EXPECT_EQ(config.GetChestSpriteInverted(grade), expected) << grade;
    EXPECT_EQ(config.GetChestPartSprite(grade).chestBottom, expected) << grade;
  }
  EXPECT_FALSE(config.IsLargestBox(0));
  EXPECT_TRUE(config.IsLargestBox(1));
  // An empty array has no index to clamp to, so the lookup answers null.
  EXPECT_EQ(ChestResConfig().GetChestSprite(3), nullptr);
}

}  // namespace
}  // namespace game
