// [Registries] the kit's default asset and text registries and loaders: exact miss lines, silent
// misses for modules never filled, null values kept.
#include <gtest/gtest.h>

#include "engine/media/Texture.h"
#include "uikit/Util/DefaultResources.h"
#include "uikit/Util/ILoaders.h"
#include "uikit/Util/MavoUIKitDefine.h"
#include "uikit/Util/MavoUIResourcesManager.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

using D = MavoUIKitDefine;
using RegistryTest = testing::KitTest;

// Takes one module through three states: never filled, filled and removed. A lookup logs a miss
// only in the filled state, where the module has texts but lacks the key.
TEST_F(RegistryTest, TextsAppearOnlyAfterTheirModuleIsCreated) {
  DefaultLocalization texts;
  {
    engine::LogCapture log;
    EXPECT_FALSE(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE));
    EXPECT_TRUE(log.Lines().empty()) << "a module never filled is a silent miss";
  }
  texts.CreateLocalization(MavoModuleType::Rating);
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE), "How would you rate us?");
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_LOW_STAR_INFO),
            "Please tell us what\u2019s wrong.\nIt will help us make the game better!");
  // The match is exact, including the space before the full stop and the one after the newline, so
  // changing the spacing in the registry alone fails here.
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_FOUR_STAR_INFO),
            "Please leave your opinion .\n It will help us make the game better!");

  engine::LogCapture log;
  EXPECT_FALSE(texts.GetContent(MavoModuleType::Rating, "NO_SUCH_KEY"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
  EXPECT_EQ(log.Lines()[0].text, "DefaultLocalization GetContent not find key Rating NO_SUCH_KEY");

  texts.RemoveLocalization(MavoModuleType::Rating);
  // Drops the NO_SUCH_KEY line captured above; otherwise the emptiness check below would fail even
  // though the lookup after removal is silent.
  log.Clear();
  EXPECT_FALSE(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE));
  EXPECT_TRUE(log.Lines().empty());
  // Takes no module and hands its argument back, even with the Rating texts already removed.
  EXPECT_EQ(texts.GetContentV2("as written"), "as written");
}

