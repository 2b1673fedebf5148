// assetgen: draws the game's small packaged pictures and packs the packaged bundles, so
// the repository holds the recipe and a rerun reproduces the committed files.
//
//   assetgen ASSETS_FOLDER
//
// Writes, under ASSETS_FOLDER:
//   Sprites/Chest/*.png                 chest sprites per grade (closed, inverted, lid open/closed, bottom)
//   Sprites/Postcard/*.png              the postcard slot skins per difficulty
//   StreamingAssets/Android/glory       bundle of the glory badges, sprites "1" to "14"
//   StreamingAssets/Android/flags       bundle of country flags, one sprite per lower-case ISO 3166 code
//
// The pictures are plain shapes in flat colours; the flags are stand-ins made from each
// code (stripes in colours derived from it), not real national flags.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/assets/BundleBuilder.h"
#include "engine/core/Math.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::Texture;

namespace {

Color Rgb(std::uint32_t hex, float alpha = 1) {
  return Color::FromRgba8(static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                          static_cast<std::uint8_t>(hex), static_cast<std::uint8_t>(alpha * 255));
}

Color Darker(Color c, float by) { return {c.r * (1 - by), c.g * (1 - by), c.b * (1 - by), c.a}; }

void FillRect(Texture& t, int x0, int y0, int x1, int y1, Color c) {
  for (int y = std::max(0, y0); y < std::min(t.Height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(t.Width(), x1); ++x) t.SetPixel(x, y, c);
}

void FillCircle(Texture& t, float cx, float cy, float radius, Color c) {
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= radius * radius) t.SetPixel(x, y, c);
    }
}

void FillRoundRect(Texture& t, int x0, int y0, int x1, int y1, int radius, Color c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int cx = std::clamp(x, x0 + radius, x1 - 1 - radius);
      const int cy = std::clamp(y, y0 + radius, y1 - 1 - radius);
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= radius * radius && x >= 0 && y >= 0 && x < t.Width() && y < t.Height())
        t.SetPixel(x, y, c);
    }
}

// A five-pointed star.
void FillStar(Texture& t, float cx, float cy, float outer, float inner, Color c) {
  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = static_cast<float>(-M_PI / 2 + i * M_PI / 5);
    const float r = i % 2 == 0 ? outer : inner;
    points.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      bool inside = false;
      for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
      }
      if (inside) t.SetPixel(x, y, c);
    }
}

Texture Blank(int w, int h, const std::string& name) {
  Texture t(w, h, name);
  FillRect(t, 0, 0, w, h, Color::Clear());
  return t;
}

bool Save(const Texture& t, const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::string error;
  if (!engine::ImageCodec::SavePng(t, path, &error)) {
    std::cerr << "assetgen: " << path << ": " << error << "\n";
    return false;
  }
  return true;
}

// --- Chests -------------------------------------------------------------------------

const std::uint32_t kChestColours[] = {0x3E7BD6, 0x8E4FC9};  // blue, purple

Texture ChestBottom(int grade) {
  Texture t = Blank(64, 36, "chest_bottom_" + std::to_string(grade));
  const Color body = Rgb(kChestColours[grade]);
  FillRoundRect(t, 2, 0, 62, 34, 4, Darker(body, 0.35f));
  FillRoundRect(t, 5, 0, 59, 31, 3, body);
  FillRect(t, 28, 0, 36, 31, Rgb(0xF2C14E));
  return t;
}

Texture ChestTop(int grade, bool open) {
  Texture t = Blank(64, open ? 30 : 24, std::string(open ? "chest_top_open_" : "chest_top_close_") + std::to_string(grade));
  const Color lid = Darker(Rgb(kChestColours[grade]), open ? 0.15f : 0.0f);
  FillRoundRect(t, 0, 0, 64, t.Height(), 8, Darker(lid, 0.35f));
  FillRoundRect(t, 3, 3, 61, t.Height() - 2, 6, lid);
  FillRect(t, 28, 3, 36, t.Height() - 2, Rgb(0xF2C14E));
  if (open) FillRect(t, 6, t.Height() - 6, 58, t.Height() - 2, Rgb(0xFFE9A8));
  return t;
}

