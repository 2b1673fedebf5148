// The app's packaged assets as the build lays them out: every key of the content catalogue
// part loads and parses as its record, and every packaged level's picture opens.
#if defined(PACKAGED_ASSETS_DIR)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "tools/contentgen/BundleReader.h"

namespace contentgen {
namespace {

namespace fs = std::filesystem;
namespace content = game::content;

// Both tests work on the built asset folder itself and hand what they read to the game's own
// parsers, so the files and the parsing code are checked against each other. The first test looks
// keys up in a catalogue opened on that folder, and for the start-up record reads the file its
// entry points to. The second opens picture bundles straight from disk, then loads a table through
// Resources.
class PackagedContent : public ::testing::Test {
 protected:
  // A key that does not load gives an empty string instead of failing here, so callers have to
  // check the parser's result.
  std::string Load(const std::string& key) {
    auto text = catalogue.LoadAsset<engine::TextAsset>(key);
    return text ? text->Text() : std::string();
  }

  engine::Engine engine;
  fs::path root = PACKAGED_ASSETS_DIR;
  // Members are built in declaration order, so root has to stay above the catalogue that is opened
  // on it.
  engine::AssetCatalogue catalogue{root};
};

TEST_F(PackagedContent, EveryContentKeyLoadsAsItsRecord) {
  std::string error;
  for (int diff : content::kPackagedLibraryCounts) {
    const std::string key = content::PackagedLibraryListName(diff);
    auto list = game::DifferenceLibraryConfig::Parse(Load(key), &error);
    ASSERT_TRUE(list) << key << ": " << error;
    EXPECT_FALSE(list->datas.empty()) << key;
    // A picture filed in the list of another difference count fails here, with its id in the
    // message.
    for (const auto& pic : list->datas) EXPECT_EQ(pic.diff, diff) << key << " " << pic.id;
  }
  EXPECT_TRUE(game::DifferenceLibraryIgnoreConfig::Parse(Load("library_ignore.json"), &error)) << error;
  auto special = game::SpecialLevelConfig::Parse(Load("LevelConfigs/SpecialLevelConfig"), &error);
  ASSERT_TRUE(special) << error;
  EXPECT_GE(special->LevelCount(), 10);

  // A typed record entry (the start-up's): read its file, which the build replaces with the generated table.
  const auto* entry = catalogue.Find(content::kPackageLevelConfigAddress);
  ASSERT_NE(entry, nullptr);
  auto text = engine::FileSystem::ReadText(root / entry->path);
  ASSERT_TRUE(text) << text.error;
  auto packaged = game::PackageLevelConfig::Parse(*text, &error);
  ASSERT_TRUE(packaged) << error;
  // The next test walks the default paths, so this equality makes it cover the levels of the
  // packaged table too.
  EXPECT_EQ(packaged->LevelPaths, game::PackageLevelConfig::DefaultLevelPaths());
}

TEST_F(PackagedContent, PackagedPicturesAndTheReplacementTableAreWhereTheGameReadsThem) {
  // Resources::Load below takes only a resource name, so the folder is set first; the bundle reads
  // get their full path from root.
  engine::Paths::SetAssetsPath(root);
  for (const auto& id : game::PackageLevelConfig::DefaultLevelPaths()) {
    std::string error;
    // The streaming-assets folder of the packaged assets.
    auto picture = ReadPictureBundle(root / "StreamingAssets" / content::PackagedBundlePath(id), &error);
    ASSERT_TRUE(picture) << error;
    // The id stored inside the bundle must match the one its path was built from, which catches a
    // bundle placed under another level's name.
    EXPECT_EQ(picture->data.ID, id);
  }
  auto table = engine::Resources::Load<engine::TextAsset>(std::string(content::kMainReplaceResource));
  ASSERT_TRUE(table) << "Resources/" << content::kMainReplaceResource;
  std::string error;
  auto parsed = game::MainReplaceConfig::Parse(table->Text(), &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_FALSE(parsed->replace_pics.empty());
  engine::Paths::Reset();
}

}  // namespace
}  // namespace contentgen
#endif
