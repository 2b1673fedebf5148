#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextEngine.h"
#include "engine/testing/TempDir.h"
#include "engine/tests/render/RenderFixture.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using namespace engine::render_test;

class RenderTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseHeadlessDrivers();
    text = std::make_unique<TextEngine>();
  }
  static void TearDownTestSuite() { text.reset(); }

  struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive, texture rows (0 at the top)
    bool Any() const { return x1 >= 0; }
  };
  static Ink InkOf(const Texture& t, int rowFrom = 0, int rowTo = 1 << 30) {
    Ink ink;
    for (int y = std::max(0, rowFrom); y < std::min(t.Height(), rowTo); ++y)
      for (int x = 0; x < t.Width(); ++x)
        if (t.GetPixel(x, y).a > 0.5f) {
          ink.x0 = std::min(ink.x0, x);
          ink.x1 = std::max(ink.x1, x);
          ink.y0 = std::min(ink.y0, y);
          ink.y1 = std::max(ink.y1, y);
        }
    return ink;
  }

  static TextSettings Size(int size) {
    TextSettings s;
    s.fontSize = size;
    return s;
  }

  static std::unique_ptr<TextEngine> text;
};
std::unique_ptr<TextEngine> RenderTextTest::text;

TEST_F(RenderTextTest, FirstLogicalLetterSitsLeftInLatinAndRightInArabicAndHebrew) {
  // The first letter is the only tall one, so the top of the ink shows where it was put.
  struct Case {
    const char* name;
    const char* text;
    bool firstOnTheRight;
  } cases[] = {
      {"Latin", "lmmmmm", false},
      {"Arabic", "\u0627\u0628\u0628\u0628\u0628\u0628", true},
      {"Hebrew", "\u05DC\u05DE\u05DE\u05DE\u05DE\u05DE", true},
  };
  for (const Case& c : cases) {
    RenderedText r = text->Render(c.text, Size(40), {0, 0});
    ASSERT_NE(r.texture, nullptr) << c.name;
    Ink all = InkOf(*r.texture);
    ASSERT_TRUE(all.Any()) << c.name;
    const int band = (all.y1 - all.y0) / 5;
    Ink top = InkOf(*r.texture, all.y0, all.y0 + band + 1);
    float middle = ((top.x0 + top.x1) / 2.0f - all.x0) / static_cast<float>(all.x1 - all.x0);
    if (c.firstOnTheRight) {
      EXPECT_GT(middle, 0.75f) << c.name;
    } else {
      EXPECT_LT(middle, 0.25f) << c.name;
    }
  }
  // A right-to-left paragraph reports its direction.
  TextLayoutInfo arabic = text->Layout("\u0645\u0631\u062D\u0628\u0627 abc", Size(20), {0, 0});
  ASSERT_EQ(arabic.lines.size(), 1u);
  EXPECT_TRUE(arabic.lines[0].rightToLeft);
  EXPECT_FALSE(text->Layout("abc \u0645\u0631\u062D\u0628\u0627", Size(20), {0, 0}).lines[0].rightToLeft);
}

TEST_F(RenderTextTest, CjkTextDrawsRealGlyphsFromTheCjkFont) {
  EXPECT_NE(text->FontFor(U'\u4F60', Size(20)).find("CJK"), std::string::npos);
  EXPECT_NE(text->FontFor(U'\u3053', Size(20)).find("CJK"), std::string::npos);
  EXPECT_NE(text->FontFor(U'\uD55C', Size(20)).find("CJK"), std::string::npos);
  // Missing-glyph boxes all look alike; real glyphs do not.
  RenderedText a = text->Render("\u4F60", Size(32), {0, 0});
  RenderedText b = text->Render("\u597D", Size(32), {0, 0});
  ASSERT_NE(a.texture, nullptr);
  ASSERT_NE(b.texture, nullptr);
  EXPECT_TRUE(InkOf(*a.texture).Any());
  EXPECT_NE(a.texture->Pixels(), b.texture->Pixels());
  // The language picks the face of the collection: Japanese and Simplified Chinese forms differ.
  TextSettings ja = Size(20), zh = Size(20);
  ja.language = "ja";
  zh.language = "zh-CN";
  EXPECT_NE(text->FontFor(U'\u76F4', ja), text->FontFor(U'\u76F4', zh));
}

