/*
 * Gives each save a rising number at the moment it is asked for, then writes it while holding the
 * lock of its file's slot. The number, not the order in which threads reach that lock, decides
 * which content stays: a save that finds a later number already done reports success and writes
 * nothing. The slots sit in one process-wide table, so immediate and background saves of the same
 * path meet at the same lock.
 */
#include "engine/storage/SerialFileWrites.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"

namespace engine {
namespace {

// One per file: its writes run one at a time, and a write older than the newest one done is
// dropped, since the file already holds later content.
struct Slot {
  std::mutex writing;
  uint64_t written = 0;  // guarded by `writing`
};

struct Slots {
  std::mutex mutex;
  std::map<std::filesystem::path, std::shared_ptr<Slot>> byPath;
  uint64_t next = 0;
};

Slots& All() {
  static Slots slots;
  return slots;
}

std::pair<std::shared_ptr<Slot>, uint64_t> Take(const std::filesystem::path& path) {
  Slots& slots = All();
  std::lock_guard lock(slots.mutex);
  std::shared_ptr<Slot>& slot = slots.byPath[path];
  if (!slot) slot = std::make_shared<Slot>();
  return {slot, ++slots.next};
}

// With saves 5 and 6 in flight, if 6 runs first, `written` becomes 6 and 5 returns true unwritten.
// A failed write leaves `written` alone, so an older save still waiting can land.
bool WriteAs(Slot& slot, uint64_t order, const std::filesystem::path& path, const std::string& text,
             std::string* error) {
  std::lock_guard lock(slot.writing);
  if (slot.written > order) return true;
  if (!FileSystem::WriteFileAtomic(path, text, error)) return false;
  slot.written = order;
  return true;
}

}  // namespace

bool SerialFileWrites::Write(const std::filesystem::path& path, std::string text, std::string* error) {
  auto [slot, order] = Take(path);
  return WriteAs(*slot, order, path, text, error);
}

void SerialFileWrites::WriteInBackground(std::filesystem::path path, std::string text, Failed failed) {
  // The number is taken on the calling thread; taken inside the job, it would follow the workers'
  // schedule instead.
  auto taken = Take(path);
  std::shared_ptr<Slot> slot = std::move(taken.first);
  const uint64_t order = taken.second;
  Engine* engine = Engine::TryCurrent();
  if (!engine || !engine->HasWorkers()) {
    std::string error;
    if (!WriteAs(*slot, order, path, text, &error) && failed) failed(error);
    return;
  }
  AwaitedWork::Ticket ticket = engine->Awaited().Begin("save " + path.filename().string());
  engine->Workers().Post(
      [engine, slot, order, path = std::move(path), text = std::move(text), failed = std::move(failed)] {
        std::string error;
        if (!WriteAs(*slot, order, path, text, &error) && failed)
          engine->PostToMain([failed, error] { failed(error); });
      },
      std::move(ticket));
}

}  // namespace engine
