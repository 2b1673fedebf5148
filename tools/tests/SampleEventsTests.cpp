/*
 * Builds the sample events into a temporary folder and reads them back through the game's own
 * parsing and the engine's bundle loader, so a format the game could not read shows up here. The
 * first test starts from a small hand-made picture list, writes everything, then opens one bundle
 * for each theme and the built-in library file. The second needs no files: it parses the schedule
 * text and walks it in order, comparing each event with the one before. Without the clip-art
 * folder macro none of this is compiled.
 */
#if defined(CONTENTGEN_CLIPART_DIR)
// The sample postcard events: a bundle for every scheduled event with every asset the game reads,
// in the formats it reads them, the built-in library from the sample pictures, and the schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
#include "game/collections/PostcardEvent.h"
#include "game/collections/PostcardLevelConfig.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/SerializeTools.h"
#include "tools/contentgen/SampleEvents.h"

namespace contentgen {
namespace {

namespace fs = std::filesystem;
namespace content = game::content;
using game::SerializeTools;

// Only the id, difference count and median vary between pictures. The median decides the order in
// the built-in library and is stored there as a whole number.
game::DifferenceLibraryPic Pic(const std::string& id, int diff, float median) {
  game::DifferenceLibraryPic pic;
  pic.id = id;
  pic.diff = diff;
  pic.a_g = "1";
  pic.median = median;
  return pic;
}

TEST(SampleEvents, EveryEventsBundleHasEveryAssetAndTheBuiltInLibraryIsTheSamplePictures) {
  std::string error;
  auto library = ClipartLibrary::Load(CONTENTGEN_CATALOGUE, CONTENTGEN_CLIPART_DIR, 4, &error);
  ASSERT_TRUE(library) << error;
  std::map<int, game::DifferenceLibraryConfig> pictures;
  // The slower picture comes first on purpose: 25.4 before 20.0 can only come out as "b", "a" if
  // the writer sorts.
  pictures[5].datas = {Pic("a", 5, 25.4f), Pic("b", 5, 20.0f)};
  pictures[8].datas = {Pic("c", 8, 45.0f)};
  pictures[10].datas = {Pic("d", 10, 70.6f)};
  // Fifteen differences must be left out, so "e" may appear neither in the events nor in the
  // built-in library.
  pictures[15].datas = {Pic("e", 15, 30.0f)};
  engine::TempDir root("sample-events");
  SampleSetOptions options;
  options.scheduleYear = 2026;
  ASSERT_TRUE(WriteSampleEvents(*library, pictures, root.Path(), options, &error)) << error;

  engine::Engine engine;
  std::set<std::string> eventPictures, themes;
  for (const ScheduledSampleEvent& event : SampleEventPlan(options.scheduleYear)) {
    const fs::path file = root.Path() / content::PostcardBundlePath(event.name);
    // Every scheduled event needs its own file, even those whose theme has been checked already.
    ASSERT_TRUE(fs::is_regular_file(file)) << event.name << " has no bundle";
    // The insert reports whether the theme is new, so the costly checks below run once for each
    // theme, and the set's final size is the number of themes.
    if (!themes.insert(event.theme).second) continue;  // the same file as the theme's first event
    const std::string name = event.name;
    SCOPED_TRACE(name);
    auto bundle = engine::AssetBundle::LoadFromFile(root.Path() / content::PostcardBundlePath(name));
    ASSERT_NE(bundle, nullptr);
    // A missing text asset reads as an empty string instead of crashing on null. For "color" that
    // gives no newline, and the count below fails.
    auto text = [&](const char* asset) {
      auto loaded = bundle->LoadAsset<engine::TextAsset>(asset);
      return loaded ? loaded->Text() : std::string();
    };
    const auto title = SerializeTools::StringToObj<game::LTow>(text(game::EventResource::IlDataFileName));
    EXPECT_FALSE(title.ar.empty());
    EXPECT_FALSE(title.ja.empty());
    EXPECT_EQ(title.it, title.en) << "a language without its own title shows the English one";
    const std::string colours = text("color");
    // One newline between two lines means there is none at the end; a trailing one would make the
    // count two.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), '\n'), 1) << "two colour lines";

    const auto cards = SerializeTools::StringToObj<std::vector<game::PostcardLevelConfig>>(text("level_difficulty"));
    ASSERT_EQ(cards.size(), 3u);
    std::vector<std::size_t> slots;
    for (const auto& card : cards) {
      // The slot counts are gathered so that the order of the cards is checked along with their
      // sizes.
      slots.push_back(card.LevelDifficulty.size());
      EXPECT_EQ(card.size, 3) << "rows of three slots";
      for (auto difficulty : card.LevelDifficulty)
        EXPECT_TRUE(difficulty >= game::LevelDifficulty::Low && difficulty <= game::LevelDifficulty::High)
            << "the default ranges fill Low to High";
    }
    // With three slots to a row this is two, three and three rows, 24 slots in all.
    EXPECT_EQ(slots, (std::vector<std::size_t>{6, 9, 9}));

    for (const auto& pic : SerializeTools::StringToObj<std::vector<game::EventLevelPic>>(text("event_library"))) {
      EXPECT_TRUE(pic.point >= 5 && pic.point <= 10) << pic.id;
      // The set collects ids across all the opened bundles, so a picture used by several events
      // counts once and the final comparison is about the union.
      eventPictures.insert(pic.id);
    }
    for (const char* asset : {"1", "2", "3", "guide"}) {
      auto texture = bundle->LoadAsset<engine::Texture>(asset);
      ASSERT_NE(texture, nullptr) << asset;
      // The comparison is strict: a square picture fails as well as a tall one.
      EXPECT_GT(texture->Width(), texture->Height()) << asset;
    }
  }
  EXPECT_EQ(themes.size(), 4u) << "a look for each season";
  EXPECT_EQ(eventPictures, (std::set<std::string>{"a", "b", "c", "d"})) << "the pictures shared between the events";

  const auto builtIn = SerializeTools::StringToObj<game::JXEventLibraryLevelConfig>(*engine::FileSystem::ReadText(
      root.Path() / content::kPackagedFolder / (std::string(game::GameAssetManager::kEventJxLibrary) + ".json")));
  ASSERT_EQ(builtIn.LevelList_5.size(), 2u);
  EXPECT_EQ(builtIn.LevelList_5[0].id, "b") << "each list in ascending order of median time";
  // Medians are rounded to the nearest whole number, not cut off: 25.4 becomes 25, and 70.6
  // becomes 71 in the list of tens.
  EXPECT_EQ(builtIn.LevelList_5[1].medianTime, 25);
  EXPECT_EQ(builtIn.LevelList_10[0].medianTime, 71);
  // Two pictures with 5 differences, one with 8 and one with 10 make the four.
  EXPECT_EQ(builtIn.Count(), 4u) << "15 differences is not an event picture";
}

// Two-week events back to back from the start of the year before to the end of the second year
// after: whenever a player of those years looks, one runs and ends within two weeks.
TEST(SampleEvents, TheScheduleRunsTwoWeekEventsOneAfterAnotherAroundTheYear) {
  const auto schedule = SerializeTools::StringToObj<std::vector<game::PostcardEvent>>(SampleEventSchedule(2026));
  // Four calendar years, 2025 to 2028, are 1461 days, or a little over 104 events of 14 days.
  // Stopping here on a short list also keeps the front() calls below from reading an empty one.
  ASSERT_GT(schedule.size(), 100u);
  std::set<std::string> names;
  std::optional<game::DateTime> previousEnd;
  for (const auto& event : schedule) {
    SCOPED_TRACE(event.assetConfig.name);
    EXPECT_TRUE(content::IsSafeContentName(event.assetConfig.name));
    EXPECT_TRUE(content::IsSafeContentName(event.assetConfig.a_g));
    EXPECT_TRUE(names.insert(event.assetConfig.name).second) << "two events share an id";
    const auto start = game::EventResource::ParseDataTime(event.startData);
    const auto end = game::EventResource::ParseDataTime(event.endData);
    ASSERT_TRUE(start && end);
    constexpr std::int64_t kSecond = game::DateTime::kTicksPerSecond;
    // The end is the last second that belongs to the event, so one second is added before
    // measuring. An event starting at midnight on 30 December ends at 23:59:59 on 12 January.
    EXPECT_EQ(end->Ticks() + kSecond - start->Ticks(), 14 * game::DateTime::kTicksPerDay);
    // As ends are inclusive, the next event starts exactly one second later. The first event has
    // no predecessor and skips the check.
    if (previousEnd) EXPECT_EQ(start->Ticks(), previousEnd->Ticks() + kSecond) << "a gap or an overlap";
    previousEnd = end;
  }
  const auto first = game::EventResource::ParseDataTime(schedule.front().startData);
  // The event that covers 1 January 2025 may have begun in the last days of 2024, so both years
  // are accepted.
  EXPECT_LE(first->Year(), 2025);
  EXPECT_GE(first->Year(), 2024);
  EXPECT_EQ(previousEnd->Year(), 2029) << "the last event runs into the year after the schedule's end";
  // Pins the name's form: the theme, then the start date as year, month and day.
  EXPECT_EQ(schedule.front().assetConfig.name, "winter_lights_20241230");
}

}  // namespace
}  // namespace contentgen
#endif
