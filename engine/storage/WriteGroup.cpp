/*
 * Commits the unsaved files of several registered members as one unit. A commit collects their
 * files, writes those inside the data folder to a journal when there are several, then writes each
 * over its target and deletes the journal last. A journal still on disk therefore marks a commit
 * that may be half done, and FinishInterrupted replays it. One process-wide state ties this
 * together: an open Scope or a CommitAll holds the group lock exclusively and RunSave holds it
 * shared, so single saves may overlap each other but not a group.
 */
#include "engine/storage/WriteGroup.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr char kMagic[8] = {'S', 'D', 'J', 'R', 'N', 'L', '0', '1'};

struct State {
  std::shared_mutex group;  // exclusive: an open group; shared: a member's own save
  std::atomic<std::thread::id> owner{};
  int depth = 0;  // touched by the owner only
  std::mutex members;
  std::map<int, WriteGroup::Member> memberList;
  int nextId = 1;
  std::mutex disk;  // a commit's writes, and the finishing of a journal
  std::atomic<bool> unfinished{false};  // a commit of this process failed part-way
  std::atomic<int> stopAfter{-1};
};

State& S() {
  static State state;
  return state;
}

// Counted per thread, since a std::shared_mutex must not be locked again by a thread that already
// holds it; RunSave looks here before locking.
thread_local int tSaveDepth = 0;

// The checksum that ends a journal. If its result changed, journals left on disk by an earlier run
// would fail DecodeJournal.
std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Lowest byte first on any machine: 258 in four bytes is 2, 1, 0, 0. Take reads the same order
// back.
template <class T>
void Put(Bytes& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// `at` must not exceed in.size(), or the subtraction wraps around. With too few bytes left, `at`
// and `value` stay unchanged.
template <class T>
bool Take(std::span<const std::uint8_t> in, std::size_t& at, T& value) {
  if (in.size() - at < sizeof(T)) return false;
  value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(in[at + i]) << (8 * i);
  at += sizeof(T);
  return true;
}

// Compares the two paths as normalised text and gives nullopt when `path` does not lead below
// `folder`; CommitLocked uses this to choose the files the journal covers.
std::optional<std::string> RelativeInside(const fs::path& folder, const fs::path& path) {
  const fs::path rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
  if (rel.empty() || rel.is_absolute()) return std::nullopt;
  const std::string text = rel.generic_string();
  if (!FileSystem::JoinUnder(folder, text)) return std::nullopt;
  return text;
}

// Writes the journal's files over their targets and removes it; false (journal kept) on a failure.
bool Replay(const fs::path& journal, const std::vector<WriteGroup::File>& files) {
  // Each file is written whole, so a replay that stopped half-way can start again from the first
  // file.
  for (const auto& file : files) {
    std::string error;
    if (!FileSystem::WriteFileAtomic(file.path, std::span<const std::uint8_t>(file.bytes), &error)) {
      Log::Error("WriteGroup: cannot finish the commit in " + journal.string() + ": " + error);
      return false;
    }
  }
  std::string error;
  if (!FileSystem::DeleteFile(journal, &error)) {
    Log::Error("WriteGroup: " + error);
    return false;
  }
  return true;
}

void KeepJournalAside(const fs::path& journal, const std::string& why) {
  std::string error;
  auto kept = FileSystem::KeepAside(journal, /*move=*/true, 3, &error);
  Log::Error("WriteGroup: cannot use the unfinished commit " + journal.string() + " (" + why + "); nothing was written "
             "from it, " + (kept ? "it was kept as " + kept->string() : "and it could not be kept: " + error));
}

// The commit of every member's unsaved state; the caller holds the group exclusively.
bool CommitLocked() {
  State& s = S();
  // Must run before `disk` is locked below, because FinishInterrupted locks that same
  // non-recursive mutex.
  if (s.unfinished.load()) WriteGroup::FinishInterrupted(Paths::PersistentDataPath());
  std::vector<std::pair<WriteGroup::Member, std::size_t>> given;  // the members that gave files, and how many
  std::vector<WriteGroup::File> files;
  {
    std::vector<WriteGroup::Member> members;
    {
      // The members are copied under the lock and called outside it, so a callback may add or
      // remove members without deadlock.
      std::lock_guard lock(s.members);
      for (const auto& [id, member] : s.memberList) members.push_back(member);
    }
    for (auto& member : members) {
      const std::size_t before = files.size();
      try {
        if (member.collect) member.collect(files);
      } catch (const std::exception& e) {
        Log::Error(std::string("WriteGroup: a store could not give its state: ") + e.what());
        // Drops whatever the member added before it threw; the other members still commit.
        files.resize(before);
        continue;
      }
      if (files.size() > before) given.emplace_back(std::move(member), files.size() - before);
    }
  }
  if (files.empty()) return true;

  bool ok = true;
  {
    std::lock_guard disk(s.disk);
    const fs::path folder = Paths::PersistentDataPath();
    std::vector<WriteGroup::File> inside, outside;
    for (auto& file : files) (RelativeInside(folder, file.path) ? inside : outside).push_back(file);
    const fs::path journal = folder / WriteGroup::kJournalName;
    std::string error;
    // A single file needs no journal, since its atomic write is a unit by itself.
    const bool journaled = inside.size() > 1;
    if (journaled && !FileSystem::WriteFileAtomic(journal, WriteGroup::EncodeJournal(folder, inside), &error)) {
      Log::Error("WriteGroup: the commit was not written: " + error);
      ok = false;
    }
    int written = 0;
    const int stopAfter = s.stopAfter.load();
    for (const auto* list : {&inside, &outside}) {
      for (const auto& file : *list) {
        if (!ok) break;
        // With a limit of 2 and three files, the third is stopped here. With exactly two files the
        // loop runs out, and the check after it stops before the journal is deleted.
        if (stopAfter >= 0 && written >= stopAfter) {
          ok = false;  // as a process killed here: the journal stays
          s.unfinished = journaled;
          break;
        }
        if (!FileSystem::WriteFileAtomic(file.path, std::span<const std::uint8_t>(file.bytes), &error)) {
          Log::Error("WriteGroup: " + error);
          ok = false;
          s.unfinished = journaled;  // the journal holds the whole commit; the next save finishes it first
        }
        ++written;
      }
    }
    if (ok && stopAfter >= 0 && written >= stopAfter) {
      ok = false;  // as a process killed before the journal's removal
      s.unfinished = journaled;
    }
    if (ok && journaled && !FileSystem::DeleteFile(journal, &error)) Log::Error("WriteGroup: " + error);
  }
  // Runs after `disk` is released. Only members that gave files hear the result, and all get the
  // same one: a single failed write is reported as failure to each.
  for (auto& [member, count] : given) {
    try {
      if (member.done) member.done(ok);
    } catch (const std::exception& e) {
      Log::Error(std::string("WriteGroup: ") + e.what());
    }
  }
  return ok;
}

}  // namespace