// The large CJK collection keeps one handle that changes size: a text drawn after the face served
// other sizes (and styles) is the same as from a fresh engine, in its metrics and its pixels.
TEST_F(RenderTextTest, CjkTextIsTheSameAfterItsFaceServedOtherSizes) {
  const std::string sample = "\u5173\u5361\u603B\u6570: 250 \u5F85\u9A8C\u6536";
  TextEngine fresh;
  const RenderedText expected = fresh.Render(sample, Size(40), {0, 0});
  const TextLayoutInfo expectedLayout = fresh.Layout(sample, Size(40), {0, 0});
  TextEngine used;
  for (int size : {16, 60, 33, 40, 52}) used.Render(sample, Size(size), {0, 0});
  TextSettings bold = Size(40);
  bold.style = FontStyle::Bold;
  used.Render(sample, bold, {0, 0});
  used.ClearCache();
  const RenderedText again = used.Render(sample, Size(40), {0, 0});
  ASSERT_NE(expected.texture, nullptr);
  ASSERT_NE(again.texture, nullptr);
  EXPECT_EQ(again.texture->Width(), expected.texture->Width());
  EXPECT_EQ(again.texture->Height(), expected.texture->Height());
  EXPECT_EQ(again.texture->Pixels(), expected.texture->Pixels());
  EXPECT_EQ(used.Layout(sample, Size(40), {0, 0}).size, expectedLayout.size);
}

TEST_F(RenderTextTest, MeasuredWidthGrowsWithLengthInEveryScript) {
  for (const char* word : {"abc", "\u0645\u0631\u062D", "\u4F60\u597D", "\u0E2A\u0E27\u0E31"}) {
    const std::string once = word, twice = once + once;
    float w1 = text->PreferredWidth(once, Size(24)), w2 = text->PreferredWidth(twice, Size(24));
    EXPECT_GT(w1, 0) << word;
    EXPECT_GT(w2, w1 * 1.6f) << word;
    EXPECT_LT(w2, w1 * 2.4f) << word;
  }
  EXPECT_GT(text->PreferredWidth("abc", Size(48)), 1.8f * text->PreferredWidth("abc", Size(24)));
  // One line is one line tall; each further line adds a line times the spacing.
  TextSettings spaced = Size(24);
  spaced.lineSpacing = 2;
  const float one = text->PreferredHeight("a", Size(24), 0);
  EXPECT_NEAR(text->PreferredHeight("a\nb\nc", Size(24), 0), 3 * one, 1.01f);
  EXPECT_NEAR(text->PreferredHeight("a\nb\nc", spaced, 0), 5 * one, 2.01f);
}

