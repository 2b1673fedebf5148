#pragma once
// Changes that span several stores land on disk together, so that a process killed at any
// moment restarts with stores that agree (a purchase and its payment, a reward and the mark that
// it was taken).
//
// Stores take part as members. While a group is open (a Scope on the main thread), the members'
// own saves wait for it (a save made on the thread that holds the group is left to it); when the
// outermost Scope ends, every member's unsaved state is written as one commit: the new files go
// into one journal, then each over its target, then the journal is removed. A process killed on
// the way leaves the old files, or the journal beside a mix of old and new; each member calls
// FinishInterrupted before it reads its files, which writes the journal's files again and removes
// it, so a half-done commit is done at the next start before anything is read.
//
//   { WriteGroup::Scope group; chest.SpendFragments(6); progress.Unlock(3); }  // one commit
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/storage/FileSystem.h"

namespace engine {

class WriteGroup {
 public:
  static constexpr const char* kJournalName = "commit.journal";
  // Far above what the member stores hold together; a larger journal is damaged.
  static constexpr std::size_t kMaxJournalBytes = std::size_t{64} << 20;

  struct File {
    std::filesystem::path path;
    Bytes bytes;
  };
  struct Member {
    // Appends the store's unsaved files; nothing when everything is saved.
    std::function<void(std::vector<File>& files)> collect;
    // After the commit: whether those files were written.
    std::function<void(bool written)> done;
  };

  // A member stays until RemoveMember; both may be called from any thread.
  static int AddMember(Member member);
  static void RemoveMember(int id);

  // Opens a group on this thread (nested scopes join the outer one); the outermost commits when
  // it ends. The calling thread must not be inside a member's save.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // Writes every member's unsaved state as one commit now (at pause and quit). False when a
  // write failed; the members keep their changes for their next save.
  static bool CommitAll();

  // A member store's own save: runs `save` while no group is open (waiting for an open one to
  // end) and keeps groups out until it returns. Does nothing and answers false on the thread
  // that holds a group: the group's commit writes the store.
  static bool RunSave(const std::function<void()>& save);
  static bool HeldByThisThread();

  // Finishes a commit that a killed process left in `folder`: writes the journal's files and
  // removes it. A journal that is damaged or names a file outside the folder is kept aside
  // ("commit.journal.corrupt-<UTC time>") and logged, and nothing is written from it.
  static void FinishInterrupted(const std::filesystem::path& folder);

  // The commit's file operations, for tests: the journal of `files` (paths relative to `folder`)
  // and its reading; nullopt with the reason when it is not a whole journal of files inside it.
  static Bytes EncodeJournal(const std::filesystem::path& folder, const std::vector<File>& files);
  static std::optional<std::vector<File>> DecodeJournal(const std::filesystem::path& folder,
                                                        std::span<const std::uint8_t> bytes, std::string* why);
  // Test hook: the commit stops (as a killed process would) after writing this many target files.
  static void StopCommitAfterForTest(int files);
};

}  // namespace engine
