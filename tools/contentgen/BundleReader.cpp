/*
 * Turns bundle files into level data and textures sorted by role, and draws them onto sheets for
 * viewing. ReadPictureBundle is the way in: it succeeds only when the data record parses and a
 * base sprite exists, and LayPatches and WriteMontage rely on that by dereferencing the base
 * unchecked. Textures become cairo surfaces through SurfaceOf before they are drawn, and the
 * finished surface is turned back into a texture. Failures travel as a message in the optional
 * error string.
 */
#include "tools/contentgen/BundleReader.h"

#include <cairo.h>

#include <cmath>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/media/ImageCodec.h"
#include "game/catalogue/ContentLayout.h"
#include "tools/contentgen/Raster.h"

namespace fs = std::filesystem;

namespace contentgen {

Surface SurfaceOf(const engine::Texture& texture) {
  Surface surface(texture.Width(), texture.Height());
  const auto& px = texture.Pixels();
  for (int y = 0; y < texture.Height(); ++y) {
    uint32_t* row = surface.Row(y);
    for (int x = 0; x < texture.Width(); ++x) {
      const std::size_t o = (static_cast<std::size_t>(y) * texture.Width() + x) * 4;
      const uint32_t a = px[o + 3];
      // Adding 127 before dividing rounds to the nearest value: 201 at alpha 128 is 100.89 and
      // gives 101, where plain division would give 100.
      auto pre = [&](uint8_t v) { return static_cast<uint32_t>((v * a + 127) / 255); };
      row[x] = (a << 24) | (pre(px[o]) << 16) | (pre(px[o + 1]) << 8) | pre(px[o + 2]);
    }
  }
  // The pixels were written directly into memory, so cairo has to be told before it next uses the
  // surface.
  cairo_surface_mark_dirty(surface.Get());
  return surface;
}

namespace {

void Paint(cairo_t* cr, const engine::Texture& texture, double x, double y) {
  Surface surface = SurfaceOf(texture);
  cairo_set_source_surface(cr, surface.Get(), x, y);
  cairo_paint(cr);
}

}  // namespace

std::optional<PictureBundle> ReadPictureBundle(const fs::path& file, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<PictureBundle> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  auto bundle = engine::AssetBundle::LoadFromFile(file);
  if (!bundle) return fail("does not open as a bundle");
  PictureBundle picture;
  std::string why;
  bool ok = true;
  if (auto text = bundle->LoadAsset<engine::TextAsset>(game::content::kDataAsset)) {
    auto data = game::LevelData::Parse(text->Text(), &why);
    if (data)
      picture.data = std::move(*data);
    else
      ok = false;
  } else {
    ok = false, why = "no Data record";
  }
  for (const auto& info : bundle->Assets()) {
    // Once the data record has failed, the remaining assets are passed over without leaving the
    // loop, so control still reaches the Unload below.
    if (!ok || info.kind != engine::BundleAssetKind::Sprite) continue;
    auto sprite = bundle->LoadAsset<engine::Sprite>(info.name);
    if (!sprite) continue;
    const auto kind = game::content::ClassifySpriteName(info.name);
    if (kind.role == game::content::SpriteRole::Base) picture.base = sprite->GetTexture();
    if (kind.role == game::content::SpriteRole::Patch) picture.patches[kind.difference] = sprite->GetTexture();
    if (kind.role == game::content::SpriteRole::Frame) picture.frames[kind.difference] = sprite->GetTexture();
  }
  // Unloading comes before either failure return, so a bundle that opened is unloaded on every
  // path.
  bundle->Unload(true);
  if (!ok) return fail(why);
  if (!picture.base) return fail("no base sprite");
  return picture;
}

std::shared_ptr<engine::Texture> LayPatches(const PictureBundle& picture) {
  Surface surface = SurfaceOf(*picture.base);
  cairo_t* cr = cairo_create(surface.Get());
  for (const auto& [number, patch] : picture.patches) {
    // Difference numbers start at 1 and DiffPos at 0, so patch 3 takes DiffPos[2]; numbers beyond
    // the level's count are skipped.
    if (number < 1 || number > picture.data.GetDiffCount()) continue;
    const auto& centre = picture.data.DiffPos[static_cast<std::size_t>(number - 1)];
    // Whole-pixel positions keep cairo from resampling the patch and softening it: a patch 51 wide
    // centred on x 100 would start at 74.5 and is put at 75.
    Paint(cr, *patch, std::round(centre.x - patch->Width() / 2.0), std::round(centre.y - patch->Height() / 2.0));
  }
  cairo_destroy(cr);
  return surface.ToTexture();
}

bool WriteMontage(const std::vector<fs::path>& bundles, const fs::path& out, double scale, std::string* error) {
  std::vector<PictureBundle> pictures;
  int width = 0, height = 0;
  for (const auto& file : bundles) {
    auto picture = ReadPictureBundle(file, error);
    // One unreadable bundle gives up the whole montage before anything is written.
    if (!picture) return false;
    width += picture->base->Width();
    height = std::max(height, picture->base->Height() * 2);
    pictures.push_back(std::move(*picture));
  }
  const int gap = 16;
  // There is a gap before, between and after the columns, and three gaps down the height. Two
  // pictures of 400 by 300 need 848 by 648, which at scale 0.5 is 424 by 324.
  Surface montage(static_cast<int>(std::ceil((width + gap * (pictures.size() + 1)) * scale)),
                  static_cast<int>(std::ceil((height + gap * 3) * scale)));
  cairo_t* cr = cairo_create(montage.Get());
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.18);
  cairo_paint(cr);
  // From here on positions are in unscaled picture pixels; cairo applies the scale to offsets and
  // images alike.
  cairo_scale(cr, scale, scale);
  double x = gap;
  for (const auto& picture : pictures) {
    const int h = picture.base->Height();
    Paint(cr, *picture.base, x, gap);
    Paint(cr, *LayPatches(picture), x, gap * 2 + h);
    x += picture.base->Width() + gap;
  }
  cairo_destroy(cr);
  return engine::ImageCodec::SavePng(*montage.ToTexture(), out, error);
}

}  // namespace contentgen
