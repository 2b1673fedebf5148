#include "game/foundation/StorageTool.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/StorePath.h"
#include "engine/storage/WriteGroup.h"
#include "game/foundation/NrbfReader.h"
#include "game/foundation/NrbfWriter.h"

namespace game {

namespace fs = std::filesystem;

namespace {

struct PendingWrite {
  fs::path path;
  StorageTool::Encoder encode;
  uint64_t id = 0;
};

// A save stays where loads look for it (`queue`, then `committing`) until its file holds it: a
// load between the two would read the file's older content.
struct Store {
  std::mutex baseMutex;
  fs::path basePath;
  std::mutex lockObj;  // held by every file write
  std::mutex queueMutex;
  std::deque<PendingWrite> queue;
  std::vector<PendingWrite> committing;  // taken by a write group whose commit has not ended
  uint64_t nextId = 0;
};

Store& S() {
  static Store store;
  return store;
}

struct DamagedFiles {
  std::mutex mutex;
  std::vector<std::string> names;
};

DamagedFiles& Damaged() {
  static DamagedFiles damaged;
  return damaged;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { StorageTool::TakeDamaged(); });

// The saves still queued, the newest of each file, taken off the queue.
std::vector<PendingWrite> TakeQueued() {
  Store& s = S();
  std::lock_guard write(s.lockObj);
  std::lock_guard lock(s.queueMutex);
  std::vector<PendingWrite> newest;
  for (auto it = s.queue.rbegin(); it != s.queue.rend(); ++it) {
    bool seen = false;
    for (const auto& kept : newest) seen = seen || kept.path == it->path;
    if (!seen) newest.push_back(std::move(*it));
  }
  s.queue.clear();
  return newest;
}

// The engine runs Init once after its first scene has loaded. The records join the engine's write
// groups: a group's commit writes the saves still queued with the other stores' changes.
[[maybe_unused]] const bool kRegistered = [] {
  engine::SceneManager::AddRuntimeInitializer([] { StorageTool::Init(); });
  auto taken = std::make_shared<std::vector<PendingWrite>>();
  engine::WriteGroup::AddMember({
      [taken](std::vector<engine::WriteGroup::File>& files) {
        *taken = TakeQueued();
        {
          std::lock_guard lock(S().queueMutex);
          S().committing = *taken;
        }
        for (const auto& pending : *taken) {
          try {
            files.push_back({pending.path, pending.encode()});
          } catch (const std::exception& e) {
            GameLog::LogError(StorageTool::kSaveFailedTag, e.what());
          }
        }
      },
      [taken](bool written) {
        std::lock_guard lock(S().queueMutex);
        // Back in the queue, for the worker's next try.
        if (!written)
          for (auto& pending : *taken) S().queue.push_front(std::move(pending));
        S().committing.clear();
        taken->clear();
      }});
  return true;
}();

}  // namespace

void StorageTool::Init() {
  fs::path base = engine::Paths::PersistentDataPath();
  // A commit that a killed process left half done is finished before any record is read.
  engine::WriteGroup::FinishInterrupted(base);
  // A save killed part-way leaves ".<file>.tmp-<pid>-<n>" beside the file it was replacing: the
  // records here, the stores of "NativeData", and the downloaded pictures and bundles below.
  if (std::size_t removed = engine::FileSystem::RemoveStaleTemporariesBelow(base))
    engine::Log::Info("StorageTool: removed " + std::to_string(removed) + " temporary file(s) of unfinished saves");
  std::lock_guard lock(S().baseMutex);
  S().basePath = std::move(base);
}

fs::path StorageTool::BasePath() {
  {
    std::lock_guard lock(S().baseMutex);
    if (!S().basePath.empty()) return S().basePath;
  }
  Init();
  std::lock_guard lock(S().baseMutex);
  return S().basePath;
}

std::optional<fs::path> StorageTool::PathFor(std::string_view recordName) {
  std::string file(recordName);
  file += FileTag;
  file += ".data";
  auto path = engine::FileSystem::JoinUnder(BasePath(), file);
  if (!path || file.find('/') != std::string::npos) {
    GameLog::LogError(kSaveFailedTag, "not a record name: " + std::string(recordName));
    return std::nullopt;
  }
  return path;
}

engine::Bytes StorageTool::Encode(const NrbfDocument& doc) { return NrbfWriter::Write(doc); }

void StorageTool::QueueWrite(fs::path path, Encoder encode) {
  {
    std::lock_guard lock(S().queueMutex);
    S().queue.push_back(PendingWrite{std::move(path), std::move(encode), ++S().nextId});
  }
  engine::Engine* live = engine::Engine::TryCurrent();
  if (live && live->HasWorkers()) {
    live->Workers().Post([] { WriteNext(); });
  } else {
    WriteNext();  // no worker pool without an engine, or once its shutdown stopped the workers
  }
}

void StorageTool::WriteNext() {
  // Inside a write group on this thread the group's commit takes the queue.
  engine::WriteGroup::RunSave([] { WriteQueued(); });
}

void StorageTool::WriteQueued() {
  Store& s = S();
  std::lock_guard write(s.lockObj);
  PendingWrite next;
  {
    std::lock_guard lock(s.queueMutex);
    if (s.queue.empty()) return;
    for (auto it = s.queue.begin() + 1; it != s.queue.end(); ++it) {
      if (it->path == s.queue.front().path) {  // a newer save of the same file follows
        s.queue.pop_front();
        return;
      }
    }
    next = s.queue.front();  // left queued while it is written, for loads to find
  }
  auto done = [&s, id = next.id] {
    std::lock_guard lock(s.queueMutex);
    std::erase_if(s.queue, [id](const PendingWrite& pending) { return pending.id == id; });
  };
  engine::Bytes bytes;
  try {
    bytes = next.encode();
  } catch (const std::exception& e) {
    GameLog::LogError(kSaveFailedTag, e.what());
    done();
    return;
  }
  std::string error;
  if (!engine::FileSystem::WriteFileAtomic(next.path, std::span<const std::uint8_t>(bytes), &error)) {
    GameLog::LogError(kSaveFailedTag, error);
  }
  done();
}

void StorageTool::ReportDamaged(std::string fileName) {
  std::lock_guard lock(Damaged().mutex);
  Damaged().names.push_back(std::move(fileName));
}

std::vector<std::string> StorageTool::TakeDamaged() {
  std::lock_guard lock(Damaged().mutex);
  return std::exchange(Damaged().names, {});
}

void StorageTool::KeepRejected(const fs::path& path, bool move) {
  ReportDamaged(path.filename().string());
  std::string error;
  if (auto kept = engine::FileSystem::KeepAside(path, move, 3, &error)) {
    GameLog::LogError(kLoadTag, "the unusable file " + path.string() + " was kept as " + kept->string());
  } else {
    GameLog::LogError(kLoadTag, "the unusable file " + path.string() + " could not be kept: " + error);
  }
}

std::size_t StorageTool::PendingWriteCount() {
  std::lock_guard lock(S().queueMutex);
  return S().queue.size();
}

std::optional<NrbfDocument> StorageTool::LoadDocument(const fs::path& path) {
  Encoder inFlight;
  {
    std::lock_guard lock(S().queueMutex);
    for (auto it = S().queue.rbegin(); it != S().queue.rend() && !inFlight; ++it)
      if (it->path == path) inFlight = it->encode;
    for (const auto& pending : S().committing)
      if (!inFlight && pending.path == path) inFlight = pending.encode;
  }
  if (inFlight) {
    SPOTDIFF_LOG(kLoadTag, path.string());
    try {
      return Decode(inFlight());
    } catch (const std::exception& e) {
      GameLog::LogError(kLoadFailedTag, e.what());
      return std::nullopt;
    }
  }
  std::string why;
  auto entry = engine::FileSystem::InspectStoreFile(BasePath(), path, &why);
  if (entry == engine::FileSystem::StoreEntry::Missing) return std::nullopt;
  SPOTDIFF_LOG(kLoadTag, path.string());
  if (entry == engine::FileSystem::StoreEntry::Unusable) {
    GameLog::LogError(kLoadFailedTag, why);
    KeepRejected(path, true);
    return std::nullopt;
  }
  auto read = engine::FileSystem::ReadBytes(path, kMaxFileBytes);
  if (!read) {
    GameLog::LogError(kLoadFailedTag, read.error);
    // Not damage: the file stays as it is and no save replaces it, so a later start still has it.
    if (engine::IsHeldUnreadable(path)) return std::nullopt;
    KeepRejected(path, false);
    return std::nullopt;
  }
  std::optional<NrbfDocument> doc = Decode(*read);
  if (!doc) KeepRejected(path, false);
  return doc;
}

std::optional<NrbfDocument> StorageTool::Decode(std::span<const std::uint8_t> bytes) {
  std::string error;
  std::optional<NrbfDocument> doc = NrbfReader::Read(bytes, &error);
  if (!doc) GameLog::LogError(kLoadFailedTag, error);
  return doc;
}

void StorageTool::SaveFileToLocal(std::string_view name, std::string_view data) {
  std::optional<fs::path> path = PathFor(name);
  if (!path) return;
  NrbfDocument doc;
  NrbfNode text;
  text.kind = NrbfNode::Kind::String;
  text.text = std::string(data);
  doc.rootId = doc.Add(std::move(text));
  auto shared = std::make_shared<const NrbfDocument>(std::move(doc));
  QueueWrite(std::move(*path), [shared] { return Encode(*shared); });
}

bool StorageTool::LoadFileFromLocal(std::string_view name, std::string& model) {
  std::optional<fs::path> path = PathFor(name);
  if (!path) return false;
  std::optional<NrbfDocument> doc = LoadDocument(*path);
  if (!doc) return false;
  const NrbfNode* root = doc->Find(doc->rootId);
  model = root->kind == NrbfNode::Kind::String ? root->text : root->className;
  return true;
}

bool StorageTool::FileExtsts(std::string_view name) {
  std::optional<fs::path> path = PathFor(name);
  return path && engine::FileSystem::IsFile(*path);
}

void StorageTool::DeleteNamed(std::string_view recordName) {
  std::optional<fs::path> path = PathFor(recordName);
  if (!path || !engine::FileSystem::IsFile(*path)) return;
  std::lock_guard write(S().lockObj);
  engine::FileSystem::DeleteFile(*path);
}

}  // namespace game