TEST_F(RenderTextTest, WrapsAtSpacesAndBetweenCjkCharactersWithinTheWidth) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"spaces", "one two three four five six seven eight nine ten"},
      {"cjk", "\u8FD9\u662F\u4E00\u4E2A\u5F88\u957F\u7684\u4E2D\u6587\u53E5\u5B50\u7528\u6765\u6D4B\u8BD5"},
      {"one long word", "Donaudampfschifffahrtsgesellschaftskapitaen"},
  };
  for (const Case& c : cases) {
    TextLayoutInfo info = text->Layout(c.text, Size(20), {120, 0});
    EXPECT_GT(info.lines.size(), 2u) << c.name;
    int next = 0;
    for (const TextLineInfo& line : info.lines) {
      EXPECT_LE(line.width, 120.5f) << c.name;
      EXPECT_GT(line.width, 0) << c.name;
      EXPECT_GE(line.firstChar, next) << c.name;  // in order, nothing drawn twice
      next = line.endChar;
    }
    EXPECT_TRUE(info.fits) << c.name;
  }
  // Without wrapping the text stays on one line and overflows.
  TextSettings overflow = Size(20);
  overflow.wrap = false;
  TextLayoutInfo one = text->Layout(cases[0].text, overflow, {120, 0});
  EXPECT_EQ(one.lines.size(), 1u);
  EXPECT_GT(one.size.x, 120);
  EXPECT_FALSE(one.fits);
  // Closing punctuation never starts a line.
  TextLayoutInfo cjk = text->Layout("\u4F60\u597D\u3002\u4F60\u597D\u3002\u4F60\u597D\u3002", Size(20), {45, 0});
  const std::u32string chars = U"\u4F60\u597D\u3002\u4F60\u597D\u3002\u4F60\u597D\u3002";
  for (const TextLineInfo& line : cjk.lines) EXPECT_NE(chars[static_cast<std::size_t>(line.firstChar)], U'\u3002');
}

// Right-to-left text handed over in display order reads from its right end: a wrapped paragraph
// puts the end of the string on the first line, so the sentence still starts at the top.
TEST_F(RenderTextTest, WrappedDisplayOrderRightToLeftTextStartsItsFirstLineAtTheEndOfTheString) {
  // Five Arabic words in display order (reversed): the logical first word is the last in storage.
  const std::string word = "\u062D\u062D\u062D";
  const std::string visual = "\u0628\u0628\u0628 \u062A\u062A\u062A \u062B\u062B\u062B \u062C\u062C\u062C " + word;
  const int n = 5 * 3 + 4;  // code points
  TextSettings settings = Size(20);
  settings.direction = TextSettings::Direction::Visual;
  const float box = text->PreferredWidth(word, settings) * 2.6f;  // two words a line
  TextLayoutInfo info = text->Layout(visual, settings, {box, 0});
  ASSERT_EQ(info.lines.size(), 3u);
  EXPECT_EQ(info.lines[0].endChar, n) << "the first line holds the end of the string";
  EXPECT_EQ(info.lines[2].firstChar, 0) << "the last line holds its start";
  EXPECT_EQ(info.lines[0].firstChar, info.lines[1].endChar + 1) << "one space between two lines, nothing lost";
  EXPECT_EQ(info.lines[1].firstChar, info.lines[2].endChar + 1);
  for (const TextLineInfo& line : info.lines) EXPECT_LE(line.width, box + 0.5f);
  // Latin text in display order wraps as always.
  TextLayoutInfo latin = text->Layout("one two three four five", settings, {box, 0});
  ASSERT_GT(latin.lines.size(), 1u);
  EXPECT_EQ(latin.lines[0].firstChar, 0);
}

TEST_F(RenderTextTest, BestFitShrinksALongTextIntoASmallBox) {
  const char* longText = "A fairly long sentence that cannot possibly fit at forty pixels into this small box";
  TextSettings fit = Size(40);
  fit.bestFit = true;
  fit.minSize = 8;
  fit.maxSize = 40;
  TextLayoutInfo small = text->Layout(longText, fit, {160, 60});
  EXPECT_LT(small.fontSize, 40);
  EXPECT_GE(small.fontSize, 8);
  EXPECT_TRUE(small.fits);
  EXPECT_LE(small.size.y, 60.5f);
  // One size more would not have fitted.
  TextSettings bigger = Size(small.fontSize + 1);
  EXPECT_FALSE(text->Layout(longText, bigger, {160, 60}).fits);
  // Room enough: the largest size.
  EXPECT_EQ(text->Layout("Hi", fit, {400, 200}).fontSize, 40);
  EXPECT_EQ(text->Render(longText, fit, {160, 60}).fontSize, small.fontSize);
}

