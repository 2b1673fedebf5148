/*
 * Turns UTF-8 text and its settings into measured lines or into textures of glyph coverage. Layout
 * and Render share one path: Prepare cleans the text, reads its markup and splits it into analysed
 * paragraphs, Fit chooses a size by running Build (which breaks the lines) once or several times,
 * and then Info reports the result or Draw rasterises it. Sharing that path is what makes measured
 * and drawn text agree for equal settings and box. A Context lives for a single call, while the
 * piece widths in Impl and the list of rendered images last from call to call until evicted or
 * cleared.
 */
#include "engine/render/TextEngine.h"

#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <tuple>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/render/LineBreaks.h"
#include "engine/render/TextScript.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {
namespace {

constexpr std::size_t kMaxChars = 20000;  // longer texts are cut, with a warning
// Also the ceiling for the number in a size tag, which is in units, not pixels.
constexpr int kMaxPixelSize = 512;
constexpr int kMaxTextureSide = 8192;
// Passing either this count or the key bytes below empties the whole width cache; single entries
// are not evicted.
constexpr std::size_t kMaxMeasureEntries = 20000;
constexpr std::size_t kMaxMeasureBytes = std::size_t{8} << 20;
constexpr uint32_t kWhite = 0xFFFFFFFFu;  // RGBA8, red in the high byte

using FaceRef = FontLibrary::FaceRef;

// What markup gives one character.
struct CharStyle {
  // Already merged with the text's own style by Combine, so this value alone selects the font
  // chain.
  uint8_t weight = 0;    // FontStyle
  bool colored = false;  // inside a colour tag: drawn in `color`, not in the text's colour
  uint32_t color = kWhite;
  int size = 0;  // units; 0 is the text's size
  // PiecesOf splits a run wherever two styles differ, so a field added here also becomes a reason
  // to split.
  bool operator==(const CharStyle&) const = default;
};

// One line-feed-separated stretch of the text. text, styles, levels, scripts and fonts run in
// parallel, one entry per code point, in the order of the string; only Draw reorders anything, and
// then line by line.
struct Paragraph {
  std::u32string text;
  std::vector<CharStyle> styles;
  int offset = 0;  // index of its first code point in the whole text, line feeds not counted
  // Bidi embedding levels: even reads left to right, odd right to left. They stay 0 for text in
  // Visual direction.
  std::vector<int8_t> levels;
  std::vector<TextScript> scripts;  // neutrals and marks resolved to their neighbours' script
  std::vector<int> fonts;           // index into the chain of the character's weight; -1: no font
  bool rtl = false;
  // Right-to-left text already in display order: its logical start is at the right end, so its
  // lines are filled from the end of the string.
  bool visualRtl = false;
  // breaks[k]: a line may end before code point k (Unicode line breaking); empty: the engine's
  // own rule (text in display order, or no segmentation).
  std::vector<uint8_t> breaks;
  // k must lie in 1..size-1, because the fallback rule reads the code point before k. The line
  // breakers test for the ends of the text before they call it.
  bool BreaksBefore(int k) const {
    if (!breaks.empty()) return breaks[static_cast<std::size_t>(k)] != 0;
    return CanBreakBetween(text[static_cast<std::size_t>(k - 1)], text[static_cast<std::size_t>(k)]);
  }
};

// A maximal range of one level, script, style and font: what SDL_ttf shapes in one call.
struct Piece {
  // Half-open range of code points within the paragraph.
  int start = 0, end = 0;
  int level = 0;
  TextScript script = TextScript::Common;
  CharStyle style;
  int font = -1;
};

struct Line {
  int paragraph = 0;
  // The characters dropped at a break belong to no line, so one line's end and the next line's
  // start need not touch.
  int start = 0, end = 0;  // paragraph-relative, trailing spaces dropped
  int width = 0;           // pixels
};

// The outcome of laying the text out at one size. A lineHeight of 0 means no font could be opened;
// Info and Draw test for it.
struct Built {
  bool cutWord = false;  // some word wider than the box was cut between characters
  int size = 0;  // units
  int px = 0;    // pixels
  int ascent = 0, lineHeight = 0, step = 0;
  std::vector<Line> lines;
  int width = 0, height = 0;  // pixels, all lines
  int keptLines = 0;          // after truncation
  // The first line takes its full height and each further one adds a step: with lineHeight 20 and
  // step 24, three lines take 20 + 2 * 24 = 68 pixels.
  int BlockHeight(int lines) const { return lines == 0 ? 0 : lineHeight + (lines - 1) * step; }
};

// Surfaces come from SDL's allocator and must go back through SDL_FreeSurface, not delete.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Zero, negative, infinite and NaN densities count as 1, so later divisions by the result stay
// finite.
float Ppu(const TextSettings& s) {
  return s.pixelsPerUnit > 0 && std::isfinite(s.pixelsPerUnit) ? s.pixelsPerUnit : 1.0f;
}

// Units to whole pixels: 24 units at a density of 1.5 give 36. The lower bound of 1 keeps tiny or
// zero sizes openable as a font.
int PixelSize(int size, float ppu) {
  return std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * ppu)), 1, kMaxPixelSize);
}

// Tags can only add to the base style: inside a bold text, closing a bold tag leaves it bold.
FontStyle Combine(FontStyle base, bool bold, bool italic) {
  bold = bold || base == FontStyle::Bold || base == FontStyle::BoldAndItalic;
  italic = italic || base == FontStyle::Italic || base == FontStyle::BoldAndItalic;
  return bold && italic ? FontStyle::BoldAndItalic
         : bold         ? FontStyle::Bold
         : italic       ? FontStyle::Italic
                        : FontStyle::Normal;
}

int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

// Writes `out` only on success; ParseMarkup relies on this to keep the colour in force when a
// value is unreadable.
bool ParseColor(std::u32string_view v, uint32_t& out) {
  if (!v.empty() && (v.front() == U'"' || v.front() == U'\'')) v.remove_prefix(1);
  if (!v.empty() && (v.back() == U'"' || v.back() == U'\'')) v.remove_suffix(1);
  if (!v.empty() && v.front() == U'#') {
    v.remove_prefix(1);
    if (v.size() != 3 && v.size() != 4 && v.size() != 6 && v.size() != 8) return false;
    // #rgb and #rgba double each digit.
    const bool shortForm = v.size() <= 4;
    // Short digits are multiplied by 17, which doubles them: #f80 becomes 255, 136, 0, that is
    // 0xFF8800, and the missing alpha is then appended as FF to give 0xFF8800FF.
    uint32_t value = 0;
    for (char32_t c : v) {
      int d = HexDigit(c);
      if (d < 0) return false;
      value = shortForm ? (value << 8 | static_cast<uint32_t>(d) * 17) : (value << 4 | static_cast<uint32_t>(d));
    }
    out = v.size() == 3 || v.size() == 6 ? (value << 8 | 0xFF) : value;
    return true;
  }
  std::string name;
  // Lower-casing makes "Red" and "RED" match the table, and the mask keeps the argument within
  // what tolower accepts.
  for (char32_t c : v) name.push_back(static_cast<char>(std::tolower(static_cast<int>(c & 0x7F))));
  static const std::pair<const char*, uint32_t> kNames[] = {
      {"black", 0x000000FF}, {"white", 0xFFFFFFFF},    {"red", 0xFF0000FF},      {"green", 0x008000FF},
      {"lime", 0x00FF00FF},  {"blue", 0x0000FFFF},     {"yellow", 0xFFFF00FF},   {"cyan", 0x00FFFFFF},
      {"aqua", 0x00FFFFFF},  {"magenta", 0xFF00FFFF},  {"fuchsia", 0xFF00FFFF},  {"grey", 0x808080FF},
      {"gray", 0x808080FF},  {"orange", 0xFFA500FF},   {"purple", 0x800080FF},   {"brown", 0xA52A2AFF},
      {"navy", 0x000080FF},  {"teal", 0x008080FF},     {"silver", 0xC0C0C0FF},   {"maroon", 0x800000FF},
      {"olive", 0x808000FF}, {"darkblue", 0x0000A0FF}, {"lightblue", 0xADD8E6FF}};
  for (const auto& [n, c] : kNames) {
    if (name == n) {
      out = c;
      return true;
    }
  }
  return false;
}

