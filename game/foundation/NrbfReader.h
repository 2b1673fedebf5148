#pragma once
// Reads one binary record stream into a document. Every length and count is checked
// against the bytes that remain and against fixed caps, so a cut, damaged or hostile
// stream is a failure with a reason, never a crash or a huge allocation. Bytes after
// the end record are ignored. No class is looked up by the names it finds. The memory a
// read may use is bounded by a small multiple of the stream's size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/foundation/NrbfDocument.h"

namespace game {

class NrbfReader {
 public:
  static constexpr std::size_t kMaxMembers = 4096;
  static constexpr std::size_t kMaxElements = std::size_t{1} << 18;  // summed over all arrays
  static constexpr int kMaxDepth = 64;
  // The memory one read may use for its document: this much per byte of stream, plus a base
  // that any ordinary record fits in.
  static constexpr std::size_t kMemoryPerByte = 32;
  static constexpr std::size_t kMemoryBase = std::size_t{8} << 20;

  static std::optional<NrbfDocument> Read(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace game