// Lines end only where the Unicode line-breaking rules allow: between Japanese phrases, not
// between any two kana, and at Thai word ends, which no space marks.
TEST_F(RenderTextTest, LinesBreakAtJapanesePhrasesAndThaiWords) {
  struct Case {
    const char* language;
    const char* text;
    std::vector<int> starts;  // the code points a line may start at
  } cases[] = {
      {"ja", "\u30B9\u30DA\u30B7\u30E3\u30EB\u30EC\u30D9\u30EB1\u3092\u30AF\u30EA\u30A2\u3057\u3066",
       {0, 8, 10}},  // スペシャルレベル | 1を | クリアして
      {"th", "\u0E20\u0E32\u0E23\u0E01\u0E34\u0E08\u0E23\u0E32\u0E22\u0E27\u0E31\u0E19\u0E02\u0E2D\u0E07",
       {0, 6, 9, 12}},  // ภารกิจ | ราย | วัน | ของ
  };
  for (const Case& c : cases) {
    TextSettings settings = Size(20);
    settings.language = c.language;
    const float width = text->PreferredWidth(c.text, settings);
    TextLayoutInfo info = text->Layout(c.text, settings, {width * 0.6f, 0});
    EXPECT_GT(info.lines.size(), 1u) << c.language;
    for (const TextLineInfo& line : info.lines)
      EXPECT_NE(std::find(c.starts.begin(), c.starts.end(), line.firstChar), c.starts.end())
          << c.language << " line starts at " << line.firstChar;
  }
}

// A title too wide for its line shrinks (down to 70 %) before it wraps, and best fit takes a size
// that keeps every word whole over one that cuts a word.
TEST_F(RenderTextTest, BestFitShrinksATitleOntoOneLineAndNeverCutsAWord) {
  TextSettings fit = Size(72);
  fit.bestFit = true;
  fit.minSize = 20;
  fit.maxSize = 72;
  const float oneLineAt60 = text->PreferredWidth("Special Level 1", Size(60)) / 0.9f;
  TextLayoutInfo title = text->Layout("Special Level 1", fit, {oneLineAt60, 200});
  EXPECT_EQ(title.lines.size(), 1u);
  EXPECT_GE(title.fontSize, 60);
  EXPECT_LT(title.fontSize, 72);
  // Too narrow for one line even at 70 %: the title wraps at its full size, as before.
  const float tiny = text->PreferredWidth("Special Level 1", Size(40));
  EXPECT_EQ(text->Layout("Special Level 1", fit, {tiny, 400}).fontSize, 72);

  const char* word = "Tagesaufgaben";
  const float narrow = text->PreferredWidth(word, Size(30));
  TextLayoutInfo whole = text->Layout(word, fit, {narrow + 1, 400});
  EXPECT_EQ(whole.lines.size(), 1u) << "the word stays whole";
  EXPECT_LE(whole.fontSize, 30);
  EXPECT_TRUE(whole.fits);
}

TEST_F(RenderTextTest, AlignmentPlacesTheBlockInTheBox) {
  const Vector2 box{300, 120};
  struct Case {
    TextAnchor align;
    float fx, fy;  // where the block's centre should be, as a fraction of the box
  } cases[] = {{TextAnchor::UpperLeft, 0, 1}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::LowerRight, 1, 0}};
  for (const Case& c : cases) {
    TextSettings s = Size(24);
    s.alignment = c.align;
    RenderedText r = text->Render("Aligned", s, box);
    ASSERT_NE(r.texture, nullptr);
    const float cx = r.rect.x + r.rect.width / 2, cy = r.rect.y + r.rect.height / 2;
    const float expectX = Lerp(r.rect.width / 2, box.x - r.rect.width / 2, c.fx);
    const float expectY = Lerp(r.rect.height / 2, box.y - r.rect.height / 2, c.fy);
    EXPECT_NEAR(cx, expectX, 6) << static_cast<int>(c.align);
    EXPECT_NEAR(cy, expectY, 8) << static_cast<int>(c.align);
  }
}

