/*
 * Checks translation from the JSON table to the drawn pixels. Tables are parsed from memory or
 * loaded by catalogue key, with an optional preload on a worker, and lookups then return text for
 * the current or a named language. Right-to-left text passes through RtlText, which puts it in
 * display order, and the last tests render that form next to the logical text to see that both
 * look alike. The preload fixture redirects the process-wide assets path and puts it back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "engine/i18n/LocalizationTable.h"
#include "engine/i18n/RtlText.h"
#include "engine/media/Texture.h"
#include "engine/render/TextEngine.h"

namespace engine {
namespace {

// The gaps matter to the tests: btn_next has no French text and Task/task_watch_ad has English
// alone, so a lookup there shows whether a missing text is reported or replaced.
constexpr const char* kTable = R"json({
  "languages": [{"name": "English", "code": "en"}, {"name": "Hebrew", "code": "he", "rtl": true},
                {"name": "French (France)", "code": "fr-FR"}],
  "terms": {
    "btn_next": {"en": "Next", "he": "הבא"},
    "level_level": {"en": "Level", "he": "שלב", "fr-FR": "Niveau"},
    "Task/task_watch_ad": {"en": "Watch a video"}
  }
})json";

class LocalizationTableTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so the tests can take a
  // loaded table for granted.
  void SetUp() override { ASSERT_TRUE(table.LoadFromJson(kTable)); }
  LocalizationTable table;
};

TEST_F(LocalizationTableTest, LooksTermsUpInTheCurrentLanguage) {
  EXPECT_EQ(table.CurrentLanguage(), "English");
  EXPECT_EQ(table.GetTranslation("level_level"), "Level");
  EXPECT_EQ(table.GetTranslation("Task/task_watch_ad"), "Watch a video") << "a category path is part of the name";
  EXPECT_EQ(table.GetTranslation("task_watch_ad"), std::nullopt) << "the name without its category is another term";
  EXPECT_EQ(table.GetTranslation("no_such_term"), std::nullopt);

  EXPECT_TRUE(table.SetCurrentLanguage("French (France)"));
  EXPECT_EQ(table.GetTranslation("level_level"), "Niveau");
  EXPECT_EQ(table.GetTranslation("btn_next"), std::nullopt) << "no text in this language: no fall-back to English";
  EXPECT_FALSE(table.IsRight2Left());

  // An unknown name returns false and still becomes the current language. Lookups then find
  // nothing, where keeping the former language would have hidden the mistake behind French text.
  EXPECT_FALSE(table.SetCurrentLanguage("Klingon"));
  EXPECT_EQ(table.CurrentLanguage(), "Klingon");
  EXPECT_EQ(table.GetTranslation("level_level"), std::nullopt);
  EXPECT_FALSE(table.IsRight2Left());
}

TEST_F(LocalizationTableTest, RightToLeftTextsComeInDisplayOrderUnlessAskedOtherwise) {
  table.SetCurrentLanguage("Hebrew");
  EXPECT_TRUE(table.IsRight2Left());
  // The table stores the word in reading order, and this literal holds the same three letters
  // reversed, ready for a renderer that draws left to right. With fixForRtl off, the stored order
  // comes back untouched.
  EXPECT_EQ(table.GetTranslation("level_level"), "בלש");
  TranslationOptions logical;
  logical.fixForRtl = false;
  EXPECT_EQ(table.GetTranslation("level_level", logical), "שלב");
  // Naming a language overrides the current one for this lookup alone; Hebrew stays selected.
  EXPECT_EQ(table.GetTranslation("level_level", "English", {}), "Level");
}

TEST(LocalizationTableReading, NamesGivenTwiceKeepTheirLastValueInAnyOrderOfMembers) {
  // Terms before languages, escapes, a term and a code given twice, members of no meaning skipped.
  constexpr const char* kJson = R"json({
    "version": {"nested": [1, {"terms": {}}]},
    "terms": {
      "a": {"en": "first"},
      "b": {"en": "Tab\there \"quoted\" \u00e9\ud83d\ude00", "fr-FR": "un", "fr-FR": "deux"},
      "a": {"en": "last", "xx": "a code no language has"}
    },
    "languages": [{"name": "English", "code": "en", "note": {"rtl": true}}, {"name": "French (France)", "code": "fr-FR", "rtl": false}]
  })json";
  LocalizationTable table;
  std::string error;
  ASSERT_TRUE(table.LoadFromJson(kJson, &error)) << error;
  // Three entries with two distinct names make two terms. The empty "terms" nested inside
  // "version" must not be mistaken for the one at the top level.
  EXPECT_EQ(table.TermCount(), 2u);
  EXPECT_EQ(table.GetTranslation("a"), "last");
  // The raw string leaves the escapes to the JSON reader, which has to join the surrogate pair
  // d83d de00 into the one code point 1F600 before writing UTF-8.
  EXPECT_EQ(table.GetTranslation("b"), "Tab\there \"quoted\" \u00e9\U0001F600");
  EXPECT_EQ(table.GetTranslation("b", "French (France)", {}), "deux");
  EXPECT_EQ(table.GetTranslation("a", "French (France)", {}), std::nullopt) << "the first \"a\" is gone whole";
  EXPECT_FALSE(table.IsRight2Left());
  ASSERT_EQ(table.Languages().size(), 2u);
  EXPECT_EQ(table.Languages()[1].code, "fr-FR");

  ASSERT_TRUE(table.LoadFromJson(R"({"terms": {"a": {"en": "x"}}, "languages": [], "terms": {}, "languages": []})"));
  EXPECT_EQ(table.TermCount(), 0u) << "a member given twice at the top keeps only its last value";
  EXPECT_TRUE(table.Languages().empty());
}

TEST_F(LocalizationTableTest, ABadFileKeepsTheTableThatWasLoaded) {
  struct Case {
    const char* name;
    const char* json;
  } cases[] = {
      {"not JSON", "{"},
      {"no languages", R"({"terms": {}})"},
      {"no terms", R"({"languages": []})"},
      {"language without code", R"({"languages": [{"name": "English"}], "terms": {}})"},
      {"language twice", R"({"languages": [{"name": "A", "code": "a"}, {"name": "B", "code": "a"}], "terms": {}})"},
      {"text not a string", R"({"languages": [], "terms": {"t": {"en": 3}}})"},
      {"text a list", R"({"languages": [], "terms": {"t": {"en": ["a"]}}})"},
      {"term not an object", R"({"languages": [], "terms": {"t": "a"}})"},
      {"top a list", R"([{"languages": [], "terms": {}}])"},
      {"rtl not true or false", R"({"languages": [{"name": "A", "code": "a", "rtl": 1}], "terms": {}})"},
      {"cut short after a good table", R"({"languages": [], "terms": {"t": {"en": "x"}}} ,)"},
  };
  // Each case runs against the same loaded table, so a parser that cleared or partly filled it
  // before meeting the error would fail the "Level" check. The last case has a complete object
  // followed by stray text, so success cannot be declared at the closing brace.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(table.LoadFromJson(c.json, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(table.GetTranslation("level_level"), "Level") << c.name;
  }
  EXPECT_EQ(table.Languages().size(), 3u);
}

// The packaged-table path: a catalogue key, read and parsed on a worker ahead of the first lookup.
class LocalizationTablePreload : public ::testing::Test {
 protected:
  // The catalogue is reset last, once the path and the files are in place, so the default one is
  // not left over from another directory. TearDown keeps the same order: first the path, then the
  // reset.
  void SetUp() override {
    previousAssets = Paths::AssetsPath();
    Paths::SetAssetsPath(assets.Path());
    Write("catalogue.json", R"({"entries": [{"key": "Terms", "path": "terms.json", "type": "json"},
                                            {"key": "Other", "path": "other.json", "type": "json"}]})");
    Write("terms.json", kTable);
    Write("other.json", R"({"languages": [{"name": "English", "code": "en"}], "terms": {"level_level": {"en": "Other"}}})");
    AssetCatalogue::ResetDefault();
  }
  void TearDown() override {
    Paths::SetAssetsPath(previousAssets);
    AssetCatalogue::ResetDefault();
  }
  void Write(const std::string& relative, std::string_view text) {
    ASSERT_TRUE(FileSystem::WriteFileAtomic(assets / relative, text));
  }

  // Members are destroyed in reverse order, so the table and the temporary directory go before the
  // engine whose workers may still hold a preload.
  Engine engine;
  TempDir assets;
  std::filesystem::path previousAssets;
  LocalizationTable table;
};

TEST_F(LocalizationTablePreload, TheLoadTakesThePreloadOfItsKeyWhetherOrNotAWorkerRanIt) {
  table.PreloadAsset("Terms");
  EXPECT_FALSE(table.IsLoaded()) << "a preload is not the table until a load takes it";
  engine.DrainWorkers();
  Write("terms.json", "{");  // read already: the load does not read again
  ASSERT_TRUE(table.LoadFromAsset("Terms"));
  EXPECT_EQ(table.GetTranslation("level_level", "French (France)", {}), "Niveau");

  // A preload of another key is not taken, and one nobody took yet is run by the load itself.
  table.PreloadAsset("Other");
  EXPECT_FALSE(table.LoadFromAsset("Terms")) << "a load of its own, of the damaged file";
  // The failed load leaves the earlier table in place, just as a failed parse from memory does.
  EXPECT_EQ(table.GetTranslation("level_level"), "Level");
  // Nothing drained the workers since this preload was asked for, so it may be finished, running
  // or still queued; the load has to succeed in each case.
  ASSERT_TRUE(table.LoadFromAsset("Other"));
  EXPECT_EQ(table.GetTranslation("level_level"), "Other");
}

TEST_F(LocalizationTablePreload, AFailedPreloadIsReportedOnceAndTheNextLoadReadsAgain) {
  Write("terms.json", R"({"languages": [], "terms": )");
  table.PreloadAsset("Terms");
  engine.DrainWorkers();
  EXPECT_FALSE(table.LoadFromAsset("Terms"));
  EXPECT_FALSE(table.IsLoaded());
  // The file is repaired after the failed result was taken. Success on the next load therefore
  // shows that the failure was not kept and that the file was read afresh.
  Write("terms.json", kTable);
  ASSERT_TRUE(table.LoadFromAsset("Terms"));
  EXPECT_EQ(table.GetTranslation("btn_next"), "Next");

  // A key the catalogue does not have is no error to the caller at the preload; the failure comes
  // out at the load.
  table.PreloadAsset("No such key");
  EXPECT_FALSE(table.LoadFromAsset("No such key"));
  table.PreloadAsset("Terms");  // left to the quit, which drops it or lets it finish
}

TEST(RtlTextTest, FixingGivesDisplayOrderWithJoinedArabicLetters) {
  // Both strings list code points in memory order, so the visual one reads as drawn from left to
  // right. Four Hebrew letters followed by 12 become 12, a space, then the letters reversed: the
  // number moves to the front but its digits keep their order.
  struct Case {
    const char* name;
    const char* logical;
    const char* visual;
  } cases[] = {
      {"Latin stays", "Level 12", "Level 12"},
      {"Hebrew reversed, number kept", "\u05E9\u05DC\u05D5\u05DD 12", "12 \u05DD\u05D5\u05DC\u05E9"},
      {"placeholder survives with its braces", "\u05E9\u05DC\u05D1 {0}", "{0} \u05D1\u05DC\u05E9"},
      // beh + alef: beh takes its initial form, alef its final form, then the pair is reversed.
      {"Arabic joined", "\u0628\u0627", "\uFE8E\uFE91"},
      {"each line on its own", "\u05D0\u05D1\n\u05D2\u05D3", "\u05D1\u05D0\n\u05D3\u05D2"},
  };
  for (const Case& c : cases) EXPECT_EQ(RtlText::FixForLeftToRightRenderer(c.logical), c.visual) << c.name;
  EXPECT_TRUE(RtlText::ContainsRightToLeft("abc \u0627"));
  EXPECT_FALSE(RtlText::ContainsRightToLeft("abc 123"));
}

// Text in display order (Direction::Visual) must look like the logical text drawn with bidi.
class VisualOrderRenderTest : public ::testing::Test {
 protected:
  // The variable has to be set before the TextEngine is made, since SDL picks its video driver
  // when video starts; offscreen needs no display.
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    text = std::make_unique<TextEngine>();
  }
  // Frees the shared engine while the test program is still running instead of leaving it to
  // static destruction.
  static void TearDownTestSuite() { text.reset(); }
  static TextSettings Settings(TextSettings::Direction direction) {
    TextSettings s;
    s.fontSize = 40;
    s.direction = direction;
    return s;
  }
  // Reverses whole code points. Reversing the bytes would break every multi-byte UTF-8 sequence,
  // and each Arabic letter here takes two bytes.
  static std::string Reversed(std::string_view utf8) {
    auto cps = Utf8::Decode(utf8);
    return Utf8::Encode({cps.rbegin(), cps.rend()});
  }
  static std::unique_ptr<TextEngine> text;
};
std::unique_ptr<TextEngine> VisualOrderRenderTest::text;

TEST_F(VisualOrderRenderTest, ReversedArabicDrawsJoinedLikeTheLogicalText) {
  const std::string logical = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645";  // two joined words
  RenderedText reference = text->Render(logical, Settings(TextSettings::Direction::Auto), {0, 0});
  RenderedText visual = text->Render(Reversed(logical), Settings(TextSettings::Direction::Visual), {0, 0});
  ASSERT_NE(reference.texture, nullptr);
  ASSERT_NE(visual.texture, nullptr);
  EXPECT_EQ(visual.texture->Width(), reference.texture->Width());
  // The reversed string still holds plain letters without joined forms, so equal pixels mean the
  // renderer found each letter's neighbours in reading order before shaping.
  EXPECT_EQ(visual.texture->Pixels(), reference.texture->Pixels());

  // The table's fixed form (presentation forms) draws at about the same width: joined, not
  // a row of isolated letters.
  RenderedText fixed =
      text->Render(RtlText::FixForLeftToRightRenderer(logical), Settings(TextSettings::Direction::Visual), {0, 0});
  ASSERT_NE(fixed.texture, nullptr);
  EXPECT_NEAR(fixed.texture->Width(), reference.texture->Width(), reference.texture->Width() * 0.1);
}

TEST_F(VisualOrderRenderTest, BracketsAndDigitsKeepTheirDisplayOrder) {
  // "(12)" after an Arabic word, already in display order: it must not be reversed or re-mirrored.
  const std::string logical = "\u0645\u0631\u062D\u0628\u0627 (12)";
  RenderedText reference = text->Render(logical, Settings(TextSettings::Direction::RightToLeft), {0, 0});
  RenderedText fixed =
      text->Render(RtlText::FixForLeftToRightRenderer(logical), Settings(TextSettings::Direction::Visual), {0, 0});
  ASSERT_NE(reference.texture, nullptr);
  ASSERT_NE(fixed.texture, nullptr);
  EXPECT_NEAR(fixed.texture->Width(), reference.texture->Width(), reference.texture->Width() * 0.1);
  // Digits and brackets are the same glyphs either way: the left part of both images agrees.
  const int h = std::min(reference.texture->Height(), fixed.texture->Height());
  int differing = 0, inked = 0;
  const int columns = reference.texture->Width() / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < columns; ++x) {
      const bool a = reference.texture->GetPixel(x, y).a > 0.5f, b = fixed.texture->GetPixel(x, y).a > 0.5f;
      inked += a;
      differing += a != b;
    }
  // Without ink, the comparison below would pass on two blank areas. About a fifth may differ,
  // which leaves room for smoothed edges: with 500 inked pixels the limit is 101, so at most 100
  // may differ.
  EXPECT_GT(inked, 0);
  EXPECT_LT(differing, inked / 5 + 1);
}

}  // namespace
}  // namespace engine