// Tags are read on code points, so a '<' inside a multibyte character never starts one.
void ParseMarkup(const std::u32string& in, bool richText, FontStyle base, std::u32string& text,
                 std::vector<CharStyle>& styles) {
  // text and styles are always pushed to together, so they keep equal lengths. Recognised tags
  // leave nothing behind in either.
  text.clear();
  styles.clear();
  text.reserve(in.size());
  styles.reserve(in.size());
  // Counters rather than flags, so nested tags work: after two opening bold tags and one closing
  // tag the text is still bold. Surplus closing tags stop at 0.
  int bold = 0, italic = 0;
  std::vector<std::pair<bool, uint32_t>> colors;  // coloured?, colour
  std::vector<int> sizes;
  auto current = [&] {
    CharStyle s;
    s.weight = static_cast<uint8_t>(Combine(base, bold > 0, italic > 0));
    if (!colors.empty()) std::tie(s.colored, s.color) = colors.back();
    s.size = sizes.empty() ? 0 : sizes.back();
    return s;
  };
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (richText && in[i] == U'<') {
      std::size_t close = in.find(U'>', i + 1);
      // A '<' whose '>' is missing or more than 128 code points away is ordinary text.
      if (close != std::u32string::npos && close - i <= 128) {
        std::u32string_view inner(in.data() + i + 1, close - i - 1);
        const bool closing = !inner.empty() && inner.front() == U'/';
        if (closing) inner.remove_prefix(1);
        std::size_t eq = inner.find(U'=');
        std::u32string_view name = inner.substr(0, eq);
        std::u32string_view value = eq == std::u32string_view::npos ? std::u32string_view{} : inner.substr(eq + 1);
        bool known = true;
        if (name == U"b") {
          bold = std::max(0, bold + (closing ? -1 : 1));
        } else if (name == U"i") {
          italic = std::max(0, italic + (closing ? -1 : 1));
        } else if (name == U"color") {
          if (closing) {
            if (!colors.empty()) colors.pop_back();
          } else {
            // A colour it cannot read keeps the one in force.
            auto entry = colors.empty() ? std::make_pair(false, kWhite) : colors.back();
            if (ParseColor(value, entry.second)) entry.first = true;
            // Pushed even if the value was unreadable, so that the closing tag pops this entry and
            // not the colour around it.
            colors.push_back(entry);
          }
        } else if (name == U"size") {
          if (closing) {
            if (!sizes.empty()) sizes.pop_back();
          } else {
            // Reads leading digits only, so "24px" gives 24. Capping at every digit keeps v * 10
            // from overflowing however long the number is.
            int v = 0;
            for (char32_t c : value) {
              if (c < U'0' || c > U'9') break;
              v = std::min(v * 10 + static_cast<int>(c - U'0'), kMaxPixelSize);
            }
            // With no usable number the size in force is pushed again, which keeps opening and
            // closing tags paired.
            sizes.push_back(v > 0 ? v : (sizes.empty() ? 0 : sizes.back()));
          }
        } else if (name != U"material" && name.substr(0, 4) != U"quad") {
          // Unknown tags stay visible as typed, so "a < b > c" survives. material and names
          // starting with quad count as known: they are removed and change nothing.
          known = false;
        }
        if (known) {
          // The loop's own increment then steps past the '>'.
          i = close;
          continue;
        }
      }
    }
    text.push_back(in[i]);
    styles.push_back(current());
  }
}

// Cuts [a, b) into pieces by extending each one while level, script, style and font all stay the
// same. Pieces come out in string order, and an empty range gives none.
std::vector<Piece> PiecesOf(const Paragraph& p, int a, int b) {
  std::vector<Piece> pieces;
  for (int i = a; i < b;) {
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    Piece piece{i, i + 1, p.levels[at(i)], p.scripts[at(i)], p.styles[at(i)], p.fonts[at(i)]};
    int j = i + 1;
    while (j < b && p.levels[at(j)] == piece.level && p.scripts[at(j)] == piece.script &&
           p.styles[at(j)] == piece.style && p.fonts[at(j)] == piece.font)
      ++j;
    piece.end = j;
    pieces.push_back(piece);
    i = j;
  }
  return pieces;
}

