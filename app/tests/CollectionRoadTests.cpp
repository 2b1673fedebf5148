// The collection road of the real app, headless, against the development content server: after
// the first level's win, `collection-road.txt` buys the 10-coin sample collection, plays its first
// picture (downloaded behind the loading screen) to the end screen, takes the chest's coins
// through a rewarded ad and continues to the second picture. A restart then finds the collection
// bought and its first picture finished (`collection-reopen.txt`).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/AppRun.h"
#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/SpecialLocalData.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;

constexpr const char* kGridRows = "UIRoot/FixedRoot/AtlasView/SafeArea/ListArea/List/Viewport/Content";

std::string Script(const std::string& name) { return std::string(SPOTDIFF_APP_TEST_SCRIPTS) + "/" + name; }

// The slot of picture `number` (from 1) in a grid's dump, or null.
const engine::Json* SlotOf(const engine::Json& dump, int number) {
  const engine::Json* content = FindIn(dump, kGridRows);
  if (!content) return nullptr;
  for (const auto& row : (*content)["children"]) {
    for (const auto& slot : row["children"]) {
      const engine::Json* index = FindObject(slot, slot.value("path", "") + "/Index/Text");
      if (index && index->value("text", "") == std::to_string(number) && slot.value("active", false)) return &slot;
    }
  }
  return nullptr;
}

TEST(CollectionRoadTest, ACollectionBoughtAndPlayedFromTheHomeScreenStaysBoughtWithItsPictureFinished) {
  engine::TempDir temp{"collection-road"};
  LocalContentServer server(temp.Path(), 0);
  ASSERT_FALSE(server.url.empty()) << ReadFile(temp.Path() / "content-server.out");
  const fs::path data = temp.Path() / "data";
  auto run = [&](const std::string& name, const std::string& script, int frames) {
    return RunApp({"--headless", "--frames", std::to_string(frames), "--data-dir", data.string(), "--content", server.url,
                   "--content-ca", server.caFile, "--device", "ads-duration=1", "--input", Script(script), "--dump-ui",
                   (temp.Path() / (name + ".json")).string(), "--log", (temp.Path() / (name + ".log")).string()},
                  temp.Path() / (name + ".out"));
  };
  auto dumpOf = [&](const std::string& name) {
    return engine::Json::parse(ReadFile(temp.Path() / (name + ".json")), nullptr, false);
  };

  ASSERT_EQ(run("first", "win-first-level.txt", 1200), 0) << ReadFile(temp.Path() / "first.log");
  ASSERT_EQ(run("road", "collection-road.txt", 2400), 0) << ReadFile(temp.Path() / "road.log");
  const engine::Json road = dumpOf("road");
  ASSERT_FALSE(road.is_discarded());
  EXPECT_TRUE(Shown(road, "UIRoot/FixedRoot/LevelView")) << "the second picture is being played";
  const engine::Json* title = FindIn(road, "UIRoot/FixedRoot/LevelView/SafeArea/TopBar/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->value("text", ""), "Level 2");
  EXPECT_FALSE(Shown(road, "UIRoot/PopRoot/SpecialAtlasLevelEndView")) << "closed once the next picture showed";
  EXPECT_FALSE(fs::is_empty(data / "Atlas" / "Assets" / "garden")) << "the pictures came from the content server";

  // The progress as the next process reads it: bought, picture 1 finished with its chest taken,
  // picture 2 started.
  const engine::Json progress = engine::Json::parse(ReadFile(data / "Atlas" / "AtlasLocalData.json"), nullptr, false);
  ASSERT_FALSE(progress.is_discarded());
  const engine::Json* garden = nullptr;
  for (const auto& record : progress["atlasItemPlayerDatas"])
    if (record.value("id", "") == "garden") garden = &record;
  ASSERT_NE(garden, nullptr);
  EXPECT_TRUE(garden->value("isUnlocked", false));
  EXPECT_EQ(garden->value("playedLevelCount", 0), 1);
  const auto& levels = (*garden)["atlasLevelPlayerDatas"];
  EXPECT_EQ(levels[0].value("atlasLevelState", 0), static_cast<int>(game::ESpecialLevelState::Finish));
  EXPECT_EQ(levels[1].value("atlasLevelState", 0), static_cast<int>(game::ESpecialLevelState::PlayedButNotFinish));

  // After a restart a tap on the collection opens its grid (no purchase dialog), picture 1 finished.
  ASSERT_EQ(run("reopen", "collection-reopen.txt", 400), 0) << ReadFile(temp.Path() / "reopen.log");
  const engine::Json reopen = dumpOf("reopen");
  ASSERT_FALSE(reopen.is_discarded());
  ASSERT_TRUE(Shown(reopen, "UIRoot/FixedRoot/AtlasView"));
  EXPECT_FALSE(Shown(reopen, "UIRoot/PopRoot/PurchaseAtlasView"));
  const engine::Json* first = SlotOf(reopen, 1);
  ASSERT_NE(first, nullptr);
  const engine::Json* check = FindObject(*first, first->value("path", "") + "/Check");
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->value("active", false)) << "picture 1 shows its finished mark";
  const engine::Json* second = SlotOf(reopen, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(FindObject(*second, second->value("path", "") + "/Check")->value("active", true));
}

}  // namespace
