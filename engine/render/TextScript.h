#pragma once
// Character facts the text engine needs and neither SDL_ttf nor fribidi gives: the writing
// system of a code point (HarfBuzz shapes by script, and SDL_ttf does not guess it), where a
// line may break, and which code points attach to the one before them.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class TextScript : uint8_t {
  Common,     // digits, punctuation, symbols, spaces: take the script of their neighbours
  Inherited,  // combining marks, joiners: take the script of the character before
  Latin,
  Greek,
  Cyrillic,
  Armenian,
  Hebrew,
  Arabic,
  Syriac,
  Thaana,
  Devanagari,
  Bengali,
  Gurmukhi,
  Gujarati,
  Oriya,
  Tamil,
  Telugu,
  Kannada,
  Malayalam,
  Sinhala,
  Thai,
  Lao,
  Tibetan,
  Myanmar,
  Georgian,
  Hangul,
  Ethiopic,
  Khmer,
  Mongolian,
  Han,  // also kana and bopomofo: one run shapes them alike
};

TextScript ScriptOf(char32_t c);
// The ISO 15924 tag HarfBuzz expects ("Latn", "Arab"...); "Zyyy" for Common and Inherited.
const char* ScriptTag(TextScript script);
bool IsRightToLeftScript(TextScript script);

bool IsWhitespace(char32_t c);
// A combining mark, joiner or variation selector: never separated from the character before.
bool IsMark(char32_t c);
// Ideographs, kana and CJK punctuation: lines may break between them without spaces.
bool IsCjk(char32_t c);
// May a line end between `before` and `after` (no space between them)?
bool CanBreakBetween(char32_t before, char32_t after);

// Invalid or truncated sequences decode to U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