Texture Chest(int grade, bool inverted) {
  Texture t = Blank(64, 60, std::string(inverted ? "chest_inverted_" : "chest_") + std::to_string(grade));
  const Color body = Rgb(kChestColours[grade]);
  const Color shade = inverted ? Darker(body, 0.55f) : Darker(body, 0.3f);
  FillRoundRect(t, 0, 0, 64, 60, 8, shade);
  FillRoundRect(t, 3, 3, 61, 57, 6, inverted ? Darker(body, 0.35f) : body);
  FillRect(t, 3, 24, 61, 28, shade);
  FillRect(t, 28, 3, 36, 57, Rgb(inverted ? 0x9C7A2E : 0xF2C14E));
  FillRoundRect(t, 26, 20, 38, 32, 2, Rgb(0xFFE9A8));
  return t;
}

// --- Postcard slot skins ------------------------------------------------------------------

struct Skin {
  const char* name;
  std::uint32_t colour;
  int stars;
};
const Skin kSkins[] = {{"easy", 0x5BBF6A, 1},     {"normal", 0x4A90D9, 2},       {"hard", 0xF0A33C, 3},
                       {"hardPlus", 0xE0643A, 4}, {"hardPlusPlus", 0xB23A48, 5}, {"select", 0xFFD34E, 0}};

Texture SkinTile(const Skin& skin) {
  Texture t = Blank(48, 48, std::string("skin_") + skin.name);
  const Color base = Rgb(skin.colour);
  FillRoundRect(t, 0, 0, 48, 48, 10, Darker(base, 0.3f));
  FillRoundRect(t, 3, 3, 45, 45, 8, base);
  if (skin.stars == 0) {
    FillRoundRect(t, 8, 8, 40, 40, 6, Rgb(0xFFFFFF, 0.35f));
    return t;
  }
  for (int i = 0; i < skin.stars; ++i) {
    const float span = 40.0f / skin.stars;
    FillStar(t, 4 + span * (i + 0.5f), 24, std::min(7.0f, span * 0.48f), std::min(3.0f, span * 0.2f), Rgb(0xFFFFFF));
  }
  return t;
}

// --- Glory badges -------------------------------------------------------------------------

Texture Badge(int index) {
  // Colours climb from bronze through silver and gold to jewel tones; points grow with the rank.
  static const std::uint32_t kColours[] = {0xB0793F, 0xC0C7CF, 0xE8B923, 0x4FB06D, 0x3E7BD6, 0x8E4FC9, 0xD6455B,
                                           0x2FB5B5, 0xF07C2E, 0x6C63FF, 0xE0559B, 0x1F9E89, 0xFFB400, 0x222A3A};
  Texture t = Blank(64, 64, std::to_string(index));
  const Color base = Rgb(kColours[(index - 1) % 14]);
  FillCircle(t, 32, 32, 31, Darker(base, 0.4f));
  FillCircle(t, 32, 32, 27, base);
  FillCircle(t, 32, 32, 20, Darker(base, 0.15f));
  FillStar(t, 32, 33, 16, 7, Rgb(0xFFF4D0));
  // Small pips under the star tell the ranks apart at a glance.
  const int pips = (index - 1) % 5 + 1;
  for (int i = 0; i < pips; ++i) FillCircle(t, 32 + (i - (pips - 1) / 2.0f) * 7, 55, 2.5f, Rgb(0xFFF4D0));
  return t;
}

// --- Flags -----------------------------------------------------------------------------

