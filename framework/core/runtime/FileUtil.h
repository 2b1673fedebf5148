#pragma once
// Folder and whole-file helpers of the framework runtime. DeleteDir, CreateDir and ReadFile let
// their failures (access denied, a file in the way) reach the caller as std::filesystem errors;
// WriteFile logs its failure ("FileUtil: <message>") and does not tell the caller.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavo::sdk::framework {

class FileUtil {
 public:
  // When the folder exists: its files not ending in ".meta", then each subfolder by the same rule,
  // then the folder with whatever is left. A link is removed as a link, never followed.
  static void DeleteDir(const std::string& path);
  // With `clean`, DeleteDir first; then the missing folders from the top down.
  static void CreateDir(const std::string& path, bool clean = false);
  // The whole file; none when it does not exist.
  static std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path);
  // Creates the parent folders, then replaces the file with the text (atomically).
  static void WriteFile(const std::string& path, std::string_view text);
};

}  // namespace mavo::sdk::framework
