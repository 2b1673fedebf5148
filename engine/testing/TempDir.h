#pragma once
// A fresh private folder for one test, removed with everything in it when the
// helper goes out of scope.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "spotdiff-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }
  std::string String() const { return _path.string(); }

 private:
  std::filesystem::path _path;
};

}  // namespace engine
