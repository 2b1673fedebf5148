#pragma once
// Where a store may open or create its file below the data folder.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Makes `path` safe for a store to open or create below `base`: each folder on the way is a
// real folder inside `base`, and the file is missing or a regular file inside `base`. A link
// out, a special file, or a file where a folder belongs is moved aside (the link itself, never
// what it points at) and named in `movedAside`; missing folders are created. False, with the
// reason, when the path still cannot be used.
bool PrepareStorePath(const std::filesystem::path& base, const std::filesystem::path& path,
                      std::vector<std::string>* movedAside = nullptr, std::string* error = nullptr);

// True while the last read of `path` was refused by its permissions: a file that could not be
// read is not a damaged one, so the atomic write refuses to replace it until a read succeeds.
bool IsHeldUnreadable(const std::filesystem::path& path);

// Makes every read below `scope` fail as permission denied (empty: none), for tests, which may
// run as a user that reads everything.
void InjectReadDenied(std::filesystem::path scope);

}  // namespace engine