// Rule L2: from the highest level down to the lowest odd one, reverse every run at that level or above.
void ToVisualOrder(std::vector<Piece>& pieces) {
  // Pieces A B C D E at levels 0 1 2 1 0: level 2 reverses C alone, level 1 reverses B C D, giving
  // A D C B E. Only whole pieces move; the letters inside an odd-level piece are turned round by
  // shaping it right to left. With no odd level, lowestOdd stays 127 and nothing is reversed.
  int highest = 0, lowestOdd = 127;
  for (const Piece& p : pieces) {
    highest = std::max(highest, p.level);
    if (p.level % 2 == 1) lowestOdd = std::min(lowestOdd, p.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < pieces.size();) {
      if (pieces[i].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < pieces.size() && pieces[j].level >= level) ++j;
      std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

}  // namespace

struct TextEngine::Impl {
  // Pixel width of each shaped run measured so far, shared by all layouts of this engine.
  // PieceWidth builds the key.
  std::unordered_map<std::string, int> widths;
  // Sum of the key lengths in widths; whoever clears the map must reset this too.
  std::size_t widthKeyBytes = 0;

  // What one layout works with.
  struct Context {
    // fonts and settings are held by reference and must outlive the Context, which is why one is
    // made on the stack of each Layout or Render call.
    FontLibrary& fonts;
    const TextSettings& settings;
    std::string language;
    Impl& impl;
    // One slot per weight, filled on first use. The pointers rely on the library keeping a
    // returned chain in place for the length of the layout.
    std::array<const std::vector<FaceRef>*, 4> chains{};
    std::vector<Paragraph> paragraphs;

    const std::vector<FaceRef>& Chain(uint8_t weight) {
      auto& chain = chains[weight & 3];
      if (!chain) chain = &fonts.Chain(settings.font, static_cast<FontStyle>(weight & 3), language);
      return *chain;
    }

    const char* ShapingScript(const Piece& piece) const { return ScriptTag(piece.script); }

    // A right-to-left run of text already in display order. It is shaped as the logical run it
    // came from (reversed, brackets mirrored back) in its own direction, so letters still join
    // and the shaper's output is the display order that was given.
    bool VisualRightToLeft(const Piece& piece) const {
      return settings.direction == TextSettings::Direction::Visual && IsRightToLeftScript(piece.script);
    }
    // Levels stay 0 in Visual direction, so for any one text only one of the two tests can hold.
    bool ShapedRightToLeft(const Piece& piece) const { return piece.level % 2 == 1 || VisualRightToLeft(piece); }

    std::string ShapingText(std::u32string_view run, const Piece& piece) const {
      if (!VisualRightToLeft(piece)) return EncodeUtf8(run);
      // A display-order run "(XY" becomes "YX)": the reversal restores reading order and the
      // mirroring restores the bracket that was meant.
      std::u32string logical(run.rbegin(), run.rend());
      for (char32_t& c : logical) {
        FriBidiChar mirrored = 0;
        if (fribidi_get_mirror_char(static_cast<FriBidiChar>(c), &mirrored)) c = static_cast<char32_t>(mirrored);
      }
      return EncodeUtf8(logical);
    }

    // A size tag replaces the layout's pixel size instead of scaling it, so best fit does not
    // shrink tagged runs.
    int PiecePixels(const Piece& piece, int px) const {
      return piece.style.size > 0 ? PixelSize(piece.style.size, Ppu(settings)) : px;
    }

    // Direction and script are state kept on the TTF_Font, so they are set on every opening,
    // before the font measures or renders this piece. Returns null when the piece has no font or
    // the face does not open.
    TTF_Font* OpenFor(const Piece& piece, int px) {
      const auto& chain = Chain(piece.style.weight);
      if (piece.font < 0 || piece.font >= static_cast<int>(chain.size())) return nullptr;
      TTF_Font* font = fonts.Open(chain[static_cast<std::size_t>(piece.font)], PiecePixels(piece, px));
      if (font) {
        TTF_SetFontDirection(font, ShapedRightToLeft(piece) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font, ShapingScript(piece));
      }
      return font;
    }

    // Width of one piece in pixels, from the cache when possible. Line breaking asks for the same
    // runs again and again, above all while best fit tries sizes, and this spares shaping them
    // each time.
    int PieceWidth(const Paragraph& p, const Piece& piece, int px) {
      if (piece.font < 0 || piece.end <= piece.start) return 0;
      std::string utf8 = ShapingText(std::u32string_view(p.text).substr(static_cast<std::size_t>(piece.start),
                                                                         static_cast<std::size_t>(piece.end - piece.start)),
                                     piece);
      const FaceRef ref = Chain(piece.style.weight)[static_cast<std::size_t>(piece.font)];
      // The key must name everything that can change the shaped width: face, synthetic style,
      // pixel size, direction, script and the text itself. Colour is left out because it changes
      // no width. The text goes last, so a '/' in it cannot be confused with a separator.
      std::string key = fmt::format("{}/{}/{}/{}/{}/", ref.face, ref.syntheticStyle, PiecePixels(piece, px),
                                    ShapedRightToLeft(piece) ? 1 : 0, ShapingScript(piece));
      key += utf8;
      auto it = impl.widths.find(key);
      if (it != impl.widths.end()) return it->second;
      int w = 0, h = 0;
      if (TTF_Font* font = OpenFor(piece, px)) {
        // A run that cannot be measured counts as 0 wide, and that 0 is cached like any other
        // width.
        if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) w = 0;
      }
      if (impl.widths.size() >= kMaxMeasureEntries || impl.widthKeyBytes > kMaxMeasureBytes) {
        impl.widths.clear();
        impl.widthKeyBytes = 0;
      }
      // The length has to be read before the key is moved into the map.
      impl.widthKeyBytes += key.size();
      impl.widths.emplace(std::move(key), w);
      return w;
    }

    // Adds up the same piece widths by which Draw later moves its pen, so a line ends where its
    // measured width says it does.
    int RangeWidth(const Paragraph& p, int a, int b, int px) {
      int total = 0;
      for (const Piece& piece : PiecesOf(p, a, b)) total += PieceWidth(p, piece, px);
      return total;
    }
  };

  // Normalises the input so that a line feed is the only paragraph separator and other control
  // characters are gone: "a\r\nb\rc\td" becomes "a\nb\nc d". Offsets reported by Info count code
  // points of this cleaned text with its tags removed.
  static std::u32string Clean(std::string_view text) {
    std::u32string cps = DecodeUtf8(text);
    // The cut comes before markup is read, so tags count towards the limit as well.
    if (cps.size() > kMaxChars) {
      Log::Warning(fmt::format("TextEngine: text of {} characters cut to {}", cps.size(), kMaxChars));
      cps.resize(kMaxChars);
    }
    std::u32string out;
    out.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
      char32_t c = cps[i];
      if (c == U'\r') {
        // The carriage return of a CR LF pair is dropped; the line feed that follows ends the
        // paragraph.
        if (i + 1 < cps.size() && cps[i + 1] == U'\n') continue;
        c = U'\n';
      }
      if (c == 0x2029) c = U'\n';
      if (c == U'\t') c = U' ';
      if ((c < 0x20 && c != U'\n') || (c >= 0x7F && c < 0xA0)) continue;
      out.push_back(c);
    }
    return out;
  }

  // Picks an index into the chain, preferring the font of the character before so that runs stay
  // long. A digit after a letter drawn in the second font stays there if that font has it, even if
  // the first has it too. Returns -1 only for an empty chain.
  static int ChooseFont(Context& ctx, const std::vector<FaceRef>& chain, char32_t c, TextScript own, int previous,
                        TextScript previousScript) {
    if (chain.empty()) return -1;
    const bool attaches = own == TextScript::Common || own == TextScript::Inherited || own == previousScript;
    if (previous >= 0 && attaches) {
      // A combining mark takes its base's font even if that font lacks it, since the two can only
      // be shaped together within one piece.
      if (own == TextScript::Inherited || ctx.fonts.Covers(chain[static_cast<std::size_t>(previous)], c))
        return previous;
    }
    for (std::size_t i = 0; i < chain.size(); ++i)
      if (ctx.fonts.Covers(chain[i], c)) return static_cast<int>(i);
    // Nobody has it: the neighbour's font draws its missing-glyph box and the run stays whole.
    return previous >= 0 ? previous : 0;
  }

  // Fills in levels, scripts, fonts and the two direction flags. It reads styles to choose fonts,
  // so Prepare must have set them first.
  static void Analyse(Context& ctx, Paragraph& p) {
    const std::size_t n = p.text.size();
    p.levels.assign(n, 0);
    p.scripts.assign(n, TextScript::Common);
    p.fonts.assign(n, -1);
    const auto direction = ctx.settings.direction;
    // Text in Visual direction is in display order already; running the bidi algorithm over it
    // would reorder it a second time.
    if (n > 0 && direction != TextSettings::Direction::Visual) {
      static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
      const auto* str = reinterpret_cast<const FriBidiChar*>(p.text.data());
      const auto len = static_cast<FriBidiStrIndex>(n);
      std::vector<FriBidiCharType> types(n);
      std::vector<FriBidiBracketType> brackets(n);
      std::vector<FriBidiLevel> levels(n, 0);
      fribidi_get_bidi_types(str, len, types.data());
      fribidi_get_bracket_types(str, len, types.data(), brackets.data());
      // With the ON type the library works out the paragraph's direction from the text and writes
      // it back into base, which is why p.rtl is read after the call.
      FriBidiParType base = direction == TextSettings::Direction::RightToLeft   ? FRIBIDI_PAR_RTL
                            : direction == TextSettings::Direction::LeftToRight ? FRIBIDI_PAR_LTR
                                                                                : FRIBIDI_PAR_ON;
      if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
        Log::Warning("TextEngine: bidi analysis failed; the paragraph is laid out left to right");
        std::fill(levels.begin(), levels.end(), 0);
        base = FRIBIDI_PAR_LTR;
      }
      p.rtl = base == FRIBIDI_PAR_RTL;
      // The clamp keeps every level within the range of int8_t.
      for (std::size_t i = 0; i < n; ++i) p.levels[i] = static_cast<int8_t>(std::clamp<int>(levels[i], 0, 125));
    } else if (direction == TextSettings::Direction::RightToLeft) {
      // Reached only by an empty paragraph, so that its blank line still reports the requested
      // direction.
      p.rtl = true;
    }

    // Marks and neutrals take the script of the text before them, or after them at the start.
    std::vector<TextScript> own(n);
    TextScript last = TextScript::Common;
    for (std::size_t i = 0; i < n; ++i) {
      own[i] = ScriptOf(p.text[i]);
      // A single right-to-left letter is enough to have the whole paragraph filled from its end.
      if (direction == TextSettings::Direction::Visual && IsRightToLeftScript(own[i])) p.visualRtl = true;
      if (own[i] != TextScript::Common && own[i] != TextScript::Inherited) last = own[i];
      p.scripts[i] = last;
    }
    // Only characters ahead of the first real script are still Common here. In "1. ab" this pass
    // gives the digit, the dot and the space the script of "a". Text without any real script stays
    // Common.
    TextScript next = TextScript::Common;
    for (std::size_t i = n; i-- > 0;) {
      if (own[i] != TextScript::Common && own[i] != TextScript::Inherited) next = own[i];
      if (p.scripts[i] == TextScript::Common) p.scripts[i] = next;
    }

    int previous = -1;
    uint8_t previousWeight = 0;
    TextScript previousScript = TextScript::Common;
    for (std::size_t i = 0; i < n; ++i) {
      const uint8_t weight = p.styles[i].weight;
      // A font index means something only within the chain of its own weight, so it cannot carry
      // over to another.
      if (weight != previousWeight) previous = -1;
      // Receives the character's own script, not the resolved one, so that neutrals are still
      // recognised as such.
      p.fonts[i] = ChooseFont(ctx, ctx.Chain(weight), p.text[i], own[i], previous, previousScript);
      previous = p.fonts[i];
      previousWeight = weight;
      // Neutrals leave this alone: in "ab, cd" the "c" still matches the script of "b" and can
      // stay in its font.
      if (own[i] != TextScript::Common && own[i] != TextScript::Inherited) previousScript = own[i];
    }
  }

  // Produces one paragraph more than there are line feeds, so even an empty text has one, and a
  // trailing line feed adds an empty last one.
  static void Prepare(Context& ctx, std::string_view source) {
    std::u32string all, cleaned = Clean(source);
    std::vector<CharStyle> styles;
    // Markup is read before the split, so a tag left open carries on into the following
    // paragraphs.
    ParseMarkup(cleaned, ctx.settings.richText, ctx.settings.style, all, styles);
    std::size_t start = 0;
    int offset = 0;
    while (true) {
      std::size_t end = all.find(U'\n', start);
      std::size_t count = end == std::u32string::npos ? all.size() - start : end - start;
      Paragraph p;
      p.text = all.substr(start, count);
      p.styles.assign(styles.begin() + static_cast<std::ptrdiff_t>(start),
                      styles.begin() + static_cast<std::ptrdiff_t>(start + count));
      p.offset = offset;
      // Line feeds are not counted: for "ab\ncd" the second paragraph starts at offset 2.
      offset += static_cast<int>(count);
      Analyse(ctx, p);
      // Break positions matter only when lines wrap. Paragraphs filled from the end use the
      // engine's own rule instead, because the segmentation expects reading order.
      if (ctx.settings.wrap && !p.visualRtl && p.text.size() > 1) p.breaks = LineBreaks(p.text, ctx.language);
      ctx.paragraphs.push_back(std::move(p));
      if (end == std::u32string::npos) break;
      start = end + 1;
    }
  }

  static int TrimEnd(const Paragraph& p, int a, int b) {
    while (b > a && IsWhitespace(p.text[static_cast<std::size_t>(b - 1)])) --b;
    return b;
  }

  static int TrimStart(const Paragraph& p, int a, int b) {
    while (a < b && IsWhitespace(p.text[static_cast<std::size_t>(a)])) ++a;
    return a;
  }

  // The greedy fill of BreakParagraph mirrored: each line takes as much of what is left at the end of
  // the string as fits, and the lines come out in reading order (the end of the string first).
  static void BreakFromTheEnd(Context& ctx, int index, int px, int maxWidth, int cap, std::vector<Line>& lines,
                              bool& cutWord) {
    const Paragraph& p = ctx.paragraphs[static_cast<std::size_t>(index)];
    const auto at = [&p](int k) { return p.text[static_cast<std::size_t>(k)]; };
    // Spaces at the end of the string are dropped first; a paragraph of nothing but spaces still
    // takes one empty line.
    int e = TrimEnd(p, 0, static_cast<int>(p.text.size()));
    if (e == 0) {
      lines.push_back({index, 0, 0, 0});
      return;
    }
    while (e > 0) {
      int best = -1, bestStart = e, bestWidth = 0;
      int firstBreak = -1;
      for (int s = e - 1; s >= 0; --s) {
        if (e - s > cap && !IsWhitespace(at(s))) break;
        // The start of the string is always an allowed line start, so it is never put to
        // BreaksBefore.
        if (s > 0 && !p.BreaksBefore(s)) continue;
        if (firstBreak < 0) firstBreak = s;
        const int trimmed = TrimStart(p, s, e);
        if (e - trimmed > cap) break;
        const int w = ctx.RangeWidth(p, trimmed, e, px);
        if (w > maxWidth && trimmed < e) break;
        best = s;
        bestStart = trimmed;
        bestWidth = w;
      }
      if (best < 0) {
        // The last word alone is too wide: cut it between characters, a mark kept with the one before it.
        cutWord = true;
        // The cut must not go past the start of this word, nor further than cap characters from
        // the end.
        const int limit = std::max(firstBreak > 0 ? firstBreak : 0, e - cap);
        auto previousBoundary = [&](int from) {
          int k = from - 1;
          while (k > limit && IsMark(at(k))) --k;
          return k;
        };
        // At least one character and its marks is taken even if wider than the box; otherwise e
        // would not move and the loop would not finish.
        int k = previousBoundary(e);
        best = k;
        bestWidth = ctx.RangeWidth(p, k, e, px);
        while (k > limit) {
          const int next = previousBoundary(k);
          const int w = ctx.RangeWidth(p, next, e, px);
          if (w > maxWidth) break;
          best = k = next;
          bestWidth = w;
        }
        bestStart = best;
      }
      lines.push_back({index, bestStart, e, bestWidth});
      // Also drops the spaces left of the cut, so the next line does not end in them.
      e = TrimEnd(p, 0, best);
    }
  }

  // Fills lines greedily and appends at least one per paragraph. With 10-pixel characters and
  // maxWidth 70, "aaa bb cc" keeps "aaa bb" (60), since all of it would need 90; the line is 0..6
  // and the next starts at 7.
  static void BreakParagraph(Context& ctx, int index, int px, int maxWidth, std::vector<Line>& lines, bool& cutWord) {
    const Paragraph& p = ctx.paragraphs[static_cast<std::size_t>(index)];
    const int n = static_cast<int>(p.text.size());
    const auto at = [&p](int k) { return p.text[static_cast<std::size_t>(k)]; };
    if (n == 0) {
      lines.push_back({index, 0, 0, 0});
      return;
    }
    // No width limit: the paragraph becomes a single line.
    if (maxWidth <= 0) {
      int end = TrimEnd(p, 0, n);
      lines.push_back({index, 0, end, ctx.RangeWidth(p, 0, end, px)});
      return;
    }
    // No glyph a line may hold is narrower than a fifth of the size, marks aside: ranges longer than
    // this need no measuring to know they overflow, which keeps a huge word from being shaped whole per line.
    const int cap =
        static_cast<int>(4.0f * static_cast<float>(maxWidth) / std::max(1.0f, 0.2f * static_cast<float>(px))) + 16;
    if (p.visualRtl) {
      BreakFromTheEnd(ctx, index, px, maxWidth, cap, lines, cutWord);
      return;
    }
    int s = 0;
    while (s < n) {
      int best = -1, bestEnd = s, bestWidth = 0;
      int firstBreak = -1;
      for (int e = s + 1; e <= n; ++e) {
        // With maxWidth 300 and px 20, cap is 4 * 300 / 4 + 16 = 316 characters. Spaces may run on
        // beyond it because they are trimmed before measuring.
        if (e - s > cap && !IsWhitespace(at(e - 1))) break;
        if (e < n && !p.BreaksBefore(e)) continue;
        if (firstBreak < 0) firstBreak = e;
        int trimmed = TrimEnd(p, s, e);
        if (trimmed - s > cap) break;
        // The range is measured whole from s rather than by adding up words, because shaping can
        // make a run's width differ from the sum of its parts.
        int w = ctx.RangeWidth(p, s, trimmed, px);
        if (w > maxWidth && trimmed > s) break;
        best = e;
        bestEnd = trimmed;
        bestWidth = w;
      }
      if (best < 0) {
        // The first word alone is too wide: cut it between characters, never before a mark.
        cutWord = true;
        // The cut stays inside the first word; when no break was found, the end of the paragraph
        // is the bound.
        const int limit = std::min(firstBreak > 0 ? firstBreak : n, s + cap);
        auto nextBoundary = [&](int from) {
          int e = from + 1;
          while (e < limit && IsMark(at(e))) ++e;
          return e;
        };
        // One character with its marks is accepted whatever its width, so every line makes
        // progress. Such a line can be wider than maxWidth.
        int e = nextBoundary(s);
        best = e;
        bestWidth = ctx.RangeWidth(p, s, e, px);
        while (e < limit) {
          int next = nextBoundary(e);
          int w = ctx.RangeWidth(p, s, next, px);
          if (w > maxWidth) break;
          best = e = next;
          bestWidth = w;
        }
        bestEnd = best;
      }
      lines.push_back({index, s, bestEnd, bestWidth});
      // Continues from the break, not from the trimmed end, so the spaces between do not open the
      // next line.
      s = best;
    }
  }

  // Lays out all paragraphs at one size, without drawing. A box side of 0 or less sets no limit.
  // If no font opens, the result has a lineHeight of 0 and no lines.
  static Built Build(Context& ctx, int size, Vector2 boxPx) {
    Built b;
    b.size = size;
    b.px = PixelSize(size, Ppu(ctx.settings));
    const auto& chain = ctx.Chain(static_cast<uint8_t>(ctx.settings.style));
    if (chain.empty()) return b;
    TTF_Font* primary = ctx.fonts.Open(chain.front(), b.px);
    if (!primary) return b;
    // Line metrics come from the first font of the text's own style at the layout size; fallback
    // fonts and size tags do not make a line taller.
    b.ascent = TTF_FontAscent(primary);
    b.lineHeight = TTF_FontLineSkip(primary);
    const float spacing =
        std::isfinite(ctx.settings.lineSpacing) ? std::clamp(ctx.settings.lineSpacing, 0.0f, 10.0f) : 1.0f;
    // Spacing scales the distance between lines, not the height of the first: 20 pixels at 1.2
    // give a step of 24.
    b.step = static_cast<int>(std::lround(static_cast<float>(b.lineHeight) * spacing));
    // Rounds to the nearest pixel, in keeping with the half-pixel tolerance in Fits: a box of 99.6
    // allows 100, and a line that wide still counts as fitting.
    const int maxWidth = ctx.settings.wrap && boxPx.x > 0 ? static_cast<int>(std::floor(boxPx.x + 0.5f)) : 0;
    for (int i = 0; i < static_cast<int>(ctx.paragraphs.size()); ++i) BreakParagraph(ctx, i, b.px, maxWidth, b.lines, b.cutWord);
    for (const Line& line : b.lines) b.width = std::max(b.width, line.width);
    b.height = b.BlockHeight(static_cast<int>(b.lines.size()));
    b.keptLines = static_cast<int>(b.lines.size());
    // Whole lines are dropped from the end, possibly all of them. width and height go on covering
    // every line, so Fits still reports that the text overflowed.
    if (ctx.settings.truncate && boxPx.y > 0) {
      while (b.keptLines > 0 && b.BlockHeight(b.keptLines) > boxPx.y + 0.5f) --b.keptLines;
    }
    return b;
  }

  // Judges all lines, dropped ones included, with half a pixel of tolerance. A box side of 0 or
  // less always fits.
  static bool Fits(const Built& b, Vector2 boxPx) {
    return (boxPx.x <= 0 || b.width <= boxPx.x + 0.5f) && (boxPx.y <= 0 || b.height <= boxPx.y + 0.5f);
  }

  // In a box 200 pixels wide, a text shrunk onto one line may take up to 192.
  static constexpr float kOneLineSlack = 0.96f;

  // Best fit: the largest size in minSize..maxSize that fits the box and cuts no word. A text that
  // would wrap onto a second line at full size shrinks first (down to 70 %) to stay on one line
  // per paragraph, as a title or a label should; only a longer text wraps at the larger size.
  static Built Fit(Context& ctx, Vector2 box) {
    const float ppu = Ppu(ctx.settings);
    const Vector2 boxPx{box.x * ppu, box.y * ppu};
    const TextSettings& s = ctx.settings;
    // Without best fit, or without any box to fit, the size is simply fontSize.
    if (!s.bestFit || (box.x <= 0 && box.y <= 0)) return Build(ctx, s.fontSize, boxPx);
    // Keeps 1 <= lo <= hi for any input: a minimum of 40 with a maximum of 20 makes both 20.
    const int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
    const auto whole = [&](const Built& b) { return Fits(b, boxPx) && !b.cutWord; };
    Built largest = Build(ctx, hi, boxPx);
    // Each paragraph yields at least one line when a font opens, so equal counts mean that none of
    // them wrapped.
    if (whole(largest) && static_cast<int>(largest.lines.size()) == static_cast<int>(ctx.paragraphs.size()))
      return largest;
    if (ctx.settings.wrap && boxPx.x > 0 &&
        static_cast<int>(largest.lines.size()) <= static_cast<int>(ctx.paragraphs.size()) + 1) {
      // With a little room to spare: a text measured at one density and drawn at another must not
      // find itself a few pixels too wide for its one line.
      const auto oneLine = [&](const Built& b) {
        return whole(b) && static_cast<int>(b.lines.size()) == static_cast<int>(ctx.paragraphs.size()) &&
               static_cast<float>(b.width) <= boxPx.x * kOneLineSlack;
      };
      // With hi at 40 the search covers 28 to 39, or starts at lo if that is larger. hi itself has
      // been tried already.
      const int floor = std::max(lo, static_cast<int>(std::ceil(0.7f * static_cast<float>(hi))));
      if (std::optional<Built> found = Largest(ctx, boxPx, floor, hi - 1, oneLine)) return std::move(*found);
    }
    if (whole(largest)) return largest;
    // Reached when the largest size overflows or cuts a word; wrapping is now accepted at any size
    // down to lo.
    if (std::optional<Built> found = Largest(ctx, boxPx, lo, hi - 1, whole)) return std::move(*found);
    // Nothing fits whole: the smallest size, which shows the most.
    return Build(ctx, lo, boxPx);
  }

  // The largest size in lo..hi passing `ok`, found by halving (larger sizes never take less room).
  template <class Ok>
  static std::optional<Built> Largest(Context& ctx, Vector2 boxPx, int lo, int hi, const Ok& ok) {
    if (lo > hi) return std::nullopt;
    Built first = Build(ctx, lo, boxPx);
    // From here on best is always the layout at lo. If even the smallest size fails there is
    // nothing to search.
    if (!ok(first)) return std::nullopt;
    std::optional<Built> best = std::move(first);
    while (lo < hi) {
      // Rounds up so that each step shrinks the range: with lo 14 and hi 15 mid is 15, whereas
      // rounding down would give 14 again and never finish.
      const int mid = lo + (hi - lo + 1) / 2;
      Built candidate = Build(ctx, mid, boxPx);
      if (ok(candidate)) {
        lo = mid;
        best = std::move(candidate);
      } else {
        hi = mid - 1;
      }
    }
    return best;
  }

  // Converts a layout from pixels back into units.
  static TextLayoutInfo Info(const Context& ctx, const Built& b, Vector2 box) {
    TextLayoutInfo info;
    if (b.lineHeight == 0) return info;
    info.fontSize = b.size;
    const float ppu = Ppu(ctx.settings);
    info.fits = Fits(b, {box.x * ppu, box.y * ppu});
    // size covers only the lines kept after truncation, while fits was judged on all of them.
    int widest = 0;
    for (int i = 0; i < b.keptLines; ++i) {
      const Line& line = b.lines[static_cast<std::size_t>(i)];
      const Paragraph& p = ctx.paragraphs[static_cast<std::size_t>(line.paragraph)];
      info.lines.push_back({p.offset + line.start, p.offset + line.end, static_cast<float>(line.width) / ppu, p.rtl});
      widest = std::max(widest, line.width);
    }
    info.size = {static_cast<float>(widest) / ppu, static_cast<float>(b.BlockHeight(b.keptLines)) / ppu};
    return info;
  }

  // Draws the kept lines into one texture of white (or span-coloured) glyph coverage.
  static RenderedText Draw(Context& ctx, const Built& b, Vector2 box) {
    RenderedText result;
    // A size of 0 tells the caller that no font could be opened.
    result.fontSize = b.lineHeight ? b.size : 0;
    result.lineCount = b.keptLines;
    if (b.keptLines == 0) return result;
    const TextSettings& s = ctx.settings;
    const float ppu = Ppu(s);
    int keptWidth = 0;
    for (int i = 0; i < b.keptLines; ++i) keptWidth = std::max(keptWidth, b.lines[static_cast<std::size_t>(i)].width);
    const int blockHeight = b.BlockHeight(b.keptLines);
    // Without a box side the text's own extent stands in for it, so shorter lines are still
    // aligned against the widest.
    const float boxW = box.x > 0 ? box.x * ppu : static_cast<float>(keptWidth);
    const float boxH = box.y > 0 ? box.y * ppu : static_cast<float>(blockHeight);
    // The alignment value is read as a 3 by 3 grid: 5 gives column 2 and row 1, which is right and
    // middle.
    const int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    const float freeH = boxH - static_cast<float>(blockHeight);
    // freeH is negative when the block is taller than the box: 140 pixels centred in 100 start at
    // -20 and stick out equally at both ends.
    const int top = static_cast<int>(std::floor((row == 0 ? 0.0f : row == 1 ? freeH / 2 : freeH) + 0.5f));

    // A rasterised piece waiting to be composed; x and y are its top-left corner in box pixels, y
    // pointing down.
    struct Placed {
      SurfacePtr surface;
      int x, y;
      bool colored;
      uint32_t color;
    };
    // Pieces are rasterised first and composed afterwards, because the size of the image is known
    // only once every surface has been placed.
    std::vector<Placed> placed;
    for (int i = 0; i < b.keptLines; ++i) {
      const Line& line = b.lines[static_cast<std::size_t>(i)];
      const Paragraph& p = ctx.paragraphs[static_cast<std::size_t>(line.paragraph)];
      const float freeW = boxW - static_cast<float>(line.width);
      int penX = static_cast<int>(std::floor((column == 0 ? 0.0f : column == 1 ? freeW / 2 : freeW) + 0.5f));
      const int baseline = top + b.ascent + i * b.step;
      std::vector<Piece> pieces = PiecesOf(p, line.start, line.end);
      // Reordering works on one line at a time, so it has to follow line breaking.
      ToVisualOrder(pieces);
      for (const Piece& piece : pieces) {
        // The pen moves by the measured advance, not by the surface's width, which can differ when
        // glyphs overhang.
        const int advance = ctx.PieceWidth(p, piece, b.px);
        std::u32string_view run = std::u32string_view(p.text).substr(static_cast<std::size_t>(piece.start),
                                                                     static_cast<std::size_t>(piece.end - piece.start));
        // Runs of spaces are not rendered; they only move the pen.
        const bool blank = std::all_of(run.begin(), run.end(), [](char32_t c) { return IsWhitespace(c); });
        TTF_Font* font = blank ? nullptr : ctx.OpenFor(piece, b.px);
        if (font) {
          SurfacePtr surface(TTF_RenderUTF8_Blended(font, ctx.ShapingText(run, piece).c_str(), SDL_Color{255, 255, 255, 255}));
          // Composition reads pixels as 32-bit words, so surfaces of another depth are left out.
          if (surface && surface->format->BytesPerPixel == 4) {
            // SDL_ttf grows the surface upwards when a glyph rises above the ascent; estimate by how
            // much from the tallest glyph, so every run keeps the line's baseline.
            int tallest = 0;
            for (char32_t c : run) {
              int minx, maxx, miny, maxy, adv;
              if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) == 0)
                tallest = std::max(tallest, maxy);
            }
            const int ascent = TTF_FontAscent(font);
            // With an ascent of 30 and a tallest glyph of 34 the surface is placed 4 pixels
            // higher, but never by more than its height exceeds the font's.
            const int rise = std::clamp(tallest - ascent, 0, std::max(0, surface->h - TTF_FontHeight(font)));
            placed.push_back(
                {std::move(surface), penX, baseline - ascent - rise, piece.style.colored, piece.style.color});
          }
        }
        // Advances even when nothing was rendered, so the rest of the line keeps its place.
        penX += advance;
      }
    }

    // Bounds of the ink surfaces, not of the box: they can be negative or reach beyond it where
    // text overflows.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const Placed& pl : placed) {
      if (pl.surface->w <= 0 || pl.surface->h <= 0) continue;
      x0 = any ? std::min(x0, pl.x) : pl.x;
      y0 = any ? std::min(y0, pl.y) : pl.y;
      x1 = any ? std::max(x1, pl.x + pl.surface->w) : pl.x + pl.surface->w;
      y1 = any ? std::max(y1, pl.y + pl.surface->h) : pl.y + pl.surface->h;
      any = true;
    }
    // Nothing but spaces: there is no texture, though size and line count are already filled in.
    if (!any) return result;
    if (x1 - x0 > kMaxTextureSide || y1 - y0 > kMaxTextureSide) {
      Log::Warning(fmt::format("TextEngine: text image {}x{} cut to {} a side", x1 - x0, y1 - y0, kMaxTextureSide));
      // Cuts at the right and bottom; the range checks in the pixel loop then skip whatever lies
      // outside.
      x1 = std::min(x1, x0 + kMaxTextureSide);
      y1 = std::min(y1, y0 + kMaxTextureSide);
    }
    const int w = x1 - x0, h = y1 - y0;
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // Empty pixels are white with zero alpha, not black, so that blending between neighbouring
    // pixels at a glyph's edge does not darken it.
    auto blank = [bytes] {
      std::vector<uint8_t> rgba(bytes, 255);
      for (std::size_t k = 3; k < rgba.size(); k += 4) rgba[k] = 0;
      return rgba;
    };
    std::vector<uint8_t> rgba = blank(), colored;
    for (const Placed& pl : placed) {
      // The second image is made only when the first coloured run turns up. Both have the same
      // size and share one rect, so they overlay exactly.
      if (pl.colored && colored.empty()) colored = blank();
      std::vector<uint8_t>& out = pl.colored ? colored : rgba;
      const SDL_Surface* sf = pl.surface.get();
      const SDL_PixelFormat* format = sf->format;
      // Runs outside a colour tag carry kWhite, so the same arithmetic leaves them white and at
      // full coverage.
      const unsigned cr = pl.color >> 24, cg = (pl.color >> 16) & 0xFF, cb = (pl.color >> 8) & 0xFF,
                     ca = pl.color & 0xFF;
      for (int sy = 0; sy < sf->h; ++sy) {
        const int dy = pl.y - y0 + sy;
        if (dy < 0 || dy >= h) continue;
        // Rows are pitch bytes apart, which can be more than w * 4.
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(sf->pixels) + sy * sf->pitch);
        for (int sx = 0; sx < sf->w; ++sx) {
          const int dx = pl.x - x0 + sx;
          if (dx < 0 || dx >= w) continue;
          // Glyph coverage scaled by the colour's alpha: 200 under an alpha of 128 gives 100.
          const unsigned a = ((src[sx] & format->Amask) >> format->Ashift) * ca / 255;
          if (a == 0) continue;
          uint8_t* d =
              &out[(static_cast<std::size_t>(dy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(dx)) * 4];
          // Source over destination, straight alpha.
          const unsigned da = d[3];
          // For a and da both 128: outA is 256 - 64 = 192 and keep is 63. a + keep never exceeds
          // outA, so the divided channels stay within 0..255. On an empty pixel keep is 0 and the
          // colour is stored unchanged.
          const unsigned outA = a + da - (a * da + 127) / 255;
          if (outA == 0) continue;
          const unsigned keep = da * (255 - a) / 255;
          d[0] = static_cast<uint8_t>((cr * a + d[0] * keep) / outA);
          d[1] = static_cast<uint8_t>((cg * a + d[1] * keep) / outA);
          d[2] = static_cast<uint8_t>((cb * a + d[2] * keep) / outA);
          d[3] = static_cast<uint8_t>(outA);
        }
      }
    }
    if (!colored.empty()) result.coloredTexture = std::make_shared<Texture>(w, h, std::move(colored), "Text colours");
    result.texture = std::make_shared<Texture>(w, h, std::move(rgba), "Text");
    // The rect is in units with y pointing up from the bottom of the box: at a density of 1, a
    // lower edge at y1 = 30 in a box 100 high gives y = 70.
    result.rect = {static_cast<float>(x0) / ppu, (boxH - static_cast<float>(y1)) / ppu, static_cast<float>(w) / ppu,
                   static_cast<float>(h) / ppu};
    return result;
  }
};

