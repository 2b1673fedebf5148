/*
 * Checks decoding and encoding of PNG and JPEG pictures: known bytes, round trips, damaged input,
 * cancelling, size budgets, worker decoding and buffer reuse. Most tests build a picture with
 * Pattern, encode it and compare the decoded bytes, exactly for PNG and within a tolerance for
 * JPEG, which loses detail. Failing decodes give an empty result, with the reason in an error
 * string, the log or both. A LogCapture has to exist before the call whose lines it should see.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/ImageCodec.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/TempDir.h"

namespace {

using engine::ImageCodec;
using engine::Texture;

// 2x2 RGBA written by an independent encoder: red, green / blue, half-transparent white (top row first).
const std::vector<uint8_t> kKnownRgbaPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49,
    0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// 2x1 palette image with a transparency chunk: opaque red, fully transparent blue.
const std::vector<uint8_t> kKnownPalettePng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3, 0xfc, 0x8f, 0xb8, 0x00,
    0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0x6c, 0xa1, 0xfd, 0x8e,
    0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0xff, 0x00, 0xe5, 0xb7, 0x30, 0x4a, 0x00, 0x00, 0x00,
    0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0xbf,
    0x7a, 0x3f, 0x4a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Takes plain ints so that pixel lists read easily. Values must be 0 to 255, since a larger one
// would wrap: 256 becomes 0.
std::vector<uint8_t> Rgba(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

// Every channel varies independently, alpha included, so a swapped channel or a flipped row shows.
Texture Pattern(int width, int height) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The cast wraps large sums: x = 36, y = 22 gives 274, stored as 18.
      pixels.push_back(static_cast<uint8_t>(x * 7 + y));
      pixels.push_back(static_cast<uint8_t>(y * 11));
      pixels.push_back(static_cast<uint8_t>((x * y) ^ 0x5A));
      // Column 0 is fully transparent but still has colour, so a codec that drops the colour of
      // invisible pixels fails the exact comparison.
      pixels.push_back(static_cast<uint8_t>(x == 0 ? 0 : (x * 37 + y * 3) % 256));
    }
  return Texture(width, height, std::move(pixels), "pattern");
}

TEST(ImageCodec, DecodesKnownFilesTopRowFirst) {
  auto rgba = ImageCodec::Decode(kKnownRgbaPng, "rgba");
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->Width(), 2);
  EXPECT_EQ(rgba->Height(), 2);
  // Four bytes a pixel in the order red, green, blue, alpha. The last pixel's alpha of 128 shows
  // that colours are not multiplied by alpha, as its white stays 255.
  EXPECT_EQ(rgba->Pixels(), Rgba({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}));

  auto palette = ImageCodec::Decode(kKnownPalettePng, "palette");
  ASSERT_TRUE(palette);
  // With four bytes a pixel, index 3 is the first pixel's alpha and index 7 the second's.
  EXPECT_EQ(palette->Pixels()[3], 255);  // red stays opaque
  EXPECT_EQ(palette->Pixels()[0], 255);
  EXPECT_EQ(palette->Pixels()[7], 0);  // the transparent palette entry keeps its alpha
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
  engine::TempDir dir;
  const Texture original = Pattern(37, 23);

  auto fromMemory = ImageCodec::Decode(ImageCodec::EncodePng(original));
  ASSERT_TRUE(fromMemory);
  EXPECT_EQ(fromMemory->Width(), 37);
  EXPECT_EQ(fromMemory->Height(), 23);
  EXPECT_EQ(fromMemory->Pixels(), original.Pixels());

  // Missing folders are not created; saving reports failure instead.
  EXPECT_FALSE(ImageCodec::SavePng(original, dir / "no" / "such" / "folder.png"));
  ASSERT_TRUE(ImageCodec::SavePng(original, dir / "pattern.png"));
  auto fromFile = ImageCodec::DecodeFile(dir / "pattern.png");
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->Pixels(), original.Pixels());
  // The file's name without its extension.
  EXPECT_EQ(fromFile->Name(), "pattern");
}

TEST(ImageCodec, JpegRoundTripStaysClose) {
  // A smooth picture, dark at the top and light at the bottom.
  Texture gradient(64, 48);
  // Red runs from 0 in row 0 to 1 in row 47 and green from 0 to 1 across the columns. Alpha is
  // well below 1 so that the 255 expected after decoding cannot come from the source.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) gradient.SetPixel(x, y, engine::Color(y / 47.0f, x / 63.0f, 0.5f, 0.3f));
  auto decoded = ImageCodec::Decode(ImageCodec::EncodeJpeg(gradient, 95));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->Width(), 64);
  ASSERT_EQ(decoded->Height(), 48);
  long error = 0;
  for (std::size_t i = 0; i < gradient.Pixels().size(); ++i) {
    // Every fourth byte is alpha, which is checked on its own and kept out of the colour error.
    // The size checks above keep the index within both pictures.
    if (i % 4 == 3) {
      EXPECT_EQ(decoded->Pixels()[i], 255) << "JPEG has no alpha";
      continue;
    }
    error += std::abs(int(decoded->Pixels()[i]) - int(gradient.Pixels()[i]));
  }
  // The mean difference per colour byte: 64 * 48 * 3 = 9216 bytes, so the total must stay under
  // 27648.
  EXPECT_LT(error / double(64 * 48 * 3), 3.0);
  // These two pin the row order: a picture flipped top to bottom would be light in row 0 and dark
  // in row 47.
  EXPECT_LT(decoded->GetPixel(10, 0).r, 0.1f);
  EXPECT_GT(decoded->GetPixel(10, 47).r, 0.9f);
}

TEST(ImageCodec, BadDataGivesNoTextureAndALogLine) {
  const std::vector<uint8_t> png = ImageCodec::EncodePng(Pattern(40, 30));
  const std::vector<uint8_t> jpeg = ImageCodec::EncodeJpeg(Pattern(40, 30), 80);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpeg.empty());
  auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1) - png.begin();

  // The helpers take the bytes by value, so each case damages its own copy and the originals stay
  // whole for the next.
  auto cut = [](std::vector<uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  auto flip = [](std::vector<uint8_t> bytes, std::size_t at) {
    // Flipping all eight bits makes sure the byte changes, whatever it was.
    bytes[at] ^= 0xFF;
    return bytes;
  };
  auto withWidth = [](std::vector<uint8_t> bytes, uint32_t width) {
    // A PNG has 8 signature bytes, then the first chunk's length and type at 4 bytes each, so the
    // width starts at byte 16, highest byte first. 20000 is 0x4E20 and is written as 00 00 4E 20.
    // The chunk's checksum is left alone, and the expected reason is still the size.
    bytes[16] = uint8_t(width >> 24), bytes[17] = uint8_t(width >> 16), bytes[18] = uint8_t(width >> 8),
    bytes[19] = uint8_t(width);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const std::string text = "definitely not a picture";
  // The end chunk takes 12 bytes: 4 for the length, 4 for the type, 4 for the checksum and no
  // data. Cutting it off leaves the picture data complete, and the file must still be refused.
  const std::vector<Case> cases = {
      {"empty", {}, "no data"},
      {"text", {text.begin(), text.end()}, "not a PNG or JPEG"},
      {"png cut in half", cut(png, png.size() / 2), "truncated PNG"},
      {"png without its end chunk", cut(png, png.size() - 12), "truncated PNG"},
      {"png with a damaged data byte", flip(png, static_cast<std::size_t>(idat) + 10), "corrupt image data"},
      {"png claiming 20000 px", withWidth(png, 20000), "larger than the limit"},
      {"jpeg cut short", cut(jpeg, jpeg.size() * 3 / 5), "truncated JPEG"},
      {"jpeg scan without a frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x00}, "malformed JPEG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so a line logged by an earlier case cannot satisfy the check.
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(ImageCodec::Decode(c.bytes, "sample", &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ImageCodec: cannot decode 'sample'"));
  }
}

TEST(ImageCodec, ACancelledDecodeGivesNoTextureAndNoErrorLineAndALiveTokenChangesNothing) {
  // Big enough that the decoders read their data in several pieces.
  const Texture pattern = Pattern(300, 200);
  const std::vector<uint8_t> files[] = {ImageCodec::EncodePng(pattern), ImageCodec::EncodeJpeg(pattern, 90)};
  for (const auto& file : files) {
    SCOPED_TRACE(file.size());
    auto plain = ImageCodec::Decode(file, "plain");
    ASSERT_TRUE(plain);

    engine::CancellationTokenSource live;
    // A null error pointer is allowed, and the empty braces leave the budget at its defaults, so
    // the token is what sets this call apart from the plain one.
    auto through = ImageCodec::Decode(file, "through", nullptr, {}, live.Token());
    ASSERT_TRUE(through);
    EXPECT_EQ(through->Pixels(), plain->Pixels());

    engine::CancellationTokenSource cancelled;
    // Cancelled before the decode starts, so the outcome does not depend on timing.
    cancelled.Cancel();
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(ImageCodec::Decode(file, "cancelled", &error, {}, cancelled.Token()));
    EXPECT_EQ(error, "cancelled");
    // The picture's name is also "cancelled", and error lines quote the name, so this search would
    // catch an ordinary failure line too.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "cancelled")) << "a cancel is no fault";
  }
}

// A picture's kind bounds what it may take: over its budget of pixels it is refused before any
// pixel is decoded; over its budget of bytes, a file is refused before it is read.
TEST(ImageCodec, APictureOverItsBudgetIsRefusedWithTheReason) {
  const std::vector<uint8_t> png = ImageCodec::EncodePng(Pattern(40, 30));
  engine::TempDir dir{"image-budget"};
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "p.png", std::span<const uint8_t>(png)));
  std::string error;
  // Both limits are inclusive: 40 * 30 = 1200 pixels and the exact number of bytes still fit. Each
  // refusal below lowers one limit by one and keeps the other, so the reason can only come from
  // that one.
  EXPECT_TRUE(ImageCodec::Decode(png, "fits", &error, {40 * 30, png.size()})) << error;
  engine::LogCapture log;
  EXPECT_FALSE(ImageCodec::Decode(png, "too many pixels", &error, {40 * 30 - 1, png.size()}));
  EXPECT_NE(error.find("40x30 is over this picture's budget of 1199 pixels"), std::string::npos) << error;
  EXPECT_FALSE(ImageCodec::DecodeFile(dir / "p.png", &error, {40 * 30, png.size() - 1}));
  EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "p.png"));
}

TEST(ImageCodec, AsyncDecodeReadsOnAWorker) {
  engine::Engine engine;
  engine::TempDir dir;
  const Texture original = Pattern(9, 5);
  ASSERT_TRUE(ImageCodec::SavePng(original, dir / "a.png"));
  engine::LogCapture log;

  auto good = ImageCodec::DecodeFileAsync(dir / "a.png");
  auto missing = ImageCodec::DecodeFileAsync(dir / "missing.png");
  // Waits for both decodes, so the results can be read without running frames.
  engine.DrainWorkers();
  ASSERT_TRUE(good.IsSucceeded());
  ASSERT_TRUE(good.Result());
  EXPECT_EQ(good.Result()->Pixels(), original.Pixels());
  // A file that cannot be read does not fail the task. It succeeds with an empty result and the
  // reason goes to the log, so callers must check the result as well.
  ASSERT_TRUE(missing.IsSucceeded());
  EXPECT_FALSE(missing.Result());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing.png"));
}

// A freed picture's buffer is written over by the next decode of its size: every byte of it,
// including the alpha an opaque JPEG leaves out, and never while the first texture still lives.
TEST(ImageCodec, DecodeReusesAFreedTexturesBufferAndOverwritesAllOfIt) {
  const std::vector<uint8_t> withAlpha = ImageCodec::EncodePng(Pattern(301, 299));  // alpha 0 in column 0
  const std::vector<uint8_t> opaque = ImageCodec::EncodeJpeg(Pattern(301, 299), 90);
  // Stays alive to the end, so its buffer cannot be the one handed out again.
  auto reference = ImageCodec::Decode(opaque);
  ASSERT_TRUE(reference);

  auto first = ImageCodec::Decode(withAlpha);
  ASSERT_TRUE(first);
  // Kept for comparing addresses only. After the reset below it points to memory the test no
  // longer holds and must not be read through.
  const uint8_t* buffer = first->Pixels().data();
  auto whileFirstLives = ImageCodec::Decode(opaque);
  ASSERT_TRUE(whileFirstLives);
  EXPECT_NE(whileFirstLives->Pixels().data(), buffer);
  // Gives the buffer back. The other two textures of this size are still alive, so the next decode
  // can only get this one.
  first.reset();

  auto reused = ImageCodec::Decode(opaque);
  ASSERT_TRUE(reused);
  EXPECT_EQ(reused->Pixels().data(), buffer);
  // The old picture had alpha 0 in column 0 and the reference has 255 there, so a byte left
  // unwritten would show.
  EXPECT_EQ(reused->Pixels(), reference->Pixels());
  EXPECT_EQ(reused->Width(), 301);
  EXPECT_EQ(reused->Height(), 299);
}

TEST(ImageCodec, EncodingAnEmptyTextureFails) {
  engine::LogCapture log;
  // Failure is an empty byte list, which callers must check before using the result.
  EXPECT_TRUE(ImageCodec::EncodePng(Texture(0, 0)).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ImageCodec: cannot encode"));
}

}  // namespace
