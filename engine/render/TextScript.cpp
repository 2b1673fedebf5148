/*
 * Sorts code points into scripts and classes, decides where a line may break, and converts text
 * between UTF-8 and UTF-32. ScriptOf looks a code point up in a constant range table and asks
 * IsMark whether it attaches to its neighbour instead. CanBreakBetween combines the mark,
 * whitespace and CJK tests with two punctuation lists, and the order of its tests settles which
 * rule wins. The functions keep no state between calls, so they can be called in any order.
 * Malformed input to the two converters comes out as U+FFFD and does not stop the conversion.
 */
#include "engine/render/TextScript.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace engine {
namespace {

// Both ends are inclusive, so a single code point is written with first equal to last. ScriptOf
// checks just one entry, the last one that starts at or before the code point, so a new range must
// go in at its sorted place and must not overlap another.
struct ScriptRange {
  char32_t first, last;
  TextScript script;
};

// Sorted, non-overlapping; gaps are Common. Blocks of the game's languages, coarse where
// the finer split would not change shaping.
constexpr ScriptRange kRanges[] = {
    {0x0041, 0x005A, TextScript::Latin},       {0x0061, 0x007A, TextScript::Latin},
    {0x00AA, 0x00AA, TextScript::Latin},       {0x00BA, 0x00BA, TextScript::Latin},
    {0x00C0, 0x00D6, TextScript::Latin},       {0x00D8, 0x00F6, TextScript::Latin},
    {0x00F8, 0x02AF, TextScript::Latin},       {0x0300, 0x036F, TextScript::Inherited},
    {0x0370, 0x03FF, TextScript::Greek},       {0x0400, 0x052F, TextScript::Cyrillic},
    {0x0530, 0x058F, TextScript::Armenian},    {0x0590, 0x05FF, TextScript::Hebrew},
    {0x0600, 0x06FF, TextScript::Arabic},      {0x0700, 0x074F, TextScript::Syriac},
    {0x0750, 0x077F, TextScript::Arabic},      {0x0780, 0x07BF, TextScript::Thaana},
    {0x08A0, 0x08FF, TextScript::Arabic},      {0x0900, 0x097F, TextScript::Devanagari},
    {0x0980, 0x09FF, TextScript::Bengali},     {0x0A00, 0x0A7F, TextScript::Gurmukhi},
    {0x0A80, 0x0AFF, TextScript::Gujarati},    {0x0B00, 0x0B7F, TextScript::Oriya},
    {0x0B80, 0x0BFF, TextScript::Tamil},       {0x0C00, 0x0C7F, TextScript::Telugu},
    {0x0C80, 0x0CFF, TextScript::Kannada},     {0x0D00, 0x0D7F, TextScript::Malayalam},
    {0x0D80, 0x0DFF, TextScript::Sinhala},     {0x0E00, 0x0E7F, TextScript::Thai},
    {0x0E80, 0x0EFF, TextScript::Lao},         {0x0F00, 0x0FFF, TextScript::Tibetan},
    {0x1000, 0x109F, TextScript::Myanmar},     {0x10A0, 0x10FF, TextScript::Georgian},
    {0x1100, 0x11FF, TextScript::Hangul},      {0x1200, 0x139F, TextScript::Ethiopic},
    {0x1780, 0x17FF, TextScript::Khmer},       {0x1800, 0x18AF, TextScript::Mongolian},
    {0x19E0, 0x19FF, TextScript::Khmer},       {0x1AB0, 0x1AFF, TextScript::Inherited},
    {0x1C80, 0x1C8F, TextScript::Cyrillic},    {0x1C90, 0x1CBF, TextScript::Georgian},
    {0x1DC0, 0x1DFF, TextScript::Inherited},   {0x1E00, 0x1EFF, TextScript::Latin},
    {0x1F00, 0x1FFF, TextScript::Greek},       {0x200C, 0x200D, TextScript::Inherited},
    {0x20D0, 0x20FF, TextScript::Inherited},   {0x2C60, 0x2C7F, TextScript::Latin},
    {0x2D00, 0x2D2F, TextScript::Georgian},    {0x2DE0, 0x2DFF, TextScript::Cyrillic},
    {0x2E80, 0x2FDF, TextScript::Han},         {0x3005, 0x3007, TextScript::Han},
    {0x3021, 0x3029, TextScript::Han},         {0x3041, 0x30FF, TextScript::Han},
    {0x3105, 0x312F, TextScript::Han},         {0x3131, 0x318E, TextScript::Hangul},
    {0x31A0, 0x31BF, TextScript::Han},         {0x31F0, 0x31FF, TextScript::Han},
    {0x3400, 0x4DBF, TextScript::Han},         {0x4E00, 0x9FFF, TextScript::Han},
    {0xA640, 0xA69F, TextScript::Cyrillic},    {0xA720, 0xA7FF, TextScript::Latin},
    {0xA960, 0xA97F, TextScript::Hangul},      {0xA9E0, 0xA9FF, TextScript::Myanmar},
    {0xAA60, 0xAA7F, TextScript::Myanmar},     {0xAB00, 0xAB2F, TextScript::Ethiopic},
    {0xAB30, 0xAB6F, TextScript::Latin},       {0xAC00, 0xD7FF, TextScript::Hangul},
    {0xF900, 0xFAFF, TextScript::Han},         {0xFB00, 0xFB06, TextScript::Latin},
    {0xFB13, 0xFB17, TextScript::Armenian},    {0xFB1D, 0xFB4F, TextScript::Hebrew},
    {0xFB50, 0xFDFF, TextScript::Arabic},      {0xFE00, 0xFE0F, TextScript::Inherited},
    {0xFE20, 0xFE2F, TextScript::Inherited},   {0xFE70, 0xFEFE, TextScript::Arabic},
    {0xFF21, 0xFF3A, TextScript::Latin},       {0xFF41, 0xFF5A, TextScript::Latin},
    {0xFF66, 0xFF9F, TextScript::Han},         {0xFFA0, 0xFFDC, TextScript::Hangul},
    {0x1E900, 0x1E95F, TextScript::Common},    {0x20000, 0x3134F, TextScript::Han},
    {0xE0100, 0xE01EF, TextScript::Inherited},
};

// Linear scan with both ends inclusive. Unlike kRanges, the list needs no particular order, and an
// empty list gives false.
bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
  for (auto [a, b] : ranges)
    if (c >= a && c <= b) return true;
  return false;
}