namespace {

// Lets widgets measure through a TextEngine. It keeps a plain reference, so the engine must live
// for as long as this measurer is installed.
class EngineTextMeasurer : public TextMeasurer {
 public:
  explicit EngineTextMeasurer(TextEngine& engine) : _engine(engine) {}

  Vector2 Measure(const TextMeasureRequest& request) const override {
    if (request.fontSize <= 0) return {0, 0};
    // Fields not set here, such as the density, keep the defaults of TextSettings.
    TextSettings s;
    s.font = std::string(request.font);
    s.fontSize = request.fontSize;
    s.style = request.style;
    s.lineSpacing = request.lineSpacing;
    s.richText = request.richText;
    s.wrap = request.wrap;
    // The width limits only wrapping text, and the height is left open so that the full extent is
    // reported.
    return _engine.Layout(request.text, s, {request.wrap ? request.width : 0, 0}).size;
  }

  // The engine's own best fit: titles shrink onto one line before they wrap, words stay whole.
  int BestFitSize(const TextMeasureRequest& request, Vector2 box, int minSize, int maxSize) const override {
    TextSettings s;
    s.font = std::string(request.font);
    s.fontSize = maxSize;
    s.style = request.style;
    s.lineSpacing = request.lineSpacing;
    s.richText = request.richText;
    s.wrap = request.wrap;
    s.bestFit = true;
    s.minSize = minSize;
    s.maxSize = maxSize;
    const int size = _engine.Layout(request.text, s, box).fontSize;
    // The size is 0 when the engine could open no font; the base class then decides.
    return size > 0 ? size : TextMeasurer::BestFitSize(request, box, minSize, maxSize);
  }