TEST_F(RenderTextTest, TruncationDropsLinesBelowTheBox) {
  const char* lines = "one\ntwo\nthree\nfour\nfive";
  const float lineHeight = text->PreferredHeight("x", Size(20), 0);
  TextSettings s = Size(20);
  s.truncate = true;
  RenderedText cut = text->Render(lines, s, {200, lineHeight * 2.5f});
  EXPECT_EQ(cut.lineCount, 2);
  s.truncate = false;
  EXPECT_EQ(text->Render(lines, s, {200, lineHeight * 2.5f}).lineCount, 5);
}

TEST_F(RenderTextTest, RichTextColoursSpansAndTakesNoRoomForTags) {
  TextSettings rich = Size(32);
  rich.richText = true;
  RenderedText r = text->Render("<color=#ff0000>II</color><b>II</b>", rich, {0, 0});
  ASSERT_NE(r.texture, nullptr);
  ASSERT_NE(r.coloredTexture, nullptr);
  ASSERT_EQ(r.coloredTexture->Width(), r.texture->Width());
  // The tagged span is drawn in its own colour apart from the rest, which stays white for the tint.
  auto inkOf = [](const Texture& t, auto&& predicate) {
    int count = 0;
    for (int y = 0; y < t.Height(); ++y)
      for (int x = 0; x < t.Width(); ++x)
        if (Color c = t.GetPixel(x, y); c.a > 0.9f && predicate(c)) ++count;
    return count;
  };
  auto isRed = [](Color c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; };
  auto isWhite = [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
  EXPECT_GT(inkOf(*r.coloredTexture, isRed), 0);
  EXPECT_EQ(inkOf(*r.coloredTexture, isWhite), 0);
  EXPECT_GT(inkOf(*r.texture, isWhite), 0);
  EXPECT_EQ(inkOf(*r.texture, isRed), 0);
  EXPECT_EQ(text->Render("plain", rich, {0, 0}).coloredTexture, nullptr);
  EXPECT_NEAR(text->PreferredWidth("<i>abc</i>", rich),
              text->PreferredWidth("abc",
                                   [] {
                                     TextSettings italic = Size(32);
                                     italic.style = FontStyle::Italic;
                                     return italic;
                                   }()),
              0.5f);
  // Off, the markup is text like any other.
  EXPECT_GT(text->PreferredWidth("<b>abc</b>", Size(32)), text->PreferredWidth("abc", Size(32)) * 2);
}

TEST_F(RenderTextTest, CacheReturnsTheSameTextureUntilTheRequestChanges) {
  TextEngine::Options options;
  options.cacheEntries = 2;
  TextEngine small(options);
  RenderedText a = small.Render("cached", Size(20), {100, 40});
  EXPECT_EQ(small.Render("cached", Size(20), {100, 40}).texture, a.texture);
  EXPECT_NE(small.Render("cached", Size(20), {120, 40}).texture, a.texture);
  small.Render("other", Size(20), {100, 40});
  EXPECT_EQ(small.CacheEntries(), 2u);
  EXPECT_NE(small.Render("cached", Size(20), {100, 40}).texture, a.texture);  // evicted, drawn again
}

TEST_F(RenderTextTest, MissingFontsAreLoggedAndFallBack) {
  TempDir onlyDejaVu("render-fonts");
  std::filesystem::path dejaVu;
  for (const auto& dir : FontLibrary::DefaultDirectories())
    if (std::filesystem::exists(std::filesystem::path(dir) / "DejaVuSans.ttf"))
      dejaVu = std::filesystem::path(dir) / "DejaVuSans.ttf";
  ASSERT_FALSE(dejaVu.empty()) << "fonts-dejavu-core is needed";
  std::filesystem::copy_file(dejaVu, onlyDejaVu / "DejaVuSans.ttf");
  {
    LogCapture log;
    TextEngine::Options options;
    options.fontDirectories = {onlyDejaVu.String()};
    TextEngine fallback(options);
    RenderedText r = fallback.Render("Hello", Size(20), {0, 0});
    EXPECT_NE(r.texture, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "NotoSans-Regular.ttf not found"));
    EXPECT_EQ(fallback.FontFor(U'H', Size(20)), "DejaVuSans.ttf");
  }
  {
    TempDir empty("render-nofonts");
    LogCapture log;
    TextEngine::Options options;
    options.fontDirectories = {empty.String()};
    TextEngine none(options);
    RenderedText r = none.Render("Hello", Size(20), {0, 0});
    EXPECT_EQ(r.texture, nullptr);
    EXPECT_EQ(none.Layout("Hello", Size(20), {0, 0}).size, Vector2(0, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no font file found"));
  }
}

// Faces read from the file's pages mapped at its first use: a file gone afterwards still gives
// every new size, the same as read from the disk.
TEST_F(RenderTextTest, AFontFileRemovedAfterItsFirstUseStillDrawsNewSizes) {
  std::filesystem::path dejaVu;
  for (const auto& dir : FontLibrary::DefaultDirectories())
    if (std::filesystem::exists(std::filesystem::path(dir) / "DejaVuSans.ttf"))
      dejaVu = std::filesystem::path(dir) / "DejaVuSans.ttf";
  ASSERT_FALSE(dejaVu.empty()) << "fonts-dejavu-core is needed";
  TempDir copy("render-fonts-gone");
  std::filesystem::copy_file(dejaVu, copy / "DejaVuSans.ttf");
  TextEngine::Options options;
  options.fontDirectories = {copy.String()};
  TextEngine mapped(options);
  ASSERT_NE(mapped.Render("Hello", Size(20), {0, 0}).texture, nullptr);
  std::filesystem::remove(copy / "DejaVuSans.ttf");
  options.fontDirectories = {dejaVu.parent_path().string()};
  TextEngine fromDisk(options);
  for (int size : {20, 31, 57}) {
    const RenderedText a = mapped.Render("Hello", Size(size), {0, 0});
    const RenderedText b = fromDisk.Render("Hello", Size(size), {0, 0});
    ASSERT_NE(a.texture, nullptr) << size;
    ASSERT_NE(b.texture, nullptr) << size;
    EXPECT_EQ(a.texture->Pixels(), b.texture->Pixels()) << size;
  }
}

TEST_F(RenderTextTest, HostileInputStaysSafe) {
  const std::string malformed = std::string("ok\xff\xfe") + "\xe4\xbd" + "\xf0\x9f\x98";  // bad and cut sequences
  EXPECT_NE(text->Render(malformed, Size(20), {0, 0}).texture, nullptr);
  EXPECT_EQ(text->Render("", Size(20), {100, 40}).texture, nullptr);
  EXPECT_EQ(text->Render("zero", Size(0), {100, 40}).texture, nullptr);
  // A word the length of the text limit, wrapped into a narrow box, and a text past the limit.
  const std::string longWord(20000, 'w');
  TextLayoutInfo wrapped = text->Layout(longWord, Size(12), {200, 0});
  EXPECT_GT(wrapped.lines.size(), 100u);
  EXPECT_EQ(wrapped.lines.back().endChar, 20000);
  {
    LogCapture log;
    text->Layout(std::string(30000, 'x'), Size(12), {0, 0});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cut to"));
  }
  TextSettings huge = Size(100000);
  EXPECT_LE(text->Render("W", huge, {0, 0}).texture->Height(), 1024);
  TextSettings rich = Size(20);
  rich.richText = true;
  for (const char* markup : {"<color=#8ff00>x</color>", "<size=99999999>x</size>", "</b></b><b>x", "<color=", "<<>>"})
    EXPECT_NO_FATAL_FAILURE(text->Render(markup, rich, {50, 20})) << markup;
}

}  // namespace
}  // namespace engine