const char* const kCountryCodes[] = {
    "ad", "ae", "af", "ag", "ai", "al", "am", "ao", "aq", "ar", "as", "at", "au", "aw", "ax", "az", "ba", "bb", "bd",
    "be", "bf", "bg", "bh", "bi", "bj", "bl", "bm", "bn", "bo", "bq", "br", "bs", "bt", "bv", "bw", "by", "bz", "ca",
    "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cr", "cu", "cv", "cw", "cx", "cy", "cz", "de",
    "dj", "dk", "dm", "do", "dz", "ec", "ee", "eg", "eh", "er", "es", "et", "fi", "fj", "fk", "fm", "fo", "fr", "ga",
    "gb", "gd", "ge", "gf", "gg", "gh", "gi", "gl", "gm", "gn", "gp", "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk",
    "hm", "hn", "hr", "ht", "hu", "id", "ie", "il", "im", "in", "io", "iq", "ir", "is", "it", "je", "jm", "jo", "jp",
    "ke", "kg", "kh", "ki", "km", "kn", "kp", "kr", "kw", "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt",
    "lu", "lv", "ly", "ma", "mc", "md", "me", "mf", "mg", "mh", "mk", "ml", "mm", "mn", "mo", "mp", "mq", "mr", "ms",
    "mt", "mu", "mv", "mw", "mx", "my", "mz", "na", "nc", "ne", "nf", "ng", "ni", "nl", "no", "np", "nr", "nu", "nz",
    "om", "pa", "pe", "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "ps", "pt", "pw", "py", "qa", "re", "ro", "rs",
    "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk", "sl", "sm", "sn", "so", "sr", "ss", "st",
    "sv", "sx", "sy", "sz", "tc", "td", "tf", "tg", "th", "tj", "tk", "tl", "tm", "tn", "to", "tr", "tt", "tv", "tw",
    "tz", "ua", "ug", "um", "us", "uy", "uz", "va", "vc", "ve", "vg", "vi", "vn", "vu", "wf", "ws", "xk", "ye", "yt",
    "za", "zm", "zw"};

Texture Flag(const std::string& code) {
  static const std::uint32_t kPalette[] = {0xD52B1E, 0xFFFFFF, 0x0039A6, 0x009A44, 0xFCD116, 0x000000, 0x6CACE4, 0xF77F00};
  std::uint32_t hash = 2166136261u;
  for (char c : code) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  Texture t = Blank(30, 20, code);
  const int stripes = 2 + static_cast<int>(hash % 2);
  const bool vertical = (hash >> 3) % 2 == 0;
  for (int i = 0; i < stripes; ++i) {
    const Color c = Rgb(kPalette[(hash >> (5 + 3 * i)) % 8]);
    if (vertical) {
      FillRect(t, i * 30 / stripes, 0, (i + 1) * 30 / stripes, 20, c);
    } else {
      FillRect(t, 0, i * 20 / stripes, 30, (i + 1) * 20 / stripes, c);
    }
  }
  if ((hash >> 20) % 3 == 0) FillCircle(t, 15, 10, 4.5f, Rgb(kPalette[(hash >> 24) % 8]));
  return t;
}

bool WriteBundle(const engine::BundleBuilder& builder, const fs::path& path) {
  std::string error;
  if (!builder.Write(path, &error)) {
    std::cerr << "assetgen: " << path << ": " << error << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: assetgen ASSETS_FOLDER\n";
    return 2;
  }
  const fs::path root = argv[1];
  bool ok = true;
  for (int grade = 0; grade < 2; ++grade) {
    const fs::path chest = root / "Sprites" / "Chest";
    const std::string g = std::to_string(grade);
    ok = ok && Save(Chest(grade, false), chest / ("chest_" + g + ".png"));
    ok = ok && Save(Chest(grade, true), chest / ("chest_inverted_" + g + ".png"));
    ok = ok && Save(ChestTop(grade, true), chest / ("chest_top_open_" + g + ".png"));
    ok = ok && Save(ChestTop(grade, false), chest / ("chest_top_close_" + g + ".png"));
    ok = ok && Save(ChestBottom(grade), chest / ("chest_bottom_" + g + ".png"));
  }
  for (const auto& skin : kSkins) ok = ok && Save(SkinTile(skin), root / "Sprites" / "Postcard" / (std::string("skin_") + skin.name + ".png"));

  const fs::path android = root / "StreamingAssets" / "Android";
  engine::BundleBuilder glory;
  for (int i = 1; i <= 14; ++i) ok = ok && glory.AddSprite(std::to_string(i), Badge(i));
  ok = ok && WriteBundle(glory, android / "glory");
  engine::BundleBuilder flags;
  for (const char* code : kCountryCodes) ok = ok && flags.AddSprite(code, Flag(code));
  ok = ok && WriteBundle(flags, android / "flags");
  if (!ok) return 1;
  std::cout << "assetgen: chests, postcard skins, glory (14 badges) and flags (" << std::size(kCountryCodes)
            << " codes) written\n";
  return 0;
}
