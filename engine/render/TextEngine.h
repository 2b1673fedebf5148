#pragma once
// Text layout and rasterisation for every language of the game.
//
// A text is split into paragraphs at line feeds; each paragraph into bidi levels (fribidi)
// and then into runs of one level, one script and one font, the font being the first of the
// fallback chain that has the character (FontLibrary). Lines break where the Unicode
// line-breaking rules allow (LineBreaks: spaces, ideographs, Thai words, Japanese phrases); a
// word wider than the box breaks between characters, which best fit avoids by a smaller size. Each line's runs are put into visual order, shaped by SDL_ttf with
// HarfBuzz in their own direction and script, and drawn left to right on a shared baseline.
//
// Units: sizes and boxes are local units (canvas units for widgets); glyphs are rasterised at
// `pixelsPerUnit` pixels per unit so text stays sharp on a scaled canvas. Rendered text is white
// coverage in the alpha channel, tinted by the caller when drawn, so the text's colour is no part
// of the cache key.
//
// Main thread only.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Texture;

struct TextSettings {
  enum class Direction {
    Auto,         // paragraph direction from its first strong character
    LeftToRight,  // paragraph forced left to right (bidi still reorders right-to-left runs inside)
    RightToLeft,  // paragraph forced right to left
    Visual,       // already in display order (prepared for a left-to-right renderer): no reordering
  };

  std::string font;  // "" (Noto Sans), a family name or a font file path
  int fontSize = 14;
  FontStyle style = FontStyle::Normal;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;  // where the block sits in its box
  bool wrap = true;                              // break lines at the box width; false lets them overflow
  bool truncate = false;                         // drop the lines that do not fit the box height
  bool bestFit = false;                          // the largest size in minSize..maxSize that fits the box
  int minSize = 10;
  int maxSize = 40;
  Direction direction = Direction::Auto;
  // Markup: <b>, <i>, <color=#rrggbb[aa]|name>, <size=n> and their closing tags; <material> and
  // <quad> are dropped. Coloured spans go to their own texture (see RenderedText).
  bool richText = false;
  std::string language;  // language code; picks CJK glyph forms and script preferences
  float pixelsPerUnit = 1;
};

struct TextLineInfo {
  int firstChar = 0;  // code point range in the text, line feeds not counted
  int endChar = 0;
  float width = 0;
  bool rightToLeft = false;  // the paragraph's direction
};

struct TextLayoutInfo {
  int fontSize = 0;  // after best fit
  // Widest line by the height of all lines, in units: one line is one line height tall, each
  // further line adds line height times line spacing.
  Vector2 size;
  std::vector<TextLineInfo> lines;
  bool fits = true;  // within the box on each bounded axis
};

struct RenderedText {
  std::shared_ptr<Texture> texture;  // white coverage, to be tinted by the text's colour; null when nothing is drawn
  // Spans inside colour tags, already in their colours: drawn over `texture` in the same rect,
  // tinted by alpha only. Null when the text has none.
  std::shared_ptr<Texture> coloredTexture;
  Rect rect;  // where the textures go in the box, units, origin at the box's bottom left
  int fontSize = 0;
  int lineCount = 0;
};

class TextEngine {
 public:
  struct Options {
    std::vector<std::string> fontDirectories = FontLibrary::DefaultDirectories();
    std::size_t cacheEntries = 256;
    std::size_t cacheBytes = std::size_t{64} << 20;
  };

  TextEngine();
  explicit TextEngine(Options options);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // The engine-wide instance, made on first use.
  static TextEngine& Default();
  // Makes the widgets measure text with Default(), or with `engine` (which must then outlive the
  // installation), instead of their estimate.
  static void InstallAsTextMeasurer();
  static void InstallAsTextMeasurer(TextEngine& engine);
  // The game language for CJK glyph forms and script preferences, used where settings name none.
  void SetDefaultLanguage(std::string language) { _defaultLanguage = std::move(language); }
  const std::string& DefaultLanguage() const { return _defaultLanguage; }

  // `box` in units; a box side of 0 or less means unbounded (no wrapping, no fitting on that axis).
  TextLayoutInfo Layout(std::string_view text, const TextSettings& settings, Vector2 box);
  // Width with no wrapping, and height when wrapped at `width` (the layout system's preferred sizes).
  float PreferredWidth(std::string_view text, const TextSettings& settings);
  float PreferredHeight(std::string_view text, const TextSettings& settings, float width);
  // Cached by text, settings and box.
  RenderedText Render(std::string_view text, const TextSettings& settings, Vector2 box);

  // The font that draws `c` under these settings ("" when none has it); for diagnostics and tests.
  std::string FontFor(char32_t c, const TextSettings& settings);
  FontLibrary& Fonts() { return *_fonts; }

  std::size_t CacheEntries() const { return _cache.size(); }
  void ClearCache();

 private:
  struct Impl;
  struct CacheEntry {
    std::string key;
    RenderedText text;
    std::size_t bytes = 0;
  };

  Options _options;
  std::unique_ptr<FontLibrary> _fonts;
  std::unique_ptr<Impl> _impl;  // measurement cache
  std::list<CacheEntry> _lru;   // most recent first
  std::unordered_map<std::string, std::list<CacheEntry>::iterator> _cache;
  std::size_t _cacheBytes = 0;
  std::string _defaultLanguage;
};

}  // namespace engine
