// Changes that span stores: one commit through a journal, the commit a killed process left
// finished at the next read, damaged journals refused, and member saves held off while a group
// is open.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/WriteGroup.h"
#include "engine/testing/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Copies the characters alone; no terminator is added.
Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string Read(const fs::path& path) {
  auto text = FileSystem::ReadText(path);
  return text ? *text : std::string("<missing>");
}

// A store of one file whose unsaved text the group's commit writes.
class FakeStore {
 public:
  // Registers two callbacks with WriteGroup. The first hands over the file if there is something
  // unsaved; the second learns whether the commit wrote it and clears the flag only on success, so
  // a failed commit leaves the change pending. Both capture this, so the object must stay at one
  // address.
  explicit FakeStore(fs::path path) : _path(std::move(path)) {
    _id = WriteGroup::AddMember({[this](std::vector<WriteGroup::File>& files) {
                                   if (_unsaved) files.push_back({_path, B(_text)});
                                 },
                                 [this](bool written) {
                                   if (written) _unsaved = false;
                                 }});
  }
  // Must happen before the object goes away, or a later commit would call back into a destroyed
  // store.
  ~FakeStore() { WriteGroup::RemoveMember(_id); }
  void Set(std::string text) {
    _text = std::move(text);
    _unsaved = true;
  }
  // Its own save: waits for an open group, and is left to the group on the thread holding it.
  bool Save() {
    // The callable does not run if this thread holds a group; the false returned then tells the
    // caller that nothing was written yet.
    return WriteGroup::RunSave([this] {
      FileSystem::WriteFileAtomic(_path, _text);
      _unsaved = false;
    });
  }
  bool Unsaved() const { return _unsaved; }

 private:
  fs::path _path;
  std::string _text;
  bool _unsaved = false;
  int _id = 0;
};

class WriteGroupTest : public ::testing::Test {
 protected:
  void SetUp() override { Paths::SetPersistentDataPath(dir.Path()); }
  void TearDown() override {
    // -1 turns the simulated stop off. The setting belongs to the process, so a test that ended
    // early would otherwise cut short the commits of the next.
    WriteGroup::StopCommitAfterForTest(-1);
    Preferences::Instance().Reset();
    Paths::Reset();
  }
  fs::path Journal() const { return dir / WriteGroup::kJournalName; }

  TempDir dir;
};

TEST_F(WriteGroupTest, AGroupWritesEveryStoresChangesInOneCommitAndLeavesNoJournal) {
  // idle is registered but never set, so it takes part in the commit without offering a file.
  FakeStore chest(dir / "chest.json"), progress(dir / "NativeData" / "progress.json"), idle(dir / "idle.json");
  {
    WriteGroup::Scope group;
    chest.Set("fragments 3");
    EXPECT_FALSE(chest.Save()) << "left to the group";
    {
      // The end of the inner scope commits nothing: both files are still absent after it, and the
      // outer scope writes them together.
      WriteGroup::Scope inner;  // joins the outer group
      progress.Set("level 2 unlocked");
    }
    EXPECT_FALSE(FileSystem::Exists(dir / "chest.json")) << "nothing is written before the group ends";
    EXPECT_FALSE(FileSystem::Exists(dir / "NativeData" / "progress.json"));
  }
  EXPECT_EQ(Read(dir / "chest.json"), "fragments 3");
  EXPECT_EQ(Read(dir / "NativeData" / "progress.json"), "level 2 unlocked");
  EXPECT_FALSE(FileSystem::Exists(dir / "idle.json")) << "a store with nothing unsaved gives nothing";
  EXPECT_FALSE(FileSystem::Exists(Journal()));
  EXPECT_FALSE(chest.Unsaved());
  EXPECT_FALSE(progress.Unsaved());
}

// A process killed after any number of the commit's files: the next start's first read finishes
// the commit, so the stores never disagree.
TEST_F(WriteGroupTest, ACommitCutShortIsFinishedBeforeTheNextRead) {
  // 0 stops with the journal written but no file replaced, 1 between the two files, and 2 after
  // both but with the journal still there.
  for (int written = 0; written <= 2; ++written) {
    SCOPED_TRACE(written);
    FakeStore chest(dir / "chest.json"), progress(dir / "progress.json");
    chest.Set("old chest");
    progress.Set("old progress");
    // Ordinary saves outside a group put the old texts back, since the pass before left the new
    // ones on disk.
    ASSERT_TRUE(chest.Save() && progress.Save());
    WriteGroup::StopCommitAfterForTest(written);
    {
      WriteGroup::Scope group;
      chest.Set("new chest");
      progress.Set("new progress");
    }
    WriteGroup::StopCommitAfterForTest(-1);
    ASSERT_TRUE(FileSystem::Exists(Journal()));
    // chest was registered first and is written first, so a stop after one file leaves it new;
    // with 0 it is still old.
    EXPECT_EQ(Read(dir / "chest.json"), written >= 1 ? "new chest" : "old chest");

    // Stands for the next start: it replays the journal, rewriting files that had already landed,
    // and then removes it.
    WriteGroup::FinishInterrupted(dir.Path());
    EXPECT_EQ(Read(dir / "chest.json"), "new chest");
    EXPECT_EQ(Read(dir / "progress.json"), "new progress");
    EXPECT_FALSE(FileSystem::Exists(Journal()));
  }
}

