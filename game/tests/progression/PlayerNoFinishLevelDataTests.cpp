// [Records] the starts-without-a-win counts in their preference, and the older list's migration.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Checks that starts per level are counted, forgotten after a win and kept as JSON text in a
// single preference. The tests change the data through its shared instance, then use Reload to
// drop that instance and read the preference again, so a passing check proves the value was stored
// and not just held in memory. Stored looks at the raw JSON itself.
class PlayerNoFinishLevelDataTest : public testing::FoundationTest {
 protected:
  static engine::Json Stored() {
    // Text that does not parse comes back as a default Json value, so a check that a key is absent
    // would pass on it too; pair it with a check that a key is present.
    std::optional<engine::Json> json =
        engine::ParseJson(engine::Preferences::Instance().GetString(PlayerNoFinishLevelData::PrefsKey));
    return json ? *json : engine::Json();
  }
  // A new process: the preference is read again on first use.
  static PlayerNoFinishLevelData& Reload() {
    PlayerNoFinishLevelData::Reset();
    return PlayerNoFinishLevelData::Instance();
  }
};

TEST_F(PlayerNoFinishLevelDataTest, CountsGrowPerStartAndAWinStartsThemAgain) {
  auto& data = PlayerNoFinishLevelData::Instance();
  EXPECT_FALSE(engine::Preferences::Instance().HasKey(PlayerNoFinishLevelData::PrefsKey)) << "nothing written yet";
  EXPECT_EQ(data.AddPlayCount("Main-7"), 1);
  EXPECT_EQ(data.AddPlayCount("Main-7"), 2);
  EXPECT_EQ(data.AddPlayCount("SpecialLevel-2"), 1);
  EXPECT_EQ(Reload().levelPlayedCountDic.at("Main-7"), 2) << "saved at each change";

  // The second Remove returns false only because the first was saved before the next Reload.
  // Counting for Main-7 then starts at 1 again, while SpecialLevel-2 keeps its 1.
  EXPECT_TRUE(Reload().Remove("Main-7"));
  EXPECT_FALSE(Reload().Remove("Main-7"));
  EXPECT_EQ(Reload().AddPlayCount("Main-7"), 1);
  EXPECT_EQ(Stored()["levelPlayedCountDic"], (engine::Json{{"Main-7", 1}, {"SpecialLevel-2", 1}}));
}

TEST_F(PlayerNoFinishLevelDataTest, TheOlderListLoadsAsOneStartEachAndIsSavedBackWithoutIt) {
  engine::Preferences::Instance().SetString(PlayerNoFinishLevelData::PrefsKey,
                                            R"({"levelPlayedCountDic": {"Main-3": 4}, "noFinishLevelList": ["a", "b"]})");
  auto& data = Reload();
  // Main-3 keeps its 4 and the listed names join the same map with 1 each.
  EXPECT_EQ(data.levelPlayedCountDic, (std::map<std::string, int>{{"Main-3", 4}, {"a", 1}, {"b", 1}}));
  EXPECT_TRUE(data.noFinishLevelList.empty());
  EXPECT_FALSE(Stored().contains("noFinishLevelList"));
  EXPECT_EQ(Stored()["levelPlayedCountDic"]["a"], 1);
}

TEST_F(PlayerNoFinishLevelDataTest, AnUnreadablePreferenceStartsEmpty) {
  // Covers text that does not parse as well as valid JSON of the wrong shape, at the top level and
  // under the key.
  for (const char* text : {"", "not json", "[1, 2]", R"({"levelPlayedCountDic": "x"})"}) {
    SCOPED_TRACE(text);
    engine::Preferences::Instance().SetString(PlayerNoFinishLevelData::PrefsKey, text);
    EXPECT_TRUE(Reload().levelPlayedCountDic.empty());
    EXPECT_EQ(Reload().AddPlayCount("Main-1"), 1);
  }
}

}  // namespace
}  // namespace game
