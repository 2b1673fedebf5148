// [KitAssets] every template of the kit in the catalogue parses and builds without a complaint,
// and every atlas manifest names pictures that load.
#include <gtest/gtest.h>

#include "engine/assets/AssetCatalogue.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "uikit/Util/SpriteAtlas.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

using KitAssetsTest = testing::KitTest;

// Walks the entries labelled "uikit", building each layout and loading each json entry as an
// atlas. A failed ASSERT ends the whole test at that entry, while a failed EXPECT lets the
// remaining entries run, so each message carries the entry key.
TEST_F(KitAssetsTest, EveryKitTemplateBuildsAndEveryAtlasLoads) {
  engine::AssetCatalogue::ResetDefault();
  int layouts = 0, atlases = 0;
  for (const auto& entry : engine::AssetCatalogue::Default().Entries()) {
    if (!entry.HasLabel("uikit")) continue;
    if (entry.type == "layout") {
      ++layouts;
      std::string error;
      auto layout = engine::LayoutLoader::Load(entry.key, &error);
      ASSERT_NE(layout, nullptr) << entry.key << ": " << error;
      // The capture opens after Load, whose complaint arrives through the error string, so the two
      // log checks below judge Instantiate alone.
      engine::LogCapture log;
      engine::GameObject* built = engine::LayoutLoader::Instantiate(*layout);
      ASSERT_NE(built, nullptr) << entry.key;
      EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << entry.key;
      EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "")) << entry.key;
      engine::DestroyImmediate(built);
    } else if (entry.type == "json") {
      ++atlases;
      auto atlas = SpriteAtlas::Load(entry.key);
      ASSERT_NE(atlas, nullptr) << entry.key;
      EXPECT_GT(atlas->SpriteCount(), 0) << entry.key;
    }
  }
  // Guards against an empty pass: with no labelled entries the loop would check nothing and still
  // succeed.
  EXPECT_GT(layouts, 0) << "the kit's templates are in the catalogue";
  EXPECT_GT(atlases, 0);
}

}  // namespace
}  // namespace mavo::ui