// Closing punctuation and small kana: a line never starts with them.
bool IsNoBreakBefore(char32_t c) {
  // ASCII punctuation is listed beside the full-width forms because it can directly follow an
  // ideograph or kana, and CanBreakBetween asks about such pairs too.
  static constexpr char32_t kChars[] = {
      U'、', U'。', U'，', U'．', U'：', U'；', U'？', U'！', U'）', U'」', U'』', U'】', U'〕', U'〉', U'》',
      U'ー', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ',
      U'ッ', U'ャ', U'ュ', U'ョ', U'・', U'…',  U')',  U']',  U'}',  U',',  U'.',  U'!',  U'?',  U':',  U';'};
  return std::find(std::begin(kChars), std::end(kChars), c) != std::end(kChars);
}

// Opening punctuation: a line never ends with them.
bool IsNoBreakAfter(char32_t c) {
  // The ASCII brackets matter when the character after them is CJK: "(" followed by an ideograph
  // stays on one line.
  static constexpr char32_t kChars[] = {U'（', U'「', U'『', U'【', U'〔', U'〈', U'《', U'(', U'[', U'{'};
  return std::find(std::begin(kChars), std::end(kChars), c) != std::end(kChars);
}

}  // namespace

// Binary search on the range starts: upper_bound finds the first range starting after c, and the
// one before it is the only range that can hold c. For U+00AB it finds the range at U+00BA and
// steps back to U+00AA, which ends before U+00AB, so the result is Common.
TextScript ScriptOf(char32_t c) {
  auto it = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                             [](char32_t value, const ScriptRange& r) { return value < r.first; });
  // Below the first range, as with digits and spaces, there is no earlier entry to step back to.
  // Past the last start the iterator is the end, and stepping back from that is valid.
  if (it == std::begin(kRanges)) return TextScript::Common;
  --it;
  if (c > it->last) return TextScript::Common;
  // Within the Arabic and Hebrew blocks, the points and vowel marks attach like any other mark.
  if (IsMark(c)) return TextScript::Inherited;
  return it->script;
}