int WriteGroup::AddMember(Member member) {
  State& s = S();
  std::lock_guard lock(s.members);
  const int id = s.nextId++;
  s.memberList.emplace(id, std::move(member));
  return id;
}

void WriteGroup::RemoveMember(int id) {
  State& s = S();
  std::lock_guard lock(s.members);
  s.memberList.erase(id);
}

// Needs no lock: only this thread stores its own id as owner, and the default id of an unheld
// group matches no running thread.
bool WriteGroup::HeldByThisThread() { return S().owner.load() == std::this_thread::get_id(); }

WriteGroup::Scope::Scope() {
  State& s = S();
  if (HeldByThisThread()) {
    ++s.depth;
    return;
  }
  s.group.lock();
  s.owner = std::this_thread::get_id();
  s.depth = 1;
}

WriteGroup::Scope::~Scope() {
  State& s = S();
  if (--s.depth > 0) return;
  CommitLocked();
  // The owner stays set through the commit, so a RunSave reached from a member's callback returns
  // false instead of waiting for this thread's own lock. It is cleared before unlocking, as
  // afterwards it could wipe out the id of the next holder.
  s.owner = std::thread::id();
  s.group.unlock();
}

bool WriteGroup::CommitAll() {
  if (HeldByThisThread()) return true;  // the open group commits as it ends
  State& s = S();
  std::lock_guard lock(s.group);
  s.owner = std::this_thread::get_id();
  s.depth = 1;
  const bool ok = CommitLocked();
  s.depth = 0;
  s.owner = std::thread::id();
  return ok;
}

// False means `save` was not run, because this thread has the group open and its commit collects
// the members' state. True means only that it ran; a failure inside it has to be reported by
// `save` itself.
bool WriteGroup::RunSave(const std::function<void()>& save) {
  if (HeldByThisThread()) return false;
  if (tSaveDepth > 0) {  // a save inside a save already holds the group out
    save();
    return true;
  }
  State& s = S();
  if (s.unfinished.load()) FinishInterrupted(Paths::PersistentDataPath());
  std::shared_lock lock(s.group);
  ++tSaveDepth;
  try {
    save();
  } catch (...) {
    // Without this, an exception would leave the count above zero, and later saves on this thread
    // would skip the group lock.
    --tSaveDepth;
    throw;
  }
  --tSaveDepth;
  return true;
}

