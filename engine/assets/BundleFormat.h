#pragma once
// Internal to the asset module: the layout of a bundle file, shared by the builder and
// the reader. A bundle is a zip archive with a manifest entry that lists the assets in
// stored order; asset data lives in entries named by position ("assets/3.png"), so an
// asset's name never becomes a path anywhere.
//
//   manifest.json: {"format": "spotdiff-bundle", "version": 1, "assets": [
//     {"name": "Data", "type": "text", "entry": "assets/0.txt"},
//     {"name": "base", "type": "sprite", "entry": "assets/1.png",
//      "pivot": [0.5, 0.5], "border": [0, 0, 0, 0], "pixelsPerUnit": 100}]}
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::bundle_format {

inline constexpr const char* kManifestEntry = "manifest.json";
inline constexpr const char* kFormatName = "spotdiff-bundle";
inline constexpr int kVersion = 1;
inline constexpr std::size_t kMaxManifestBytes = std::size_t{4} * 1024 * 1024;
inline constexpr std::size_t kMaxEntryBytes = std::size_t{256} * 1024 * 1024;
inline constexpr std::size_t kMaxNameBytes = 255;

// Names are plain identifiers or '/'-separated paths without empty, "." or ".." parts,
// control characters or backslashes.
inline bool IsValidAssetName(std::string_view name, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return fail("the name is empty");
  if (name.size() > kMaxNameBytes) return fail("the name is too long");
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return fail("the name holds a control character");
    if (c == '\\') return fail("the name holds a backslash");
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return fail("the name is not a plain relative name");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// A zip entry name that a tool unpacking the bundle would write outside its folder: absolute
// ("/x", "C:x"), or with a ".." part, or with a backslash (a separator elsewhere).
inline bool IsEscapingEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return true;
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

}  // namespace engine::bundle_format