 private:
  TextEngine& _engine;  // not owned
};

}  // namespace

TextEngine::TextEngine() : TextEngine(Options{}) {}

// The parameter has been moved from by the time _fonts is built, so its directories are read from
// the member. This needs _options to be declared before _fonts.
TextEngine::TextEngine(Options options)
    : _options(std::move(options)),
      _fonts(std::make_unique<FontLibrary>(_options.fontDirectories)),
      _impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as its unique_ptr requires.
TextEngine::~TextEngine() = default;

// Built on first use and shared from then on.
TextEngine& TextEngine::Default() {
  static TextEngine engine;
  return engine;
}

void TextEngine::InstallAsTextMeasurer() { InstallAsTextMeasurer(Default()); }

void TextEngine::InstallAsTextMeasurer(TextEngine& engine) {
  TextMeasurer::Install(std::make_shared<EngineTextMeasurer>(engine));
}

// The layout itself is not cached, only the piece widths beneath it. Returns an empty result for a
// size of 0 or less unless best fit is choosing the size.
TextLayoutInfo TextEngine::Layout(std::string_view text, const TextSettings& settings, Vector2 box) {
  if (settings.fontSize <= 0 && !settings.bestFit) return {};
  Impl::Context ctx{*_fonts, settings, settings.language.empty() ? _defaultLanguage : settings.language, *_impl};
  Impl::Prepare(ctx, text);
  return Impl::Info(ctx, Impl::Fit(ctx, box), box);
}

