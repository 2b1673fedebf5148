/*
 * Appends lines to numbered files in one folder, moving to the next number when the size limit
 * would be passed and deleting the oldest beyond the file count. Open finds the numbers left by
 * earlier runs and resumes the highest; Append formats a line and calls Roll when it does not fit.
 * _indices is kept ascending, with the file being written last, and _size follows that file's
 * length. OpenCurrent, Roll, Prune and StampInto rely on their caller holding _mutex.
 */
#include "platform/offlinelog/RollingLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/storage/StorePath.h"

namespace platform::offlinelog {
namespace {

constexpr std::string_view kExtension = ".log";
constexpr int kIndexDigits = 6;

// The index of "<name>_<digits>.log", or -1.
int64_t IndexOf(std::string_view file, std::string_view name) {
  // With the name "game", "game_000012.log" gives 12, while "game_old_000001.log" leaves
  // "old_000001", which is not a number, and gives -1. Numbers start at 1, so 0 and negative ones
  // are refused.
  if (file.size() <= name.size() + 1 + kExtension.size() || !file.starts_with(name) || file[name.size()] != '_' ||
      !file.ends_with(kExtension)) {
    return -1;
  }
  const std::string_view digits = file.substr(name.size() + 1, file.size() - name.size() - 1 - kExtension.size());
  int64_t index = -1;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size() || index < 1) return -1;
  return index;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

RollingLogFile::RollingLogFile(std::filesystem::path folder, std::string name, Settings settings,
                               std::filesystem::path base)
    : _folder(std::move(folder)), _base(std::move(base)), _name(std::move(name)), _settings(settings) {}

RollingLogFile::~RollingLogFile() {
  if (_fd >= 0) ::close(_fd);
}

std::shared_ptr<RollingLogFile> RollingLogFile::Open(std::filesystem::path folder, std::string name,
                                                     Settings settings, std::string* error,
                                                     std::filesystem::path base) {
  if (base.empty()) base = folder.parent_path();
  // The folder as a link out of the data folder would take every file elsewhere.
  std::vector<std::string> movedAside;
  std::string why;
  if (!engine::PrepareStorePath(base, folder / (name + "_000001" + std::string(kExtension)), &movedAside, &why)) {
    if (error) *error = "cannot use " + folder.string() + ": " + why;
    return nullptr;
  }
  for (const auto& line : movedAside) engine::Log::Warning("offline log: " + line);
  std::error_code code;
  std::shared_ptr<RollingLogFile> log(
      new RollingLogFile(std::move(folder), std::move(name), settings, std::move(base)));
  for (const auto& entry : std::filesystem::directory_iterator(log->_folder, code)) {
    if (!entry.is_regular_file(code)) continue;
    const int64_t index = IndexOf(entry.path().filename().string(), log->_name);
    if (index > 0) log->_indices.push_back(index);
  }
  // Directory order is unspecified, and back() must be the highest number.
  std::sort(log->_indices.begin(), log->_indices.end());
  if (log->_indices.empty()) log->_indices.push_back(1);
  std::lock_guard lock(log->_mutex);
  if (!log->OpenCurrent(error)) return nullptr;
  // A file already full from an earlier run takes no more lines; a new one is started at once.
  if (log->_size >= log->_settings.sizeLimit && !log->Roll()) {
    if (error) *error = "cannot start a new file in " + log->_folder.string();
    return nullptr;
  }
  log->Prune();
  return log;
}

std::filesystem::path RollingLogFile::PathOf(int64_t index) const {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%0*lld", kIndexDigits, static_cast<long long>(index));
  return _folder / (_name + "_" + digits + std::string(kExtension));
}

bool RollingLogFile::OpenCurrent(std::string* error) {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
  const std::filesystem::path path = PathOf(_indices.back());
  std::vector<std::string> movedAside;
  std::string why;
  if (!engine::PrepareStorePath(_base, path, &movedAside, &why)) {
    if (error) *error = "cannot use " + path.string() + ": " + why;
    return false;
  }
  for (const auto& line : movedAside) engine::Log::Warning("offline log: " + line);
  // Never blocks on what may still appear there after the check.
  _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (_fd < 0) {
    if (error) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Checked on the open descriptor, not the path, so the answer is about the very file that will
  // be written.
  if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(_fd);
    _fd = -1;
    if (error) *error = "cannot open " + path.string() + ": not a regular file";
    return false;
  }
  _size = static_cast<int64_t>(info.st_size);
  return true;
}

bool RollingLogFile::Roll() {
  // OpenCurrent opens the last index, so the new one goes in first. With a file count of 3, {3, 4,
  // 5} becomes {3, 4, 5, 6} and, once the file is open, Prune leaves {4, 5, 6}.
  _indices.push_back(_indices.back() + 1);
  if (!OpenCurrent(nullptr)) {
    _indices.pop_back();
    return false;
  }
  Prune();
  return true;
}

void RollingLogFile::Prune() {
  // At least one is kept, so the file being written, last in the list, is never deleted.
  const std::size_t keep = static_cast<std::size_t>(std::max(1, _settings.fileCount));
  while (_indices.size() > keep) {
    std::error_code code;
    std::filesystem::remove(PathOf(_indices.front()), code);
    _indices.erase(_indices.begin());
  }
}

void RollingLogFile::Configure(Settings settings) {
  std::lock_guard lock(_mutex);
  _settings = settings;
  // A smaller file count deletes old files now; a new size limit is first applied at the next
  // Append.
  Prune();
}

void RollingLogFile::StampInto(std::string& line) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const int64_t second = ms / 1000;
  // The date text is rebuilt only when the second changes. At 1700000000042 ms the second is
  // 1700000000 and the rest is printed as ".042 ".
  if (second != _stampSecond) {
    const std::time_t time = static_cast<std::time_t>(second);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    _stamp = text;
    _stampSecond = second;
  }
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03d ", static_cast<int>(ms % 1000));
  line += _stamp;
  line += millis;
}

bool RollingLogFile::Append(std::string_view message) {
  bool echo = false;
  std::string line;
  {
    std::lock_guard lock(_mutex);
    if (_fd < 0) return false;
    line.reserve(message.size() + 32);
    if (_settings.format == Format::Main) StampInto(line);
    line += message;
    // The floor of 2 leaves room for one byte of text and the newline.
    const std::size_t limit = static_cast<std::size_t>(std::max<int64_t>(_settings.sizeLimit, 2));
    // With a limit of 10 a 12-byte line is cut at 9, so the newline makes it 10. If byte 9 is the
    // second half of a two-byte character, cut steps back to 8 and the whole character is dropped.
    if (line.size() + 1 > limit) {
      // Cut to fit one file, on a character boundary of the UTF-8 text.
      std::size_t cut = limit - 1;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
      line.resize(cut);
    }
    line += '\n';
    // At a limit of 100 and a size of 90, a 10-byte line still fits and an 11-byte one rolls. An
    // empty file is not rolled, which would leave it behind unused.
    if (_size > 0 && _size + static_cast<int64_t>(line.size()) > _settings.sizeLimit && !Roll()) return false;
    if (!WriteAll(_fd, line)) return false;
    _size += static_cast<int64_t>(line.size());
    echo = _settings.echo;
  }
  // Done after the lock is released, so echoing does not hold up other writers; the newline is
  // left off.
  if (echo) engine::Log::Info(std::string_view(line).substr(0, line.size() - 1));
  return true;
}

std::vector<std::filesystem::path> RollingLogFile::Files() const {
  std::lock_guard lock(_mutex);
  std::vector<std::filesystem::path> files;
  files.reserve(_indices.size());
  for (int64_t index : _indices) files.push_back(PathOf(index));
  return files;
}

}  // namespace platform::offlinelog
