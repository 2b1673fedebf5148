#pragma once
// What each downloaded file must hold: its size and CRC-32, one line per download in a
// ".downloads" file of its folder, started before the first file takes its name there. Downloads take their names without an fsync of their own; the
// records are fsynced in groups, after the download is reported. A reader takes a file as a whole
// download only when it matches its record, so after a power cut a name left empty, short or
// holding other bytes, or a file whose record never reached the disk, is deleted and fetched
// again, never read as whole.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class DownloadLedger {
 public:
  static constexpr const char* kFileName = ".downloads";

  // Records that `path` holds `size` bytes with CRC-32 `crc`. `writtenAt`, when given, names the
  // file just written (it may take `path` later): this process then trusts it without reading it
  // back until it changes. On disk at the next Commit. Any thread.
  static void Record(const std::string& path, std::uint64_t size, std::uint32_t crc, const std::string& writtenAt = {});
  // Records the file now at `path`, read whole, as a whole download: for files put in place by
  // other means. False when it cannot be read.
  static bool Adopt(const std::string& path);
  // True when `path` holds what its record says. A file that does not (or has no record) is
  // deleted, so whoever asks fetches it again. Reads the file once a process, and again when it
  // changed. Any thread.
  static bool IsWhole(const std::string& path);
  // Makes sure `folder` has a ledger on disk, so a file may take a name there without its own
  // fsync. A folder without one holds only files fsynced before they took their names (older
  // downloads, WriteFileAtomic): they count as whole, and the new ledger keeps them so by their
  // size. Fsyncs once per folder; false when the ledger cannot be written. Not for the main thread.
  static bool StartLedger(const std::string& folder);
  // Appends the records not yet on disk and fsyncs each ledger once a group; records arriving
  // meanwhile join the next group. Blocks on the disk: not for the main thread. With `wait`
  // false the ledger's own thread commits them instead, and the call returns at once.
  static void Commit(bool wait = true);

  static std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);
};

}  // namespace engine