void WriteGroup::FinishInterrupted(const fs::path& folder) {
  State& s = S();
  std::lock_guard disk(s.disk);
  const fs::path journal = folder / kJournalName;
  FileSystem::RemoveStaleTemporaries(folder, kJournalName);
  std::string why;
  const auto entry = FileSystem::InspectStoreFile(folder, journal, &why);
  if (entry == FileSystem::StoreEntry::Missing) {
    s.unfinished = false;
    return;
  }
  if (entry == FileSystem::StoreEntry::Unusable) {
    KeepJournalAside(journal, why);
    return;
  }
  auto bytes = FileSystem::ReadBytes(journal, kMaxJournalBytes);
  if (!bytes) {
    KeepJournalAside(journal, bytes.error);
    return;
  }
  // The whole journal is checked before Replay writes the first file, so one that fails to decode
  // changes no target.
  auto files = DecodeJournal(folder, *bytes, &why);
  if (!files) {
    KeepJournalAside(journal, why);
    return;
  }
  if (Replay(journal, *files)) {
    s.unfinished = false;
    Log::Info("WriteGroup: finished an interrupted commit of " + std::to_string(files->size()) + " files in " +
              folder.string());
  }
}

// The layout is the magic, the file count, then for each file its path length, path, content
// length and content, and last the checksum. One file `a.txt` of 3 bytes takes 8 + 4 + 4 + 5 + 8 +
// 3 + 8 = 40 bytes. Each file must lie inside `folder`, as only its relative path is stored.
Bytes WriteGroup::EncodeJournal(const fs::path& folder, const std::vector<File>& files) {
  Bytes out(kMagic, kMagic + sizeof kMagic);
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(files.size()));
  for (const auto& file : files) {
    const std::string rel = file.path.lexically_normal().lexically_relative(folder.lexically_normal()).generic_string();
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(rel.size()));
    out.insert(out.end(), rel.begin(), rel.end());
    Put<std::uint64_t>(out, file.bytes.size());
    out.insert(out.end(), file.bytes.begin(), file.bytes.end());
  }
  // The hash is computed before Put appends it, so it covers everything but itself.
  Put<std::uint64_t>(out, Fnv1a(out));
  return out;
}

std::optional<std::vector<WriteGroup::File>> WriteGroup::DecodeJournal(const fs::path& folder,
                                                                       std::span<const std::uint8_t> bytes,
                                                                       std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<std::vector<File>> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // The shortest journal, with no files, is 8 + 4 + 8 = 20 bytes; checking this first keeps the
  // `bytes.size() - 8` below from wrapping around.
  if (bytes.size() < sizeof kMagic + 4 + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a commit journal");
  const auto body = bytes.first(bytes.size() - 8);
  std::size_t at = body.size();
  std::uint64_t sum = 0;
  Take(bytes, at, sum);
  if (sum != Fnv1a(body)) return fail("its checksum does not match");
  at = sizeof kMagic;
  std::uint32_t count = 0;
  if (!Take(body, at, count)) return fail("it is cut short");
  std::vector<File> files;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t pathSize = 0;
    std::uint64_t size = 0;
    if (!Take(body, at, pathSize) || body.size() - at < pathSize) return fail("it is cut short");
    const std::string rel(reinterpret_cast<const char*>(body.data() + at), pathSize);
    at += pathSize;
    // The size is compared with the space left, because `at + size` could overflow for a huge
    // stored value.
    if (!Take(body, at, size) || body.size() - at < size) return fail("it is cut short");
    auto path = FileSystem::JoinUnder(folder, rel);
    // A journal that names itself is refused too, as Replay would write over the very file it is
    // working from.
    if (!path || rel == kJournalName) return fail("it names a file outside its folder");
    files.push_back({*path, Bytes(body.begin() + static_cast<std::ptrdiff_t>(at),
                                  body.begin() + static_cast<std::ptrdiff_t>(at + size))});
    at += size;
  }
  if (at != body.size()) return fail("it has bytes after its files");
  return files;
}

// A negative count turns the stop off. The setting holds for later commits until it is changed.
void WriteGroup::StopCommitAfterForTest(int files) { S().stopAfter = files; }

}  // namespace engine