TEST_F(WriteGroupTest, AJournalThatIsDamagedOrLeavesTheFolderIsKeptAsideAndNothingIsWritten) {
  const Bytes good = WriteGroup::EncodeJournal(dir.Path(), {{dir / "a.json", B("new a")}, {dir / "b.json", B("new b")}});
  std::string why;
  // Checks the intact journal first, so the refusals below come from the damage and not from the
  // way it was built.
  ASSERT_TRUE(WriteGroup::DecodeJournal(dir.Path(), good, &why)) << why;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes flipped = good;
  // Changes a single bit of one byte, which the decoder must notice.
  flipped[20] ^= 0x40;
  Bytes cut(good.begin(), good.end() - 9);
  // The last two are correctly encoded but name files outside the folder. Encoding accepts them,
  // so the refusal has to come from decoding, which is given the real data folder.
  const std::vector<Case> cases = {
      {"a flipped byte", flipped},
      {"cut short", cut},
      {"not a journal", B("{\"files\": []}")},
      {"a file above the folder", WriteGroup::EncodeJournal(dir.Path(), {{dir.Path().parent_path() / "x", B("x")}})},
      {"a path that climbs out", WriteGroup::EncodeJournal(fs::path("/nowhere"), {{"/etc/passwd", B("x")}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewritten in each pass, so that finding the old text afterwards shows the refused journal
    // changed nothing.
    ASSERT_TRUE(FileSystem::WriteFileAtomic(dir / "a.json", std::string_view("old a")));
    ASSERT_TRUE(FileSystem::WriteFileAtomic(Journal(), std::span<const std::uint8_t>(c.bytes)));
    EXPECT_FALSE(WriteGroup::DecodeJournal(dir.Path(), c.bytes, &why));
    WriteGroup::FinishInterrupted(dir.Path());
    EXPECT_EQ(Read(dir / "a.json"), "old a");
    EXPECT_FALSE(FileSystem::Exists(Journal()));
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      kept = kept || entry.path().filename().string().rfind("commit.journal.corrupt-", 0) == 0;
    EXPECT_TRUE(kept);
  }
}

TEST_F(WriteGroupTest, AnotherThreadsSaveWaitsForTheGroupAndTheGroupsThreadLeavesItToTheCommit) {
  FakeStore store(dir / "store.json");
  // Set only after Save returns, so false means that the worker has not got past its save.
  std::atomic<bool> saved{false};
  std::thread worker;
  {
    WriteGroup::Scope group;
    store.Set("half");
    worker = std::thread([&] {
      store.Save();
      saved = true;
    });
    // The worker's save cannot land the half-done state while the group is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(saved.load());
    EXPECT_FALSE(FileSystem::Exists(dir / "store.json"));
    // The worker is waiting or has not begun, so changing the text here is what both the commit
    // and its later save will see.
    store.Set("whole");
  }
  // Joined after the scope has closed. Inside it, the worker would wait for the group and this
  // thread for the worker, and neither would go on.
  worker.join();
  EXPECT_TRUE(saved.load());
  EXPECT_EQ(Read(dir / "store.json"), "whole");
}

TEST_F(WriteGroupTest, ThePreferencesAreAMemberAndCommitAllWritesThem) {
  Preferences& prefs = Preferences::Instance();
  prefs.Reset(dir.Path());
  FakeStore progress(dir / "progress.json");
  {
    WriteGroup::Scope group;
    prefs.SetInt("fragments", 3);
    // Here Save reports success although the file does not exist yet, unlike the fake store, whose
    // Save gives false while the group is open.
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(FileSystem::Exists(dir / Preferences::kFileName)) << "the group writes it";
    progress.Set("unlocked");
  }
  // The commit at the end of the scope cleared the flag, just as a save of its own would have.
  EXPECT_FALSE(prefs.IsDirty());
  Preferences fresh(dir.Path());
  EXPECT_EQ(fresh.GetInt("fragments"), 3);

  prefs.SetInt("fragments", 4);
  progress.Set("unlocked twice");
  // With no scope open, CommitAll gathers the pending changes of both members and writes them in
  // one go.
  EXPECT_TRUE(WriteGroup::CommitAll());
  EXPECT_EQ(Preferences(dir.Path()).GetInt("fragments"), 4);
  EXPECT_EQ(Read(dir / "progress.json"), "unlocked twice");
}

}  // namespace
