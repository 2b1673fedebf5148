// [GameUIKit] the game's kit registries filled from the packaged data assets: what the kit asks for
// loads, misses log the kit's lines (or nothing where the kit expects silence), texts are translated
// when they are put in, and a language change refreshes the settings texts only.
#include "game/integration/GameUIKitResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "game/foundation/ILLanguage.h"
#include "game/foundation/ILTranslate.h"
#include "game/integration/UISettingEditorItem.h"
#include "game/tests/GameScreensFixture.h"
#include "uikit/Util/MavoUIKitDefine.h"
#include "uikit/Util/SpriteAtlas.h"

namespace game {
namespace {

using mavo::ui::MavoModuleType;
using D = mavo::ui::MavoUIKitDefine;

// Each test gets its own two registries, empty at the start. The translator and the asset
// catalogue are shared by the whole process, so a test that changes either one has to put it back.
class GameUIKitResourceTest : public testing::GameScreensTest {
 protected:
  // The language is static state and one test leaves it on Japanese. Without this reset the tests
  // that run later would translate into the wrong language.
  void TearDown() override {
    ILTranslate::ChangeLanguage(ILLanguage::English);
    GameScreensTest::TearDown();
  }
  // Runs the task to its end on the frame clock; false when it failed.
  bool Await(engine::Task<void> task, std::string* error = nullptr) {
    // Loads finish on the frame clock, so the frames have to be stepped while waiting. EXPECT is
    // used because ASSERT cannot return from a function with a result; if the frames run out, the
    // return below yields false.
    EXPECT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
    // The text is written only on a fault. A caller that passes the same string twice keeps the
    // earlier message when the second task succeeds.
    if (task.IsFaulted() && error) *error = engine::DescribeException(task.Exception());
    return task.IsCompleted() && !task.IsFaulted();
  }
  // Resources and texts are separate assets for each module, hence four loads. A failed ASSERT
  // leaves only this helper, and the calling test runs on with registries that are partly filled.
  void FillAll() {
    ASSERT_TRUE(Await(resources.AsyncCreateResources(MavoModuleType::Setting)));
    ASSERT_TRUE(Await(resources.AsyncCreateResources(MavoModuleType::Rating)));
    ASSERT_TRUE(Await(texts.AsyncCreateLocalization(MavoModuleType::Setting)));
    ASSERT_TRUE(Await(texts.AsyncCreateLocalization(MavoModuleType::Rating)));
  }

  GameUIKitResource resources;
  GameUIKitLocalization texts;
};

TEST_F(GameUIKitResourceTest, ThePackagedAssetsLoadWholeAndAnswerTheKitsKeys) {
  engine::LogCapture log;
  FillAll();
  // The words "not find" are common to the lines for sprites, prefabs, atlases and texts,
  // including those logged while storing. One check therefore notices a skipped entry of any kind.
  EXPECT_FALSE(log.Contains("not find")) << "every entry of the four assets loads";

  mavo::ui::Prefab editor = resources.GetPrefab(MavoModuleType::Setting, "EditorItem");
  ASSERT_TRUE(editor);
  // The component proves that the template was built with the game's own row class, not merely
  // that some prefab sits under the key.
  EXPECT_NE(editor->GetComponent<UISettingEditorItem>(), nullptr);
  EXPECT_TRUE(resources.GetPrefab(MavoModuleType::Setting, D::UI_SETTING_VIEW_PREFAB_PATH_NAME));
  EXPECT_TRUE(resources.GetPrefab(MavoModuleType::Rating, D::UI_RATING_VIEW_PREFAB_PATH_NAME));
  auto atlas = resources.GetSpriteAtlas(MavoModuleType::Rating, D::UI_RATING_VIEW_ATLAS_PATH_NAME);
  ASSERT_TRUE(atlas);
  EXPECT_TRUE(atlas->GetSprite("icon_star"));
  // Card plates keep their nine-slice borders.
  auto plate = resources.GetSprite(MavoModuleType::Setting, "Set_plate_top");
  ASSERT_TRUE(plate);
  EXPECT_GT(plate->Border().x, 0);
  EXPECT_TRUE(resources.GetSprite(MavoModuleType::Rating, D::UI_RATING_SPRITE_NAME_STAR_ON));

  // The expected texts come from the translator, so rewording a translation does not break the
  // test. An item's key and its term are separate things: the rating OK text is looked up by the
  // kit's key but translated from "ui_ok".
  EXPECT_EQ(texts.GetContent(MavoModuleType::Setting, "audio"), ILTranslate::Translate("audio"));
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_OK), ILTranslate::Translate("ui_ok"));
  EXPECT_EQ(texts.GetContent(MavoModuleType::Setting, D::UI_VERSION_CONTENT_VERSION), "") << "an untranslated item";
}

