#pragma once
// PNG and JPEG files to and from textures.
//
// Decoding checks the file's structure before any pixel is decoded: a truncated or
// malformed file, or one whose header claims more than kMaxSide pixels a side, gives
// no texture and one error log line, never a crash or a huge allocation. Decoding is
// safe on any thread; DecodeFileAsync does the work on the engine's workers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "engine/media/Texture.h"

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

// What one kind of picture may take: its pixels once decoded (four bytes each) and its file's
// size, which is checked before the file is read. A picture over either is refused, named in
// the error, so a hostile file cannot take more memory than its kind is designed for.
struct ImageBudget {
  int64_t maxPixels = int64_t{64} * 1024 * 1024;  // 256 MiB once expanded to RGBA
  std::size_t maxFileBytes = std::size_t{256} * 1024 * 1024;
};

struct ImageInfo {
  ImageFormat format = ImageFormat::Unknown;
  int width = 0;
  int height = 0;
};

class ImageCodec {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = ImageBudget{}.maxPixels;
  static constexpr std::size_t kMaxFileBytes = ImageBudget{}.maxFileBytes;

  // From the signature alone.
  static ImageFormat DetectFormat(std::span<const uint8_t> bytes);
  // Walks the file's chunks (PNG) or markers (JPEG) without decoding pixels; nullopt with
  // the reason when the data is not a complete, well-formed image of a supported format.
  static std::optional<ImageInfo> Inspect(std::span<const uint8_t> bytes, std::string* error = nullptr);

  // RGBA8 texture, row 0 at the top; null (and a log line naming `name`) on failure. Once
  // `cancel` fires the decoder stops at its next read of the data (a few KiB later) and gives
  // null with the error "cancelled" and no log line: a quit need not wait for a whole picture.
  static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes, std::string_view name = {},
                                         std::string* error = nullptr, ImageBudget budget = {},
                                         const CancellationToken& cancel = {});
  static std::shared_ptr<Texture> DecodeFile(const std::filesystem::path& path, std::string* error = nullptr,
                                             ImageBudget budget = {});
  // Reads and decodes on a worker; completes with null on failure.
  static Task<std::shared_ptr<Texture>> DecodeFileAsync(std::filesystem::path path);

  // Empty on failure (with a log line). JPEG has no alpha channel: it is dropped.
  static std::vector<uint8_t> EncodePng(const Texture& texture, std::string* error = nullptr);
  static std::vector<uint8_t> EncodeJpeg(const Texture& texture, int quality = 90, std::string* error = nullptr);
  // Replace the file atomically; the folder must exist.
  static bool SavePng(const Texture& texture, const std::filesystem::path& path, std::string* error = nullptr);
  static bool SaveJpeg(const Texture& texture, const std::filesystem::path& path, int quality = 90,
                       std::string* error = nullptr);
};

const char* ImageFormatName(ImageFormat format);

}  // namespace engine
