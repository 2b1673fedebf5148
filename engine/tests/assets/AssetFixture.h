/*
 * Gives asset tests a temporary folder of small text, JSON, binary and PNG files, an engine to
 * step, and a catalogue built on demand. SetUp writes the files, a test passes entries to
 * Catalogue, and Frame then moves background work on by one step. Failure cases are seeded too: a
 * truncated JSON file and an entry whose file SetUp does not write.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/media/ImageCodec.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/TempDir.h"

namespace engine::asset_test {

namespace fs = std::filesystem;

inline constexpr float kFrame = 1.0f / 60;

inline Texture Checker(int width, int height, uint8_t seed) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // With seed 0, pixel (0, 0) gets 20 and (1, 0) gets 200; a seed above 55 wraps the brighter
      // value past 255.
      const uint8_t v = static_cast<uint8_t>(((x + y) % 2 ? 200 : 20) + seed);
      pixels.insert(pixels.end(), {v, static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 5), 255});
    }
  return Texture(width, height, std::move(pixels));
}

inline void Write(const fs::path& file, std::string_view content) {
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(file, content));
}

// A private assets folder and a live engine; files and catalogue are written per test.
class Asset : public testing::Test {
 protected:
  void SetUp() override {
    Write(root / "Texts/hello.txt", "hello");
    Write(root / "Texts/level.json", R"({"ID": "abc", "DiffPos": [{"x": 1, "y": 2}]})");
    Write(root / "Texts/broken.json", R"({"ID": )");
    // The explicit length keeps the zero byte; a plain C string would end after the first byte.
    Write(root / "Data/blob.bytes", std::string("\x01\x00\x02", 3));
    fs::create_directories(root / "Icons");
    ASSERT_TRUE(engine::ImageCodec::SavePng(Checker(6, 4, 0), root / "Icons/coin.png"));
  }

  // Takes comma-separated entry objects without the enclosing brackets. A second call replaces the
  // catalogue, so references from an earlier call dangle.
  AssetCatalogue& Catalogue(const std::string& entries) {
    Write(root / "catalogue.json", "{\"entries\": [" + entries + "]}");
    catalogue = std::make_unique<AssetCatalogue>(root);
    return *catalogue;
  }

  static constexpr const char* kEntries = R"(
    {"key": "Texts/Hello", "path": "Texts/hello.txt", "type": "text", "labels": ["greeting", "texts"]},
    {"key": "Levels/abc", "path": "Texts/level.json", "type": "json", "labels": ["texts"]},
    {"key": "Levels/broken", "path": "Texts/broken.json", "type": "json"},
    {"key": "Data/Blob", "path": "Data/blob.bytes", "type": "bytes"},
    {"key": "Icons/Coin", "path": "Icons/coin.png", "type": "sprite", "pivot": [0, 1], "border": [1, 2, 3, 0],
     "labels": ["texts"]},
    {"key": "Icons/CoinTexture", "path": "Icons/coin.png", "type": "texture"},
    {"key": "Texts/Missing", "path": "Texts/missing.txt", "type": "text"})";

  // One frame after the workers are done.
  void Frame() {
    engine.DrainWorkers();
    engine.Step(kFrame);
  }

  engine::Engine engine;
  engine::TempDir dir;
  // Must stay below dir, since members are initialised in declaration order.
  fs::path root = dir / "assets";
  std::unique_ptr<AssetCatalogue> catalogue;
};

}  // namespace engine::asset_test