TEST_F(GameUIKitResourceTest, MissesLogTheKitsLinesExceptWhereTheKitExpectsSilence) {
  // The modules must be filled first, because a lookup in a module without entries logs nothing
  // and the first four cases would find no line.
  FillAll();
  const std::string path = "x";
  // The lookups are stored as lambdas so that each one runs inside the loop, under its own log
  // capture, and not while the table is being built.
  struct Case {
    const char* name;
    std::function<bool()> lookup;  // true when it answered nothing
    const char* line;              // "" for silence
  } cases[] = {
      {"unknown template", [&] { return !resources.GetPrefab(MavoModuleType::Setting, "nope"); },
       "DefaultResources GetPrefab not find prefab Setting nope"},
      {"unknown sprite", [&] { return !resources.GetSprite(MavoModuleType::Rating, "nope"); },
       "DefaultResources GetSprite not find sprite Rating nope"},
      {"unknown atlas", [&] { return !resources.GetSpriteAtlas(MavoModuleType::Setting, "nope"); },
       "DefaultResources GetSpriteAtlas not find sprite atlas Setting nope"},
      {"unknown text", [&] { return !texts.GetContent(MavoModuleType::Rating, "nope"); },
       "DefaultLocalization GetContent not find key Rating nope"},
      {"sprite without a key", [&] { return !resources.GetSprite(MavoModuleType::Setting, ""); }, ""},
      {"module never filled", [&] { return !resources.GetPrefab(MavoModuleType::Dialog, "nope"); }, ""},
      {"texts of a module never filled", [&] { return !texts.GetContent(MavoModuleType::Dialog, "nope"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the line of one miss from counting for, or against, the
    // next.
    engine::LogCapture log;
    EXPECT_TRUE(c.lookup());
    if (*c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    } else {
      // Silence means no line at all, not just the absence of the usual miss line. It holds for a
      // sprite asked for without a key even though its module is filled, and for any key of a
      // module that was never filled.
      EXPECT_TRUE(log.Lines().empty());
    }
  }
  EXPECT_THROW(resources.GetPrefabV2(&path), std::logic_error);
  EXPECT_THROW(resources.GetSpriteV2(&path, &path), std::logic_error);
  EXPECT_THROW(texts.GetContentV2("x"), std::logic_error);
}

TEST_F(GameUIKitResourceTest, OtherModulesLoadNothingAndEmptyEntriesAreSkipped) {
  engine::LogCapture log;
  for (MavoModuleType module : {MavoModuleType::Dialog, MavoModuleType::Component, MavoModuleType::Fx}) {
    engine::Task<void> task = texts.AsyncCreateLocalization(module);
    // No frame has run since the call, so the task can only be complete if nothing had to be
    // loaded.
    EXPECT_TRUE(task.IsCompleted()) << "at once";
    EXPECT_TRUE(resources.AsyncCreateResources(module).IsCompleted());
  }
  EXPECT_FALSE(texts.GetContent(MavoModuleType::Dialog, "any"));
  EXPECT_TRUE(log.Lines().empty());

  auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(2, 2), "b");
  auto asset = std::make_shared<UIKitResourcesObject>();
  // The resource part is optional and has to be created before its lists are set. An asset that
  // lacks it is tried further down.
  asset->resource.emplace();
  // The entry without a sprite comes first on purpose: "b" must still be stored after "a" has been
  // skipped.
  asset->resource->spriteList = {{{"a", nullptr}, {"b", sprite}}};
  asset->resource->prefabList = {{{"p", {}, nullptr}}};
  resources.SetUIKitResourcesObject(MavoModuleType::Setting, asset);
  EXPECT_TRUE(log.Contains("DefaultResources SetSprite not find sprite Setting a"));
  // A prefab entry without its object is logged as an error; for the sprite only the text of the
  // line is checked.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DefaultResources SetPrefab not find prefab Setting p"));
  EXPECT_EQ(resources.GetSprite(MavoModuleType::Setting, "b"), sprite);
  log.Clear();
  EXPECT_FALSE(resources.GetSprite(MavoModuleType::Setting, "a"));
  EXPECT_TRUE(log.Contains("DefaultResources GetSprite not find sprite Setting a")) << "nothing was stored for it";
  // Handing over an asset does not clear the module beforehand, so what was stored earlier
  // survives one that brings nothing.
  resources.SetUIKitResourcesObject(MavoModuleType::Setting, std::make_shared<UIKitResourcesObject>());
  EXPECT_EQ(resources.GetSprite(MavoModuleType::Setting, "b"), sprite) << "an asset without a resource changes nothing";
  resources.RemoveResources(MavoModuleType::Setting);
  log.Clear();
  // Silence tells the two outcomes apart: had only the entries been removed and the module kept,
  // this miss would log its line.
  EXPECT_FALSE(resources.GetSprite(MavoModuleType::Setting, "b"));
  EXPECT_TRUE(log.Lines().empty()) << "the module is gone, not just its keys";
}

TEST_F(GameUIKitResourceTest, ATranslatedItemReadsItsTermAndAnUntranslatedOneItsText) {
  auto asset = std::make_shared<UIKitLocalizationObject>();
  // Each row holds a key, a text and a translate flag. The first and last rows share the text
  // "audio", so only the flag makes the difference: "known" answers the translation of the term,
  // "plain" the word "audio" itself.
  asset->locations = {{{"known", "audio", true}, {"unknown", "no_such_term_anywhere", true}, {"plain", "audio", false}}};
  texts.SetUIKitLocationObject(MavoModuleType::Rating, asset);
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, "known"), ILTranslate::Translate("audio"));
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, "unknown"), "");
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, "plain"), "audio");
}

