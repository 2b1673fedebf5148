/*
 * Backs the Java offline-log class with rolling files. Each object maps log names to writers,
 * while a process-wide table keyed by folder makes objects with the same root share one writer.
 * createLogger opens or reconfigures a writer and stores it in the object; log then looks the name
 * up and appends. The table holds only weak pointers, so a writer goes away with its last holder.
 */
#include "platform/offlinelog/OfflineLogLibrary.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "engine/core/ResetRegistry.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"
#include "platform/offlinelog/RollingLogFile.h"

namespace platform::offlinelog {
namespace {

using native::JavaObject;

std::atomic<OfflineLogLibrary::RootDirAnswer> gRootDirAnswer{OfflineLogLibrary::RootDirAnswer::Folder};
std::atomic<bool> gFailWrites{false};

// One writer per log folder for the whole process, however many objects open it.
struct Writers {
  std::mutex mutex;
  std::map<std::filesystem::path, std::weak_ptr<RollingLogFile>> byFolder;
};

Writers& GetWriters() {
  static Writers* writers = new Writers();  // never destroyed: objects may log during teardown
  return *writers;
}

bool IsPlainName(const std::string& name) {
  // The name becomes both a folder and a file name prefix, so separators and dot names that would
  // lead to another folder are refused. The explicit length 3 makes the search include the NUL
  // character, where a plain literal would stop before it.
  return !name.empty() && name.size() <= 128 && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

class OfflineLogObject : public native::JavaState {
 public:
  explicit OfflineLogObject(const JavaObject& activity)
      : _root(std::filesystem::path(activity.Call<std::string>("getFilesDir")) / OfflineLogLibrary::kFolderName) {}

  bool CreateLogger(const std::string& name, int32_t fileSizeLimit, int32_t fileCount, bool echo, int32_t formatter) {
    if (!IsPlainName(name) || fileSizeLimit <= 0 || fileCount <= 0 || (formatter != 0 && formatter != 1)) return false;
    const RollingLogFile::Settings settings{fileSizeLimit, fileCount, echo, static_cast<RollingLogFile::Format>(formatter)};
    std::shared_ptr<RollingLogFile> log = Writer(_root / name, name, settings);
    if (!log) return false;
    // Taken only now, so opening files does not hold up log calls on this object.
    std::unique_lock lock(_mutex);
    _logs[name] = std::move(log);
    return true;
  }

  bool Log(const std::string& name, const std::string& message) {
    if (gFailWrites.load(std::memory_order_relaxed)) return false;
    // Shared, since it only guards the map; lines for different logs can be written side by side.
    std::shared_lock lock(_mutex);
    auto it = _logs.find(name);
    return it != _logs.end() && it->second->Append(message);
  }

  std::optional<std::string> GetLogRootDir() const {
    switch (gRootDirAnswer.load()) {
      case OfflineLogLibrary::RootDirAnswer::Null: return std::nullopt;
      case OfflineLogLibrary::RootDirAnswer::Empty: return std::string();
      case OfflineLogLibrary::RootDirAnswer::Folder: break;
    }
    std::error_code code;
    std::filesystem::create_directories(_root, code);
    if (code) return std::nullopt;
    return _root.string();
  }

 private:
  // With the files folder /data/files and the name game, folder is /data/files/offline_logs/game,
  // and two parents up is /data/files, the base given to Open.
  static std::shared_ptr<RollingLogFile> Writer(const std::filesystem::path& folder, const std::string& name,
                                                const RollingLogFile::Settings& settings) {
    Writers& writers = GetWriters();
    // Held through Open, so two threads creating the same log cannot both open a writer for the
    // folder and count its size separately.
    std::lock_guard lock(writers.mutex);
    // Indexing adds an empty entry for a new folder, and lock() gives null for it as for a writer
    // already gone; both lead to opening afresh.
    if (auto existing = writers.byFolder[folder].lock()) {
      existing->Configure(settings);
      return existing;
    }
    // The activity's files folder is the data folder the logs belong to.
    auto log = RollingLogFile::Open(folder, name, settings, nullptr, folder.parent_path().parent_path());
    if (log) writers.byFolder[folder] = log;
    return log;
  }

  const std::filesystem::path _root;
  mutable std::shared_mutex _mutex;
  std::map<std::string, std::shared_ptr<RollingLogFile>, std::less<>> _logs;
};

void Reset() {
  gRootDirAnswer.store(OfflineLogLibrary::RootDirAnswer::Folder);
  gFailWrites.store(false);
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Reset(); });
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&OfflineLogLibrary::Register);

}  // namespace

void OfflineLogLibrary::Register() {
  native::JavaClassBuilder<OfflineLogObject>(kClassName)
      .Constructor([](const JavaObject& activity) {
        if (activity.IsNull()) throw native::JavaException("java.lang.NullPointerException", "activity is null");
        return std::make_shared<OfflineLogObject>(activity);
      })
      .Method("createLogger", &OfflineLogObject::CreateLogger)
      .Method("log", &OfflineLogObject::Log)
      .Method("getLogRootDir", &OfflineLogObject::GetLogRootDir)
      .Register();
}

// Null also when the log was created but no holder of its writer remains.
std::shared_ptr<RollingLogFile> OfflineLogLibrary::FindLog(const std::filesystem::path& root, std::string_view name) {
  Writers& writers = GetWriters();
  std::lock_guard lock(writers.mutex);
  auto it = writers.byFolder.find(root / name);
  return it == writers.byFolder.end() ? nullptr : it->second.lock();
}

void OfflineLogLibrary::SetRootDirAnswer(RootDirAnswer answer) { gRootDirAnswer.store(answer); }

void OfflineLogLibrary::SetFailWrites(bool fail) { gFailWrites.store(fail); }

}  // namespace platform::offlinelog
