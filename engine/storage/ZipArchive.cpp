/*
 * Packs a folder into a ZIP archive and reads an archive's entries back, using libzip. WriteFolder
 * first loads every file into memory, then lets libzip build the archive in a memory source, and
 * only hands the finished bytes to the target once all of that has succeeded. ReadEntries opens an
 * archive on disk and copies each entry out. Both pass the reason for a failure through the
 * optional error string, and no state is kept between calls.
 */
#include "engine/storage/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <system_error>

#include "engine/storage/FileSystem.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Answers false so that a bool function can fail in one statement; ReadEntries ignores the result
// and returns nullopt itself.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// What libzip leaves of an archive without entries: nothing. A reader expects the end record.
const std::uint8_t kEmptyArchive[22] = {0x50, 0x4b, 0x05, 0x06};

// The archive's bytes from an in-memory source that zip_close has written.
bool ReadBack(zip_source_t* buffer, std::vector<std::uint8_t>& bytes) {
  bool read = false;
  if (zip_source_open(buffer) == 0) {
    if (zip_source_seek(buffer, 0, SEEK_END) == 0) {
      // The position after seeking to the end is the length; a negative one means libzip failed.
      const zip_int64_t size = zip_source_tell(buffer);
      if (size >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<std::size_t>(size));
        read = size == 0 || zip_source_read(buffer, bytes.data(), bytes.size()) == size;
      }
    }
    zip_source_close(buffer);
  }
  return read;
}

}  // namespace

bool ZipArchive::WriteFolder(const fs::path& folder, const fs::path& target, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Fail(error, "no folder '" + folder.string() + "'");
  // Read whole first: the files (rolling logs) may grow while the archive is written.
  Entries files;
  // An error while opening or advancing ends the loop and stays in `ec`, which is checked after
  // it.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // is_regular_file follows a link to its target, so links need the second question.
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    auto bytes = FileSystem::ReadText(it->path());
    if (!bytes.Ok()) return Fail(error, bytes.error);
    // For the folder "logs", the file "logs/old/a.txt" is named "old/a.txt".
    files.emplace_back(it->path().lexically_relative(folder).generic_string(), std::move(*bytes));
  }
  if (ec) return Fail(error, "cannot list '" + folder.string() + "': " + ec.message());
  // Directory iteration has no fixed order; sorting the pairs orders them by name.
  std::sort(files.begin(), files.end());

  std::vector<std::uint8_t> archiveBytes;
  if (files.empty()) {
    archiveBytes.assign(std::begin(kEmptyArchive), std::end(kEmptyArchive));
  } else {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!archive) {
      std::string why = zip_error_strerror(&zipError);
      zip_error_fini(&zipError);
      // A failed open does not take the source over, so it is freed here.
      if (buffer) zip_source_free(buffer);
      return Fail(error, why);
    }
    zip_error_fini(&zipError);
    zip_source_keep(buffer);  // still ours after zip_close, to read the archive back
    bool ok = true;
    for (const auto& [name, bytes] : files) {
      // The 0 means libzip neither copies nor frees the bytes. It reads them only in zip_close, so
      // `files` must stay unchanged until then.
      zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
      const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
      if (index < 0) {
        // zip_file_add owns the source only when it succeeds.
        if (source) zip_source_free(source);
        ok = false;
        break;
      }
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    // A failed zip_close leaves the archive open, so both kinds of failure need zip_discard; the
    // buffer's kept reference is then released separately.
    if (!ok || zip_close(archive) != 0) {
      std::string why = zip_strerror(archive);
      zip_discard(archive);
      zip_source_free(buffer);
      return Fail(error, why);
    }
    const bool read = ReadBack(buffer, archiveBytes);
    zip_source_free(buffer);
    if (!read) return Fail(error, "cannot read the archive back from memory");
  }
  std::string why;
  if (!FileSystem::WriteFileAtomic(target, std::span<const std::uint8_t>(archiveBytes), &why)) return Fail(error, why);
  return true;
}

// All or nothing: the first entry that cannot be read drops those already collected.
std::optional<ZipArchive::Entries> ZipArchive::ReadEntries(const fs::path& path, std::string* error) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    Fail(error, zip_error_strerror(&zipError));
    zip_error_fini(&zipError);
    return std::nullopt;
  }
  Entries entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_file_t* file = zip_stat_index(archive, i, 0, &stat) == 0 ? zip_fopen_index(archive, i, 0) : nullptr;
    if (!file) {
      Fail(error, zip_strerror(archive));
      zip_discard(archive);
      return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    // Catches a short read as well as the -1 of a failed one.
    if (read != static_cast<zip_int64_t>(bytes.size())) {
      Fail(error, "entry '" + std::string(stat.name) + "' is cut short");
      zip_discard(archive);
      return std::nullopt;
    }
    entries.emplace_back(stat.name, std::move(bytes));
  }
  // Closes without writing anything; the entry names were already copied out of libzip's memory.
  zip_discard(archive);
  return entries;
}

}  // namespace engine