// With wrapping off and no box, this is the width of the longest paragraph at fontSize.
float TextEngine::PreferredWidth(std::string_view text, const TextSettings& settings) {
  TextSettings s = settings;
  s.wrap = false;
  s.bestFit = false;
  s.truncate = false;
  return Layout(text, s, {0, 0}).size.x;
}

// Wrapping stays as the settings have it; a width of 0 or less leaves the lines unbroken.
float TextEngine::PreferredHeight(std::string_view text, const TextSettings& settings, float width) {
  TextSettings s = settings;
  s.bestFit = false;
  s.truncate = false;
  return Layout(text, s, {width, 0}).size.y;
}

// Judges the character by itself, without the preference for a neighbour's font that layout
// applies. Returns an empty name if no font in the chain has it.
std::string TextEngine::FontFor(char32_t c, const TextSettings& settings) {
  const auto& chain =
      _fonts->Chain(settings.font, settings.style, settings.language.empty() ? _defaultLanguage : settings.language);
  for (const FaceRef& ref : chain)
    if (_fonts->Covers(ref, c)) return _fonts->FaceName(ref);
  return {};
}

// _cache holds iterators into _lru, so the two must be emptied together. Textures still held by
// earlier results live on through their shared pointers.
void TextEngine::ClearCache() {
  _cache.clear();
  _lru.clear();
  _cacheBytes = 0;
  _impl->widths.clear();
  _impl->widthKeyBytes = 0;
}

