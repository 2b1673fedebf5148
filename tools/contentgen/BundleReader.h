#pragma once
// Reads a picture bundle back the way the game does: the "Data" record, the base sprite
// and the patch and frame sprites by difference number. Used by the montage and the tests.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/media/Texture.h"
#include "game/catalogue/LevelData.h"
#include "tools/contentgen/Raster.h"

namespace contentgen {

struct PictureBundle {
  game::LevelData data;
  std::shared_ptr<engine::Texture> base;
  std::map<int, std::shared_ptr<engine::Texture>> patches;  // by difference number, from 1
  std::map<int, std::shared_ptr<engine::Texture>> frames;
};

// Straight RGBA to cairo's premultiplied ARGB.
Surface SurfaceOf(const engine::Texture& texture);

std::optional<PictureBundle> ReadPictureBundle(const std::filesystem::path& file, std::string* error = nullptr);

// The changed picture: the base with every patch drawn centred on its position.
std::shared_ptr<engine::Texture> LayPatches(const PictureBundle& picture);

// Pictures side by side, each base above its changed picture, scaled by `scale`.
bool WriteMontage(const std::vector<std::filesystem::path>& bundles, const std::filesystem::path& out, double scale,
                  std::string* error = nullptr);

}  // namespace contentgen
