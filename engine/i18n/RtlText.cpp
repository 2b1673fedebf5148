/*
 * Turns logical text into display order through FriBidi. FixForLeftToRightRenderer decodes the
 * UTF-8 and, if it finds a strong right-to-left character, splits the text at newlines and passes
 * each line to FixLine, because the reordering must not carry characters across lines.
 */
#include "engine/i18n/RtlText.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

#include "engine/core/Utf8.h"

namespace engine::RtlText {

namespace {

bool IsStrongRightToLeft(char32_t c) {
  FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
  return type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL;
}

std::string FixLine(const std::vector<char32_t>& line) {
  if (line.empty()) return {};
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto len = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiChar> visual(line.size() + 1, 0);
  FriBidiParType base = FRIBIDI_PAR_RTL;
  // log2vis runs the whole road: bidi levels, Arabic joining into presentation forms with
  // ligatures, mirroring, and the reordering of the line.
  if (!fribidi_log2vis(reinterpret_cast<const FriBidiChar*>(line.data()), len, &base, visual.data(), nullptr,
                       nullptr, nullptr)) {
    // When the conversion fails, the line comes back in logical order instead of being lost.
    return Utf8::Encode(line);
  }
  // Shaping into ligatures leaves zero-width joiners' placeholders behind; drop them.
  std::vector<char32_t> out;
  out.reserve(line.size());
  for (FriBidiStrIndex i = 0; i < len; ++i) {
    auto c = static_cast<char32_t>(visual[static_cast<std::size_t>(i)]);
    if (c == 0xFEFF || c == 0) continue;
    out.push_back(c);
  }
  return Utf8::Encode(out);
}

}  // namespace

bool ContainsRightToLeft(std::string_view text) {
  for (char32_t c : Utf8::Decode(text))
    if (IsStrongRightToLeft(c)) return true;
  return false;
}

std::string FixForLeftToRightRenderer(std::string_view logical) {
  std::vector<char32_t> cps = Utf8::Decode(logical);
  if (std::none_of(cps.begin(), cps.end(), IsStrongRightToLeft)) return std::string(logical);
  std::string out;
  std::vector<char32_t> line;
  // Runs one step past the end so that the last line is flushed too. With two lines of one letter
  // each the size is 3: i = 1 flushes the first and adds the newline, i = 3 flushes the second
  // without one.
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == U'\n') {
      out += FixLine(line);
      if (i < cps.size()) out += '\n';
      line.clear();
      continue;
    }
    line.push_back(cps[i]);
  }
  return out;
}

}  // namespace engine::RtlText
