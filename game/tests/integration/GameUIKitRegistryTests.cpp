// [GameUIKit] the game's kit registries: what the game stores is what the kit screens read,
// misses log the kit's line, and the calls the game does not offer fail loudly.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "game/integration/GameUIKitResource.h"
#include "uikit/Util/MavoUIKitDefine.h"

namespace game {
namespace {

using mavo::ui::MavoModuleType;
using D = mavo::ui::MavoUIKitDefine;

// A registry knows a module only once something has been stored for it. Create stores nothing, so
// the first two lookups find no module and stay silent. The Set calls bring the module in, and
// from then on an unknown key is a miss that gets logged.
TEST(GameUIKitRegistryTest, StoredEntriesAnswerAndMissesLogTheKitLine) {
  GameUIKitResource resources;
  GameUIKitLocalization texts;
  resources.CreateResources(MavoModuleType::Rating);
  texts.CreateLocalization(MavoModuleType::Rating);
  engine::LogCapture log;
  EXPECT_EQ(resources.GetSprite(MavoModuleType::Rating, D::UI_RATING_SPRITE_NAME_STAR_ON), nullptr);
  EXPECT_FALSE(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE));
  EXPECT_TRUE(log.Lines().empty()) << "creating does nothing: the game fills its tables itself";

  // The sprite is compared by pointer further down, so the registry must hand back the very object
  // it was given, not an equal one.
  auto star = engine::Sprite::Create(std::make_shared<engine::Texture>(2, 2), "star");
  resources.SetSprite(MavoModuleType::Rating, D::UI_RATING_SPRITE_NAME_STAR_ON, star);
  texts.SetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE, "Rate us");
  EXPECT_EQ(resources.GetSprite(MavoModuleType::Rating, D::UI_RATING_SPRITE_NAME_STAR_ON), star);
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE), "Rate us");
  // Same module as above, only the key is unknown. The logged line names the module first and the
  // key second.
  EXPECT_EQ(resources.GetSprite(MavoModuleType::Rating, "OTHER"), nullptr);
  EXPECT_FALSE(texts.GetContent(MavoModuleType::Rating, "OTHER"));
  EXPECT_TRUE(log.Contains("DefaultResources GetSprite not find sprite Rating OTHER"));
  EXPECT_TRUE(log.Contains("DefaultLocalization GetContent not find key Rating OTHER"));

  const std::string path = "x";
  // The V2 lookups throw instead of answering empty, so a screen that starts using them stops at
  // once rather than showing a blank.
  EXPECT_THROW(resources.GetPrefabV2(&path), std::logic_error);
  EXPECT_THROW(resources.GetSpriteV2(&path, &path), std::logic_error);
  EXPECT_THROW(texts.GetContentV2("x"), std::logic_error);
  EXPECT_TRUE(GameUIKitResource::ResourceListKey(MavoModuleType::Dialog).empty());
}

}  // namespace
}  // namespace game
