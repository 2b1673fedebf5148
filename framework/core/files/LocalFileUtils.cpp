/*
 * Does its file work through two injected providers, one for the file system and one for HTTP.
 * Temporary files build on temporary directories, and a download passes through a side file before
 * it takes its target's place. Shared access goes through one pair of slots, in which a mock wins
 * over the real instance made on demand.
 */
#include "framework/core/files/LocalFileUtils.h"

#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "framework/core/files/SystemFileProvider.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "LocalFileUtils";

struct Slots {
  std::shared_ptr<LocalFileUtils> instance;
  std::shared_ptr<LocalFileUtils> mock;
};

Slots& State() {
  static Slots slots;
  return slots;
}

// A reset drops both slots, so a reference taken from Instance earlier stays valid only while
// somebody else owns the object.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { State() = Slots{}; });

// std::invalid_argument carries no parameter name; the message names it after the text.
std::invalid_argument ArgumentError(const std::string& message, const char* parameter) {
  return std::invalid_argument(message + " (Parameter '" + parameter + "')");
}

}  // namespace

LocalFileUtils::LocalFileUtils(std::shared_ptr<IFileSystemProvider> fileSystem, std::shared_ptr<IHttpProvider> httpProvider)
    : _fileSystem(std::move(fileSystem)), _httpProvider(std::move(httpProvider)) {
  if (!_fileSystem) throw std::invalid_argument("fileSystem");
  if (!_httpProvider) throw std::invalid_argument("httpProvider");
}

LocalFileUtils& LocalFileUtils::Instance() {
  Slots& slots = State();
  if (slots.mock) return *slots.mock;
  if (!slots.instance) {
    slots.instance = std::make_shared<LocalFileUtils>(std::make_shared<SystemFileProvider>(), std::make_shared<HttpProvider>());
  }
  return *slots.instance;
}

// Null takes the mock away again; a real instance made before keeps its own slot and is returned
// as before.
void LocalFileUtils::SetMock(std::shared_ptr<LocalFileUtils> utils) { State().mock = std::move(utils); }

engine::Task<LocalFileUtils::Path> LocalFileUtils::GetTemporaryDirectory(std::vector<std::string> subDirectories) {
  Path directory = co_await _fileSystem->GetTempPath();
  // {"mavo", "config"} gives "<temp>/mavo/config"; an empty list leaves the temporary folder
  // itself.
  for (const std::string& sub : subDirectories) directory /= sub;
  if (!_fileSystem->DirectoryExists(directory)) _fileSystem->CreateDirectory(directory);
  co_return _fileSystem->GetDirectoryInfo(directory);
}

engine::Task<LocalFileUtils::Path> LocalFileUtils::CreateTemporaryFile(std::string fileName,
                                                                       std::vector<std::string> subDirectories) {
  if (fileName.empty()) throw ArgumentError("fileName cannot be null or empty.", "fileName");
  const Path directory = co_await GetTemporaryDirectory(std::move(subDirectories));
  const Path file = directory / fileName;
  // An existing file keeps its content, so a caller must not expect the returned file to be empty.
  if (!_fileSystem->FileExists(file)) _fileSystem->CreateFile(file);
  co_return _fileSystem->GetFileInfo(file);
}

engine::Task<LocalFileUtils::Path> LocalFileUtils::CreateTemporaryFileAsync(std::string fileName,
                                                                            std::vector<std::string> subDirectories) {
  return CreateTemporaryFile(std::move(fileName), std::move(subDirectories));
}

void LocalFileUtils::DeleteFile(const Path& filePath) {
  if (filePath.empty()) throw ArgumentError("filePath cannot be null or empty.", "filePath");
  // A missing file is logged and skipped rather than thrown, so ClearDirectory carries on when a
  // listed file has gone by the time its turn comes.
  if (!_fileSystem->FileExists(filePath)) {
    Log::W("File not found: " + filePath.string(), kTag);
    return;
  }
  _fileSystem->DeleteFile(filePath);
}

void LocalFileUtils::ClearDirectory(const Path& directoryPath, bool recursive, std::string filter,
                                    const std::vector<std::string>& exclude) {
  if (directoryPath.empty()) throw ArgumentError("directoryPath cannot be null or empty.", "directoryPath");
  if (!_fileSystem->DirectoryExists(directoryPath)) {
    Log::W("Directory does not exist: " + directoryPath.string(), kTag);
    return;
  }
  if (filter.empty()) filter = "*";
  // The list is complete before the first delete, so deleting does not disturb a directory walk in
  // progress. Subfolders themselves are not removed.
  const auto files = _fileSystem->GetFiles(directoryPath, filter,
                                           recursive ? SearchOption::AllDirectories : SearchOption::TopDirectoryOnly);
  for (const Path& file : files) {
    const std::string name = file.filename().string();
    bool kept = false;
    // Compares the bare file name exactly: in a recursive clear, "a.json" in the list keeps the
    // "a.json" of every subfolder.
    for (const std::string& excluded : exclude) kept = kept || excluded == name;
    if (!kept) DeleteFile(file);
  }
}

engine::Task<LocalFileUtils::Path> LocalFileUtils::DownloadFile(std::string url, Path file, engine::CancellationToken cancel) {
  if (file.empty()) throw ArgumentError("File is null: ", "file");
  // "a.json" alone has no parent path and is refused below; "data/a.json" gives "data".
  const Path directory = file.parent_path();
  if (directory.empty()) throw ArgumentError("Directory name is empty: " + file.string(), "directoryName");
  if (!_fileSystem->DirectoryExists(directory)) _fileSystem->CreateDirectory(directory);
  const Path temporary = Path(file.string() + ".tmp");
  // Nothing is written until the whole text has arrived, so a failed or cancelled request leaves
  // the old file as it was.
  const std::string text = co_await _httpProvider->DownloadStringAsync(std::move(url), std::move(cancel));
  _fileSystem->WriteAllBytes(temporary, text);
  // The old file goes only after the new text is complete in the ".tmp" file. Removing it first
  // means the move does not depend on a provider that overwrites an existing destination.
  if (_fileSystem->FileExists(file)) _fileSystem->DeleteFile(file);
  _fileSystem->MoveFile(temporary, file);
  Log::D("Downloaded file success: " + file.string(), kTag);
  co_return _fileSystem->GetFileInfo(file);
}

std::string LocalFileUtils::ReadText(const Path& file) {
  if (!_fileSystem->FileExists(file)) throw std::runtime_error("File not found: " + file.string());
  return _fileSystem->ReadAllText(file);
}

void LocalFileUtils::WriteFile(const Path& file, const std::string& data,
                               const std::function<std::string(const std::string&)>& serializer) {
  // An empty std::function tests false, and the data is then written unchanged.
  _fileSystem->WriteAllText(file, serializer ? serializer(data) : data);
}

}  // namespace mavo::sdk::framework
