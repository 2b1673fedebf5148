#include "framework/core/files/SystemFileProvider.h"

#include <fnmatch.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/Async.h"
#include "engine/storage/Paths.h"

namespace mavo::sdk::framework {

namespace fs = std::filesystem;

bool SystemFileProvider::FileExists(const Path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void SystemFileProvider::DeleteFile(const Path& path) { fs::remove(path); }

void SystemFileProvider::CreateDirectory(const Path& path) { fs::create_directories(path); }

bool SystemFileProvider::DirectoryExists(const Path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string SystemFileProvider::ReadAllText(const Path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SystemFileProvider::WriteAllText(const Path& path, const std::string& content) { WriteAllBytes(path, content); }

void SystemFileProvider::WriteAllBytes(const Path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

engine::Task<std::string> SystemFileProvider::GetTempPath() {
  co_await engine::SwitchToMainThread();
  co_return engine::Paths::PersistentDataPath().string() + "/temp/";
}

void SystemFileProvider::CreateFile(const Path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw std::runtime_error("cannot create " + path.string());
}

void SystemFileProvider::MoveFile(const Path& source, const Path& destination) { fs::rename(source, destination); }

std::vector<SystemFileProvider::Path> SystemFileProvider::GetFiles(const Path& directory, const std::string& searchPattern,
                                                                   SearchOption option) {
  std::vector<Path> files;
  auto take = [&](const fs::directory_entry& entry) {
    if (entry.is_regular_file() && fnmatch(searchPattern.c_str(), entry.path().filename().c_str(), 0) == 0) {
      files.push_back(entry.path());
    }
  };
  if (option == SearchOption::AllDirectories) {
    for (const auto& entry : fs::recursive_directory_iterator(directory)) take(entry);
  } else {
    for (const auto& entry : fs::directory_iterator(directory)) take(entry);
  }
  return files;
}

}  // namespace mavo::sdk::framework
