/*
 * Does the file work behind NativeDataBase: builds a record's path, reads its text for Rade and
 * writes it for Save. Both directions first have the path below the persistent folder prepared. A
 * load that fails returns no text, so the caller goes on with a new record. Load failures go to
 * the crash reporter and the log, while Write throws and leaves the reporting to Save.
 */
#include "game/foundation/NativeDataBase.h"

#include "engine/core/Async.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/StorePath.h"
#include "game/foundation/FileTools.h"
#include "game/foundation/GameLog.h"
#include "platform/crashlytics/Crashlytics.h"

namespace game::detail {

std::filesystem::path NativeDataFiles::PathFor(const std::string& className) {
  return engine::Paths::PersistentDataPath() / "NativeData" / (className + ".json");
}

namespace {

// Begins with a space because it is appended straight to the class's full name.
constexpr const char* kReadFailed = " Read Persistent File Exception";

// The line the log gets, naming where the bad file now is.
void LogRejected(const std::filesystem::path& path, const std::string& fullName, const std::string& why, bool move) {
  std::string keepError;
  auto kept = engine::FileSystem::KeepAside(path, move, 3, &keepError);
  GameLog::LogError(fullName + kReadFailed, "cannot use '" + path.string() + "' (" + why + "); a fresh record is used, " +
                                                (kept ? "the file was kept as '" + kept->string() + "'"
                                                      : "and it could not be kept: " + keepError));
}

}  // namespace

std::optional<std::string> NativeDataFiles::ReadForLoad(const std::filesystem::path& path,
                                                        const std::string& fullName) {
  // "NativeData" as a link out of the data folder would take every record elsewhere.
  std::vector<std::string> movedAside;
  std::string prepareError;
  const bool usable =
      engine::PrepareStorePath(engine::Paths::PersistentDataPath(), path, &movedAside, &prepareError);
  // Reported whether or not the path became usable, so a record that starts afresh leaves a trace.
  for (const auto& line : movedAside) {
    Report(fullName, kReadFailed, std::make_exception_ptr(FileIOException(line)));
    GameLog::LogError(fullName + kReadFailed, "cannot use " + line + "; a fresh record is used");
  }
  if (!usable) {
    Report(fullName, kReadFailed, std::make_exception_ptr(FileIOException(prepareError)));
    GameLog::LogError(fullName + kReadFailed, "cannot use '" + path.string() + "': " + prepareError);
    return std::nullopt;
  }
  // Follows the path check, so no file is deleted through a folder that was refused.
  engine::FileSystem::RemoveStaleTemporaries(path.parent_path(), path.filename().string());
  std::string why;
  auto entry = engine::FileSystem::InspectStoreFile(engine::Paths::PersistentDataPath(), path, &why);
  // No file is the normal first start, so nothing is reported.
  if (entry == engine::FileSystem::StoreEntry::Missing) return std::nullopt;
  if (entry == engine::FileSystem::StoreEntry::Regular) {
    auto text = engine::FileSystem::ReadText(path, kMaxFileBytes);
    if (text) return std::move(*text);
    why = text.error;
    if (engine::IsHeldUnreadable(path)) {
      // Not damage: left as it is, and no save replaces it while it cannot be read.
      Report(fullName, kReadFailed, std::make_exception_ptr(FileIOException(why)));
      GameLog::LogError(fullName + kReadFailed, why + "; a fresh record is used for this run");
      return std::nullopt;
    }
  }
  // Reached by an entry that is not usable as a file and by a regular file whose text could not be
  // read; `why` holds the reason for either.
  auto error = std::make_exception_ptr(FileIOException(why));
  Report(fullName, kReadFailed, error);
  LogRejected(path, fullName, why, entry == engine::FileSystem::StoreEntry::Unusable);
  return std::nullopt;
}

void NativeDataFiles::RejectFile(const std::filesystem::path& path, const std::string& fullName,
                                 std::exception_ptr error) {
  Report(fullName, kReadFailed, error);
  LogRejected(path, fullName, engine::DescribeException(error), false);
}

// Prepares the path again on each save, since the folder may have changed after the load. It
// throws when that fails, which Save catches and reports.
void NativeDataFiles::Write(const std::filesystem::path& path, const std::string& text) {
  std::vector<std::string> movedAside;
  std::string error;
  if (!engine::PrepareStorePath(engine::Paths::PersistentDataPath(), path, &movedAside, &error))
    throw FileIOException(error);
  for (const auto& line : movedAside) GameLog::LogError("NativeData", line);
  FileTools::WriteTextFile(path, text);
}

void NativeDataFiles::Report(const std::string& fullName, const char* suffix, std::exception_ptr error) {
  auto& crash = platform::firebase::Crashlytics::Instance();
  // The line is logged first so that it goes out with the report recorded after it.
  crash.Log(fullName + suffix);
  crash.RecordException(error);
}

}  // namespace game::detail
