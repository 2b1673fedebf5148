// The app's own packaged assets: every address and bundle path that the game's loader is
// asked for (and that this part of the game ships) loads from the real assets folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "game/collections/PostcardSkinConfig.h"
#include "game/foundation/GameAssetManager.h"
#include "game/play/ChestResConfig.h"
#include "game/progression/GloryConfig.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Runs each test against the real assets folder instead of the one the base fixture chose, and
// puts that one back afterwards. The catalogue is reset after each change of path, so that entries
// read from one folder are not used with the other.
class PackagedAssetsTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // Read after the base SetUp, so this is the folder the base fixture left in place, and the one
    // TearDown returns to.
    _previousAssets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(engine::Paths::DefaultAssetsPath());
    engine::AssetCatalogue::ResetDefault();
    // The sound test loads AudioClip through the catalogue, which needs a loader registered for
    // that type.
    engine::AudioClip::RegisterAssetLoader();
    manager = GameAssetManager::Instance();
  }
  // The base fixture is taken down while the packaged folder is still set; only then do the path
  // and the catalogue go back.
  void TearDown() override {
    FoundationTest::TearDown();
    engine::Paths::SetAssetsPath(_previousAssets);
    engine::AssetCatalogue::ResetDefault();
  }
  // Gives LoadAssetBundle a full path: "glory" becomes Android/glory under the streaming assets
  // folder.
  static std::string Bundle(const std::string& name) {
    return (engine::Paths::StreamingAssetsPath() / ("Android/" + name)).string();
  }

  std::filesystem::path _previousAssets;
  GameAssetManager* manager = nullptr;
  // Being a member, the capture starts before SetUp runs, so messages logged while the fixture
  // prepares the catalogue are kept too.
  engine::LogCapture log;
};

TEST_F(PackagedAssetsTest, ConfigurationRecordsLoadTyped) {
  // Called only for its effect: the catalogue has to exist before the log is searched for refused
  // entries.
  engine::AssetCatalogue::Default();
  EXPECT_FALSE(log.Contains("refused")) << "every packaged catalogue entry is accepted";
  auto glory = manager->LoadAsset<GloryConfig>(GloryConfig::AddressablePath);
  ASSERT_NE(glory, nullptr);
  EXPECT_EQ(glory->chest_coin, 12);
  EXPECT_EQ(glory->end_chest_coin, 15);
  // Fatal on purpose: index 7 below is the last of the eight grades and must not be read from a
  // shorter list.
  ASSERT_EQ(glory->grade_list.size(), 8u);
  EXPECT_EQ(glory->grade_list[7].end_level, 300);
  EXPECT_EQ(glory->icon_level_list.size(), 15u);

  auto chest = manager->LoadAsset<ChestResConfig>(ChestResConfig::kAssetKey);
  ASSERT_NE(chest, nullptr);
  ASSERT_EQ(chest->chestSpriteArr.size(), 2u);
  // The three chest arrays run in parallel, so all must have the length of chestSpriteArr, here
  // two.
  ASSERT_EQ(chest->chestPartSpriteArr.size(), chest->chestSpriteArr.size());
  ASSERT_EQ(chest->chestInvertedSpriteArr.size(), chest->chestSpriteArr.size());
  for (const auto& part : chest->chestPartSpriteArr) {
    EXPECT_TRUE(part.chestTopOpen && part.chestTopClose && part.chestBottom);
  }
  for (const auto& sprite : chest->chestSpriteArr) EXPECT_GT(sprite->GetTexture()->Width(), 0);

  auto skin = manager->LoadAsset<PostcardSkinConfig>(PostcardSkinConfig::kAssetKey);
  ASSERT_NE(skin, nullptr);
  for (const auto& sprite : {skin->easySprite, skin->normalSprite, skin->hardSprite, skin->hardPlusSprite,
                             skin->hardPlusPlusSprite, skin->selectSprite}) {
    EXPECT_NE(sprite, nullptr);
  }
  EXPECT_FLOAT_EQ(skin->easyBgColor.a, 1.0f);
  EXPECT_NE(skin->easyBgColor.g, skin->hardBgColor.g) << "each difficulty has its own colour";
}

TEST_F(PackagedAssetsTest, PackagedTextListsAreJson) {
  struct Case {
    const char* address;
    std::vector<std::string> members;
  };
  const Case cases[] = {
      {"Configs/AtlasConfig", {"datas"}},
      {GameAssetManager::kEventJxLibrary,
       {"LevelList_5", "LevelList_6", "LevelList_7", "LevelList_8", "LevelList_9", "LevelList_10"}},
  };
  for (const auto& c : cases) {
    auto text = manager->LoadAsset<engine::TextAsset>(c.address);
    ASSERT_NE(text, nullptr) << c.address;
    auto json = engine::ParseJson(text->Text());
    // A text that does not parse, or parses to something other than an object, stops the test
    // before its members are looked up.
    ASSERT_TRUE(json && json->is_object()) << c.address;
    for (const auto& member : c.members) EXPECT_TRUE(json->contains(member)) << c.address << " " << member;
  }
}

TEST_F(PackagedAssetsTest, GloryAndFlagBundlesHoldTheirSprites) {
  auto glory = manager->LoadAssetBundle(Bundle("glory"));
  ASSERT_NE(glory, nullptr);
  for (int i = 1; i <= 14; ++i) {
    auto badge = glory->LoadAsset<engine::Sprite>(std::to_string(i));
    ASSERT_NE(badge, nullptr) << i;
    // Drawn at the largest badge's size on a tablet (170 design units there are 242 pixels).
    EXPECT_GE(badge->GetRect().width, 242) << i;
  }

  auto flags = manager->LoadAssetBundle(Bundle("flags"));
  ASSERT_NE(flags, nullptr);
  for (const char* code : {"us", "de", "cn", "jp", "br", "gb", "xk"}) {
    EXPECT_NE(flags->LoadAsset<engine::Sprite>(code), nullptr) << code;
  }
  // A lower bound, so adding flags keeps the test passing while losing some below 249 fails it.
  EXPECT_GE(flags->GetAllAssetNames().size(), 249u);
  EXPECT_FALSE(flags->Contains("US")) << "flags are named by lower-case codes";
}

TEST_F(PackagedAssetsTest, EveryPackagedSoundDecodes) {
  auto& catalogue = engine::AssetCatalogue::Default();
  // Union takes a location that carries either label; the expected total is 2 + 12 + 20 = 34.
  auto locations = catalogue.ResolveLocations({"music", "sound_effects"}, engine::MergeMode::Union);
  ASSERT_EQ(locations.size(), 2u + 12u + 20u);
  for (const auto& location : locations) {
    auto clip = catalogue.LoadAsset<engine::AudioClip>(location.primaryKey);
    ASSERT_NE(clip, nullptr) << location.primaryKey;
    EXPECT_TRUE(clip->HasData()) << location.primaryKey;
    // Both limits are exclusive: a clip of exactly 0.05 or 12.0 fails.
    EXPECT_GT(clip->Length(), 0.05) << location.primaryKey;
    EXPECT_LT(clip->Length(), 12.0) << location.primaryKey;
  }
}

}  // namespace
}  // namespace game