// Creating these modules succeeds but leaves nothing to find, and their misses are as silent as
// those of a module never created.
TEST_F(RegistryTest, OtherModulesHaveNoBuiltInContent) {
  DefaultResources assets;
  DefaultLocalization texts;
  assets.CreateResources(MavoModuleType::Dialog);
  texts.CreateLocalization(MavoModuleType::Fx);
  engine::LogCapture log;
  EXPECT_FALSE(assets.GetPrefab(MavoModuleType::Dialog, D::UI_DIALOGS_VIEW_PREFAB_PATH_NAME));
  EXPECT_FALSE(texts.GetContent(MavoModuleType::Fx, "anything"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RegistryTest, AssetMissesLogOneLineNamingModuleAndKey) {
  DefaultResources assets;
  auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(2, 2), "dot");
  // Storing one sprite gives Setting a sprite table but no prefab or atlas table. That is why, of
  // the three "MISSING" lookups below, only the sprite one logs.
  assets.SetSprite(MavoModuleType::Setting, "KNOWN", sprite);

  struct Case {
    std::function<bool()> lookup;
    std::string line;
  };
  // The lambdas reduce three different return types to "found or not". An empty line stands for a
  // miss that must log nothing.
  const Case cases[] = {
      {[&] { return assets.GetSprite(MavoModuleType::Setting, "MISSING") != nullptr; },
       "DefaultResources GetSprite not find sprite Setting MISSING"},
      {[&] { return static_cast<bool>(assets.GetPrefab(MavoModuleType::Setting, "MISSING")); }, ""},
      {[&] { return assets.GetSpriteAtlas(MavoModuleType::Setting, "MISSING") != nullptr; }, ""},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count of one belongs to this lookup and not to an
    // earlier one.
    engine::LogCapture log;
    EXPECT_FALSE(c.lookup());
    if (c.line.empty()) {
      EXPECT_TRUE(log.Lines().empty()) << "no table of that kind for the module yet";
    } else {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0].text, c.line);
    }
  }
  EXPECT_EQ(assets.GetSprite(MavoModuleType::Setting, "KNOWN"), sprite);

  // A null value is stored (with its line) and later read back silently.
  {
    engine::LogCapture log;
    // Overwrites a key that already holds a sprite, whereas the Rating prefab and atlas below are
    // stored as null from the start. Both routes log at the time of storing.
    assets.SetSprite(MavoModuleType::Setting, "KNOWN", nullptr);
    assets.SetPrefab(MavoModuleType::Rating, "P", {});
    assets.SetSpriteAtlas(MavoModuleType::Rating, "A", nullptr);
    EXPECT_TRUE(log.Contains("DefaultResources SetSprite not find sprite Setting KNOWN"));
    EXPECT_TRUE(log.Contains("DefaultResources SetPrefab not find prefab Rating P"));
    EXPECT_TRUE(log.Contains("DefaultResources SetSpriteAtlas not find sprite atlas Rating A"));
  }
  // Silence is what tells a stored null from a missing key: GetSprite returns null for both, but
  // "MISSING" logged a line above and "KNOWN" must not.
  engine::LogCapture log;
  EXPECT_EQ(assets.GetSprite(MavoModuleType::Setting, "KNOWN"), nullptr);
  EXPECT_FALSE(assets.GetPrefab(MavoModuleType::Rating, "P"));
  EXPECT_TRUE(log.Lines().empty());

  // The result is again a silent null, now because the module's table is gone rather than because
  // a null is stored in it.
  assets.RemoveResources(MavoModuleType::Setting);
  EXPECT_EQ(assets.GetSprite(MavoModuleType::Setting, "KNOWN"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RegistryTest, DefaultLoadersLogEachMissingPart) {
  DefaultSpriteLoader sprites;
  // The leading flag picks the route. When true, the loader needs an atlas path and a sprite name,
  // so each of the two atlas sources leaves one out; when false, it needs an image path.
  ISprintSrc noName{true, std::string("mavo_ui/settings/atlas/mavo_ui_settings"), std::nullopt, std::nullopt};
  ISprintSrc noImage{false, std::nullopt, std::nullopt, std::nullopt};
  ISprintSrc noAtlas{true, std::nullopt, std::string("x"), std::nullopt};
  struct Case {
    const ISprintSrc* src;
    const char* line;
  };
  const Case cases[] = {
      {nullptr, "DefaultSpriteLoad LoadSprite props is null"},
      {&noName, "DefaultSpriteLoad LoadSprite spriteName is null : "},
      {&noImage, "DefaultSpriteLoad LoadSprite ImagePath is null : "},
      {&noAtlas, "DefaultSpriteLoad LoadSprite atlasPath is null : "},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(sprites.LoadSprite(c.src), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << c.line;
    EXPECT_EQ(log.Lines()[0].text, c.line);
  }
  // One capture now gathers the lines of several loaders, so the checks below search for a line
  // instead of counting.
  engine::LogCapture log;
  DefaultGameObjectLoader prefabs;
  const std::string missing = "mavo_ui/none/here";
  // A null pointer means no path was given, while a path that finds nothing is reported with the
  // path itself. Both return an empty result.
  EXPECT_FALSE(prefabs.LoadPrefab(nullptr));
  EXPECT_FALSE(prefabs.LoadPrefab(&missing));
  EXPECT_TRUE(log.Contains("DefaultGameObjectLoad Load path is null"));
  EXPECT_TRUE(log.Contains("DefaultGameObjectLoad Load prefab is null path: mavo_ui/none/here"));
  DefaultFontLoader fonts;
  EXPECT_EQ(fonts.LoadFont(&missing), nullptr);
  EXPECT_TRUE(log.Contains("DefaultFontLoad LoadFont font is null fontPath: mavo_ui/none/here"));
  DefaultLocalizationLoader texts;
  // The language is stored and read back, but LoadText still returns its argument unchanged under
  // "French".
  texts.SetLanguage("French");
  EXPECT_EQ(texts.Language(), "French");
  EXPECT_EQ(texts.LoadText("Shown as written"), "Shown as written");
}

// Stands in for a caller's own loader. The test compares only its address and never asks it for a
// sprite.
class CountingSpriteLoader : public ISpriteLoader {
 public:
  std::shared_ptr<engine::Sprite> LoadSprite(const ISprintSrc*) override { return nullptr; }
};

// The order matters: the default loader has to be requested before another is registered, since
// the first call must find none and create one. The second call returns the same pointer, showing
// that the default is kept.
TEST_F(RegistryTest, ResourcesManagerKeepsRegisteredLoadersAndMakesDefaultsOnce) {
  auto& manager = util::MavoUIResourcesManager::Instance();
  ISpriteLoader* first = manager.GetSpriteLoad();
  ASSERT_NE(dynamic_cast<DefaultSpriteLoader*>(first), nullptr);
  EXPECT_EQ(manager.GetSpriteLoad(), first);
  CountingSpriteLoader mine;
  manager.RegisterSpriteLoad(&mine);
  // Registering null is ignored: it neither clears the loader set just before nor brings the
  // default back.
  manager.RegisterSpriteLoad(nullptr);
  EXPECT_EQ(manager.GetSpriteLoad(), &mine);
  // Replacing the sprite loader leaves the other three kinds alone, and each still yields its own
  // default type.
  EXPECT_NE(dynamic_cast<DefaultGameObjectLoader*>(manager.GetGameObjectLoad()), nullptr);
  EXPECT_NE(dynamic_cast<DefaultFontLoader*>(manager.GetFontLoad()), nullptr);
  EXPECT_NE(dynamic_cast<DefaultLocalizationLoader*>(manager.GetLocalizationLoad()), nullptr);
}

}  // namespace
}  // namespace mavo::ui
