#if defined(CONTENTGEN_CLIPART_DIR)
// The sample postcard events: two bundles with every asset the game reads, in the formats it
// reads them, the built-in library from the sample pictures, and the schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/ContentLayout.h"
#include "game/collections/EventLevelPic.h"
#include "game/collections/EventResource.h"
#include "game/collections/JXEventLibraryLevelConfig.h"
#include "game/collections/LTow.h"
#include "game/collections/PostcardLevelConfig.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/SerializeTools.h"
#include "tools/contentgen/SampleEvents.h"

namespace contentgen {
namespace {

namespace fs = std::filesystem;
namespace content = game::content;
using game::SerializeTools;

game::DifferenceLibraryPic Pic(const std::string& id, int diff, float median) {
  game::DifferenceLibraryPic pic;
  pic.id = id;
  pic.diff = diff;
  pic.a_g = "1";
  pic.median = median;
  return pic;
}

TEST(SampleEvents, TwoBundlesWithEveryAssetAndTheBuiltInLibraryFromTheSamplePictures) {
  std::string error;
  auto library = ClipartLibrary::Load(CONTENTGEN_CATALOGUE, CONTENTGEN_CLIPART_DIR, 4, &error);
  ASSERT_TRUE(library) << error;
  std::map<int, game::DifferenceLibraryConfig> pictures;
  pictures[5].datas = {Pic("a", 5, 25.4f), Pic("b", 5, 20.0f)};
  pictures[8].datas = {Pic("c", 8, 45.0f)};
  pictures[10].datas = {Pic("d", 10, 70.6f)};
  pictures[15].datas = {Pic("e", 15, 30.0f)};
  engine::TempDir root("sample-events");
  ASSERT_TRUE(WriteSampleEvents(*library, pictures, root.Path(), SampleSetOptions{}, &error)) << error;

  engine::Engine engine;
  std::set<std::string> eventPictures;
  for (const std::string name : {"spring_garden", "winter_lights"}) {
    SCOPED_TRACE(name);
    auto bundle = engine::AssetBundle::LoadFromFile(root.Path() / content::PostcardBundlePath(name));
    ASSERT_NE(bundle, nullptr);
    auto text = [&](const char* asset) {
      auto loaded = bundle->LoadAsset<engine::TextAsset>(asset);
      return loaded ? loaded->Text() : std::string();
    };
    const auto title = SerializeTools::StringToObj<game::LTow>(text(game::EventResource::IlDataFileName));
    EXPECT_FALSE(title.ar.empty());
    EXPECT_FALSE(title.ja.empty());
    EXPECT_EQ(title.it, title.en) << "a language without its own title shows the English one";
    const std::string colours = text("color");
    EXPECT_EQ(std::count(colours.begin(), colours.end(), '\n'), 1) << "two colour lines";

    const auto cards = SerializeTools::StringToObj<std::vector<game::PostcardLevelConfig>>(text("level_difficulty"));
    ASSERT_EQ(cards.size(), 3u);
    std::vector<std::size_t> slots;
    for (const auto& card : cards) {
      slots.push_back(card.LevelDifficulty.size());
      EXPECT_EQ(card.size, 3) << "rows of three slots";
      for (auto difficulty : card.LevelDifficulty)
        EXPECT_TRUE(difficulty >= game::LevelDifficulty::Low && difficulty <= game::LevelDifficulty::High)
            << "the default ranges fill Low to High";
    }
    EXPECT_EQ(slots, (std::vector<std::size_t>{6, 9, 9}));

    for (const auto& pic : SerializeTools::StringToObj<std::vector<game::EventLevelPic>>(text("event_library"))) {
      EXPECT_TRUE(pic.point >= 5 && pic.point <= 10) << pic.id;
      eventPictures.insert(pic.id);
    }
    for (const char* asset : {"1", "2", "3", "guide"}) {
      auto texture = bundle->LoadAsset<engine::Texture>(asset);
      ASSERT_NE(texture, nullptr) << asset;
      EXPECT_GT(texture->Width(), texture->Height()) << asset;
    }
  }
  EXPECT_EQ(eventPictures, (std::set<std::string>{"a", "b", "c", "d"})) << "the pictures shared between the events";

  const auto builtIn = SerializeTools::StringToObj<game::JXEventLibraryLevelConfig>(*engine::FileSystem::ReadText(
      root.Path() / content::kPackagedFolder / (std::string(game::GameAssetManager::kEventJxLibrary) + ".json")));
  ASSERT_EQ(builtIn.LevelList_5.size(), 2u);
  EXPECT_EQ(builtIn.LevelList_5[0].id, "b") << "each list in ascending order of median time";
  EXPECT_EQ(builtIn.LevelList_5[1].medianTime, 25);
  EXPECT_EQ(builtIn.LevelList_10[0].medianTime, 71);
  EXPECT_EQ(builtIn.Count(), 4u) << "15 differences is not an event picture";
}

TEST(SampleEvents, TheScheduleRunsOneEventUntil2099AndAnotherAfterIt) {
  const auto schedule = SerializeTools::StringToObj<std::vector<game::PostcardEvent>>(SampleEventSchedule());
  ASSERT_EQ(schedule.size(), 2u);
  for (const auto& event : schedule) {
    EXPECT_TRUE(content::IsSafeContentName(event.assetConfig.name));
    EXPECT_TRUE(content::IsSafeContentName(event.assetConfig.a_g));
  }
  const auto firstEnd = game::EventResource::ParseDataTime(schedule[0].endData);
  const auto firstStart = game::EventResource::ParseDataTime(schedule[0].startData);
  const auto secondStart = game::EventResource::ParseDataTime(schedule[1].startData);
  ASSERT_TRUE(firstEnd && firstStart && secondStart && game::EventResource::ParseDataTime(schedule[1].endData));
  EXPECT_EQ(firstEnd->Year(), 2099);
  EXPECT_LE(firstStart->Year(), 2024);
  EXPECT_GT(*secondStart, *firstEnd);
}

}  // namespace
}  // namespace contentgen
#endif
