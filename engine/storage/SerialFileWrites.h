#pragma once
// Whole-file saves that may run on a worker, so a save's flush to disk (several milliseconds
// when the disk is busy) does not stall a frame. Saves of one file land in the order they were
// made: one made later, in the background or not, is never overwritten by an earlier one still
// in flight. Each write is FileSystem::WriteFileAtomic's.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class SerialFileWrites {
 public:
  // Called with the reason when a write fails; for a background write, on the main thread.
  using Failed = std::function<void(const std::string& error)>;

  // Writes now, after any earlier write of the same file that is running; false on failure.
  static bool Write(const std::filesystem::path& path, std::string text, std::string* error = nullptr);
  // Writes on a worker of the running engine (a lockstep frame loop waits for it); without an
  // engine or its workers, now.
  static void WriteInBackground(std::filesystem::path path, std::string text, Failed failed);
};

}  // namespace engine
