/*
 * Interprets the names and links of the picture content without touching any file. Sprite names
 * are split on "_" to tell patches from frames, content names are checked against a fixed
 * character set, and the storage generation is cut out of a link. Bad input gives a neutral result
 * (Other, 0, false or an empty string), not an exception.
 */
#include "game/catalogue/ContentLayout.h"

#include <charconv>
#include <vector>

namespace game::content {

namespace {

// Empty parts are kept, so "mix__frame" has three parts. The views point into the caller's text
// and are valid only as long as it is.
std::vector<std::string_view> SplitOnUnderscore(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find('_', start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Decimal with an optional sign, as the whole part; 0 otherwise.
int ParseDecimal(std::string_view text) {
  // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A partly read number such as "12a" and a value too large for int both count as 0.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return value;
}

}  // namespace

SpriteNameInfo ClassifySpriteName(std::string_view name) {
  if (name == kBaseSprite) return {SpriteRole::Base, 0};
  if (name.find(kMixMarker) == std::string_view::npos) return {};
  // "mix_3" has two parts and is patch 3; "mix_3_frame" has three and is frame 3. The third part's
  // text is not compared with "frame".
  auto parts = SplitOnUnderscore(name);
  if (parts.size() == 2) return {SpriteRole::Patch, ParseDecimal(parts[1])};
  if (parts.size() == 3) return {SpriteRole::Frame, ParseDecimal(parts[1])};
  return {};
}

bool IsSafeContentName(std::string_view name) {
  if (name.empty() || name.size() > kMaxContentNameBytes) return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name) {
    // Bytes outside ASCII match none of these ranges, so accented or Chinese names are refused.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}

// "x?generation=17&alt=media" gives "17". The marker includes the "?", so a generation that
// follows another parameter is not found.
std::string GenerationCode(std::string_view link) {
  constexpr std::string_view marker = "?generation=";
  std::size_t at = link.find(marker);
  if (at == std::string_view::npos) return {};
  std::string_view rest = link.substr(at + marker.size());
  return std::string(rest.substr(0, rest.find('&')));
}

}  // namespace game::content
