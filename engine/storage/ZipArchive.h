#pragma once
// Standard ZIP archives of a folder's files, and their entries read back. The archive is built in
// memory and written in one atomic replace, so a failure leaves no half-written target.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ZipArchive {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;  // name, bytes

  // Every regular file under `folder` (links are skipped), named by its path relative to `folder`
  // with '/' separators, deflated, in name order. An empty folder gives an empty archive.
  static bool WriteFolder(const std::filesystem::path& folder, const std::filesystem::path& target,
                          std::string* error = nullptr);
  // The entries in archive order; none when the file is no readable archive.
  static std::optional<Entries> ReadEntries(const std::filesystem::path& archive, std::string* error = nullptr);
};

}  // namespace engine