TEST_F(GameUIKitResourceTest, ALanguageChangeRefillsTheSettingsTextsOnlyEvenAfterTheRateDialog) {
  // This key is stored before the load and must outlast it, which shows that the load overwrites
  // single keys and leaves the others alone.
  texts.SetContent(MavoModuleType::Setting, "extra", "kept");
  ASSERT_TRUE(Await(texts.AsyncCreateLocalization(MavoModuleType::Setting)));
  // The rating texts are loaded last on purpose. A registry that remembered only its latest asset
  // would refresh the rating texts below instead of the settings texts.
  ASSERT_TRUE(Await(texts.AsyncCreateLocalization(MavoModuleType::Rating)));
  const auto englishRate = texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE);
  EXPECT_EQ(texts.GetContent(MavoModuleType::Setting, "extra"), "kept") << "filled key by key, never cleared";

  ILTranslate::ChangeLanguage(ILLanguage::Japanese);
  // The registry still holds the English text while the translator already answers in Japanese. If
  // lookups translated on reading, the two would be equal.
  EXPECT_NE(texts.GetContent(MavoModuleType::Setting, "audio"), ILTranslate::Translate("audio"))
      << "texts are translated when put in";
  // Asking for the rating module is accepted but changes nothing, so its title stays in the
  // language it was loaded in until it is filled again.
  texts.ChangeLanguageRsSetUIKitLocationObject(MavoModuleType::Rating);
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE), englishRate);
  texts.ChangeLanguageRsSetUIKitLocationObject(MavoModuleType::Setting);
  EXPECT_EQ(texts.GetContent(MavoModuleType::Setting, "audio"), ILTranslate::Translate("audio"));
  EXPECT_EQ(texts.GetContent(MavoModuleType::Rating, D::UI_RATING_CONTENT_TITLE), englishRate);

  // The refresh works from the settings asset kept by an earlier load and does not load one
  // itself. A registry without that asset has nothing to put in.
  GameUIKitLocalization fresh;
  fresh.ChangeLanguageRsSetUIKitLocationObject(MavoModuleType::Setting);
  EXPECT_FALSE(fresh.GetContent(MavoModuleType::Setting, "audio")) << "nothing before the settings asset loaded";
}

TEST_F(GameUIKitResourceTest, AnAssetThatFailsToLoadFailsTheCreateAndStoresNothing) {
  // The pattern covers the settings module's resource asset and its text asset, so both creates
  // below fail. It has to be in place before they start.
  engine::AssetCatalogue::Default().FailKeysMatching("*UIKit-Setting*", "disk unreadable");
  std::string error;
  EXPECT_FALSE(Await(resources.AsyncCreateResources(MavoModuleType::Setting), &error));
  // The cause given by the catalogue must survive into the task's exception, so that a caller can
  // tell why the create failed.
  EXPECT_NE(error.find("disk unreadable"), std::string::npos) << error;
  EXPECT_FALSE(Await(texts.AsyncCreateLocalization(MavoModuleType::Setting), &error));
  // Capturing starts only now, so whatever the failed loads logged does not count. Only the
  // lookups have to be silent.
  engine::LogCapture log;
  EXPECT_FALSE(resources.GetPrefab(MavoModuleType::Setting, "EditorItem"));
  EXPECT_FALSE(texts.GetContent(MavoModuleType::Setting, "audio"));
  EXPECT_TRUE(log.Lines().empty()) << "the module was never filled";
  texts.ChangeLanguageRsSetUIKitLocationObject(MavoModuleType::Setting);
  EXPECT_FALSE(texts.GetContent(MavoModuleType::Setting, "audio"));
  // The failures are set on the shared catalogue and would otherwise reach the retry below. That
  // retry shows that a failed load is not remembered as the final answer.
  engine::AssetCatalogue::Default().ClearInjectedFailures();
  EXPECT_TRUE(Await(resources.AsyncCreateResources(MavoModuleType::Setting))) << "the next create tries again";
}

}  // namespace
}  // namespace game