// Gives the four-letter ISO 15924 tag as a string literal, which the caller must not free. Common
// and Inherited share one tag, and kana gets "Hani" because the range table files it under Han.
const char* ScriptTag(TextScript script) {
  switch (script) {
    case TextScript::Common:
    case TextScript::Inherited:
      return "Zyyy";
    case TextScript::Latin:
      return "Latn";
    case TextScript::Greek:
      return "Grek";
    case TextScript::Cyrillic:
      return "Cyrl";
    case TextScript::Armenian:
      return "Armn";
    case TextScript::Hebrew:
      return "Hebr";
    case TextScript::Arabic:
      return "Arab";
    case TextScript::Syriac:
      return "Syrc";
    case TextScript::Thaana:
      return "Thaa";
    case TextScript::Devanagari:
      return "Deva";
    case TextScript::Bengali:
      return "Beng";
    case TextScript::Gurmukhi:
      return "Guru";
    case TextScript::Gujarati:
      return "Gujr";
    case TextScript::Oriya:
      return "Orya";
    case TextScript::Tamil:
      return "Taml";
    case TextScript::Telugu:
      return "Telu";
    case TextScript::Kannada:
      return "Knda";
    case TextScript::Malayalam:
      return "Mlym";
    case TextScript::Sinhala:
      return "Sinh";
    case TextScript::Thai:
      return "Thai";
    case TextScript::Lao:
      return "Laoo";
    case TextScript::Tibetan:
      return "Tibt";
    case TextScript::Myanmar:
      return "Mymr";
    case TextScript::Georgian:
      return "Geor";
    case TextScript::Hangul:
      return "Hang";
    case TextScript::Ethiopic:
      return "Ethi";
    case TextScript::Khmer:
      return "Khmr";
    case TextScript::Mongolian:
      return "Mong";
    case TextScript::Han:
      return "Hani";
  }
  // Reached only by a value that has no case above.
  return "Zyyy";
}

// Judges the script alone. A Hebrew or Arabic vowel mark gets Inherited from ScriptOf and so gives
// false here, though its base letter gives true.
bool IsRightToLeftScript(TextScript script) {
  return script == TextScript::Arabic || script == TextScript::Hebrew || script == TextScript::Syriac ||
         script == TextScript::Thaana;
}

