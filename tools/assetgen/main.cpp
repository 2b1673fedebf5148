// assetgen: draws the game's small packaged pictures and packs the packaged bundles, so
// the repository holds the recipe and a rerun reproduces the committed files.
//
//   assetgen ASSETS_FOLDER
//   assetgen --pack BUNDLE PNG_FOLDER
//
// The first writes, under ASSETS_FOLDER:
//   Sprites/Postcard/*.png              the postcard slot skins per difficulty
// The second packs every NAME.png of PNG_FOLDER as the sprite NAME into BUNDLE (the build packs
// the glory badges and the country flags it drew from their SVG sources this way; the flags'
// drawings are written by tools/assetgen/flags.py).
//
// The pictures are plain shapes in flat colours.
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

bool WriteBundle(const engine::BundleBuilder& builder, const fs::path& path) {
  std::string error;
  if (!builder.Write(path, &error)) {
    std::cerr << "assetgen: " << path << ": " << error << "\n";
    return false;
  }
  return true;
}

// Sprites in the order of their names, numbers by value ("2" before "10").
int Pack(const fs::path& bundle, const fs::path& folder) {
  std::vector<fs::path> images;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file() && entry.path().extension() == ".png") images.push_back(entry.path());
  if (error || images.empty()) {
    std::cerr << "assetgen: no PNG file in " << folder << "\n";
    return 1;
  }
  std::sort(images.begin(), images.end(), [](const fs::path& a, const fs::path& b) {
    const std::string x = a.stem().string(), y = b.stem().string();
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  });
  engine::BundleBuilder builder;
  for (const fs::path& image : images)
    if (!builder.AddSpriteFile(image.stem().string(), image)) return 1;
  fs::create_directories(bundle.parent_path(), error);
  return WriteBundle(builder, bundle) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--pack") return Pack(argv[2], argv[3]);
  if (argc != 2) {
    std::cerr << "usage: assetgen ASSETS_FOLDER | assetgen --pack BUNDLE PNG_FOLDER\n";
    return 2;
  }
  const fs::path root = argv[1];
  bool ok = true;
  for (const auto& skin : kSkins) ok = ok && Save(SkinTile(skin), root / "Sprites" / "Postcard" / (std::string("skin_") + skin.name + ".png"));
  if (!ok) return 1;
  std::cout << "assetgen: postcard skins written\n";
  return 0;
}