RenderedText TextEngine::Render(std::string_view text, const TextSettings& settings, Vector2 box) {
  const TextSettings& s = settings;
  // The resolved language goes into the key, so a changed default does not bring back images made
  // under the old one.
  const std::string& language = s.language.empty() ? _defaultLanguage : s.language;
  // The key holds every setting's bytes: looked up for each text every frame, it costs no formatting.
  std::string key;
  key.reserve(s.font.size() + language.size() + text.size() + 64);
  auto add = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  // Lengths precede the strings so that font "ab" with language "c" cannot give the same key as
  // "a" with "bc". The text comes last and needs none. A new setting that affects drawing must be
  // added to this list, or differing texts would share an image.
  add(s.font.size());
  key.append(s.font);
  add(language.size());
  key.append(language);
  add(s.fontSize);
  add(static_cast<int>(s.style));
  add(s.lineSpacing);
  add(static_cast<int>(s.alignment));
  add(static_cast<char>(s.wrap));
  add(static_cast<char>(s.truncate));
  add(static_cast<char>(s.bestFit));
  add(s.minSize);
  add(s.maxSize);
  add(static_cast<int>(s.direction));
  add(static_cast<char>(s.richText));
  add(s.pixelsPerUnit);
  add(box.x);
  add(box.y);
  key.append(text);
  if (auto hit = _cache.find(key); hit != _cache.end()) {
    // Moves the entry to the front as the most recently used. splice keeps list iterators valid,
    // so the one stored in _cache still holds.
    _lru.splice(_lru.begin(), _lru, hit->second);
    return hit->second->text;
  }

  RenderedText result;
  if (s.fontSize > 0 || s.bestFit) {
    Impl::Context ctx{*_fonts, s, language, *_impl};
    Impl::Prepare(ctx, text);
    result = Impl::Draw(ctx, Impl::Fit(ctx, box), box);
  }

  // Only pixel storage is charged to the budget, so empty results, which are cached too, cost 0
  // bytes and are limited by the entry count.
  const std::size_t bytes = (result.texture ? result.texture->Pixels().size() : 0) +
                            (result.coloredTexture ? result.coloredTexture->Pixels().size() : 0);
  _lru.push_front({key, result, bytes});
  _cache[_lru.front().key] = _lru.begin();
  _cacheBytes += bytes;
  // The newest entry stays even if it alone exceeds the byte budget; older ones go from the back,
  // least recently used first.
  while (_lru.size() > 1 && (_lru.size() > _options.cacheEntries || _cacheBytes > _options.cacheBytes)) {
    // The size and key are read from the entry before pop_back destroys it.
    _cacheBytes -= _lru.back().bytes;
    _cache.erase(_lru.back().key);
    _lru.pop_back();
  }
  return result;
}

}  // namespace engine