// Line feed and carriage return are not counted, while the ideographic space U+3000 is.
bool IsWhitespace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Tells whether c belongs to the character before it. The zero-width joiners U+200C and U+200D and
// the variation selectors count as marks, which keeps CanBreakBetween from splitting them off.
bool IsMark(char32_t c) {
  // No range below starts earlier than U+0300, so plain Latin text skips the scan.
  if (c < 0x0300) return false;
  if (InRanges(c, {{0x0300, 0x036F}, {0x0483, 0x0489},  {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
                   {0x05C4, 0x05C5}, {0x05C7, 0x05C7},  {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
                   {0x06D6, 0x06DC}, {0x06DF, 0x06E4},  {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31},
                   {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},  {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECD},
                   {0x102B, 0x103E}, {0x1056, 0x1059},  {0x17B4, 0x17D3}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                   {0x200C, 0x200D}, {0x20D0, 0x20FF},  {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F},
                   {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF}}))
    return true;
  // Indic blocks share one layout: signs at the start of each 128-point block, vowel signs and
  // the virama in the middle, and a few more after the nukta range.
  if (c >= 0x0900 && c <= 0x0DFF) {
    // Folds the blocks onto one another: U+09CD is 0xCD past U+0900, which leaves offset 0x4D, the
    // same as U+094D, and both are marks.
    unsigned offset = (c - 0x0900) % 0x80;
    // Offsets 0x3D and 0x50 are left out because they hold characters that stand alone, such as
    // U+093D and U+0950 in Devanagari.
    return offset <= 0x03 || (offset >= 0x3A && offset <= 0x4F && offset != 0x3D) ||
           (offset >= 0x51 && offset <= 0x57) || (offset >= 0x62 && offset <= 0x63) || offset == 0x3C;
  }
  return false;
}

// Hangul is absent, so Korean text breaks at spaces and not between syllables. Full-width Latin
// letters are included, although ScriptOf calls them Latin.
bool IsCjk(char32_t c) {
  return InRanges(c, {{0x2E80, 0x2FDF},
                      {0x3000, 0x30FF},
                      {0x3105, 0x312F},
                      {0x31A0, 0x31FF},
                      {0x3400, 0x4DBF},
                      {0x4E00, 0x9FFF},
                      {0xF900, 0xFAFF},
                      {0xFE30, 0xFE4F},
                      {0xFF01, 0xFF60},
                      {0xFF61, 0xFF9F},
                      {0x20000, 0x3134F}});
}

// The first test that applies decides. In "a  b" with two spaces, the pairs ending in a space give
// false and only the pair of space and "b" gives true, so spaces stay at the end of the line they
// follow. A mark is refused even after a space.
bool CanBreakBetween(char32_t before, char32_t after) {
  if (IsMark(after) || IsWhitespace(after)) return false;
  if (IsWhitespace(before)) return true;
  // One CJK side is enough, so an ideograph next to a Latin letter can be parted, while two Latin
  // letters cannot. The punctuation lists are reached only for such pairs.
  if (!IsCjk(before) && !IsCjk(after)) return false;
  return !IsNoBreakBefore(after) && !IsNoBreakAfter(before);
}

// Reads a lead byte for the length, then adds six bits per continuation byte: E4 B8 AD gives 4,
// then 0x138, then U+4E2D. A bad sequence yields one U+FFFD and skips a single byte, so decoding
// picks up again at the next valid character: E4 B8 41 becomes U+FFFD, U+FFFD, "A".
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is an upper bound and the string does
  // not grow again.
  out.reserve(text.size());
  // Plain char may be signed, and bytes from 0x80 up would then be negative and pass the ASCII
  // test.
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    char32_t c;
    std::size_t len;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      len = 4;
    } else {
      // A stray continuation byte, or F8 and above, which start no sequence.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        ok = false;
      } else {
        c = (c << 6) | (s[i + k] & 0x3F);
      }
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the sequence length and holds the smallest value that needs that many
    // bytes. C0 80 decodes to 0, below the 0x80 for two bytes, and is refused.
    if (ok && (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

// Reverses DecodeUtf8 for well-formed text. Malformed bytes do not come back, as each U+FFFD is
// written as the three bytes EF BF BD.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  // Only a lower bound, since a code point takes up to four bytes; the string grows when needed.
  out.reserve(text.size());
  for (char32_t c : text) {
    // Replaces the loop's own copy, so the input is untouched. It must come before the length is
    // chosen: it keeps c >> 18 at 4 or less, which fits the three free bits of a four-byte lead.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // The lead carries the top four bits and the others six each: U+4E2D splits into 4, 0x38 and
      // 0x2D, giving E4 B8 AD.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine
