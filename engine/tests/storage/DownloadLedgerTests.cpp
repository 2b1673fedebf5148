/*
 * Checks that DownloadLedger tells a complete download from one that a power cut damaged or left
 * without a record. Tests write a body, note its size and CRC with Record, put the records on disk
 * with Commit, and then reset the registry to play a new process, so that IsWhole has only the
 * folder's files to go by. The ledger is reached through static calls, so the fixture resets its
 * state before and after each test, and each test works in its own temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
  // The stream is a temporary that closes at the end of the statement, so the bytes can be read
  // back on the next line.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A missing file reads as an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t Crc(const std::string& text) { return DownloadLedger::Crc32(0, text.data(), text.size()); }

// A download as the transport leaves it: the body under its name, its record pending.
void Download(const fs::path& path, const std::string& body) {
  Write(path, body);
  DownloadLedger::Record(path.string(), body.size(), Crc(body), path.string());
}

class DownloadLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRegistry::ResetAll(); }
  void TearDown() override { ResetRegistry::ResetAll(); }
  // A new process: what was not committed is gone, as after a power cut.
  static void Restart() { ResetRegistry::ResetAll(); }
  TempDir dir;
};

TEST_F(DownloadLedgerTest, AfterAPowerCutOnlyAFileMatchingItsRecordIsWholeAndTheRestAreDeleted) {
  const std::string body = "bundle bytes 0123456789";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> cut;  // what the power cut left
    bool whole;
  };
  // The comma operator runs its operands from left to right, so the record is committed before the
  // file is damaged.
  const Case cases[] = {
      {"whole", [&](const fs::path& p) { Download(p, body), DownloadLedger::Commit(); }, true},
      {"empty", [&](const fs::path& p) { Download(p, body), DownloadLedger::Commit(), Write(p, ""); }, false},
      {"short", [&](const fs::path& p) { Download(p, body), DownloadLedger::Commit(), Write(p, body.substr(0, 7)); }, false},
      {"same size, other bytes",
       [&](const fs::path& p) {
         Download(p, body), DownloadLedger::Commit();
         std::string altered = body;
         // Index 12 is the second space, 0x20, which becomes a zero byte. The size stays at 23, so
         // only the checksum can tell.
         altered[12] ^= 0x20;
         Write(p, altered);
       },
       false},
      {"renamed, its record never written", [&](const fs::path& p) { Download(p, body); }, false},
      {"put there by other means", [&](const fs::path& p) { Write(p, body); }, false},
      {"its record torn",
       [&](const fs::path& p) {
         Download(p, body), DownloadLedger::Commit();
         const fs::path ledger = p.parent_path() / DownloadLedger::kFileName;
         const std::string lines = Read(ledger);
         // Level.ab was recorded last, so losing the final four characters tears its record and
         // leaves the one for earlier.ab intact.
         Write(ledger, lines.substr(0, lines.size() - 4));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir.Path() / c.name;
    fs::create_directories(folder);
    const fs::path earlier = folder / "earlier.ab", file = folder / "level.ab";
    // Committed first so that the folder already has a ledger. In a folder without one, a file
    // that has no record would be taken as whole, and the cases without a record would prove
    // nothing.
    Download(earlier, "an earlier download");
    DownloadLedger::Commit();
    c.cut(file);
    Restart();

    // Must come before the checks on the folder, because it is this call that deletes a refused
    // file.
    EXPECT_EQ(DownloadLedger::IsWhole(file.string()), c.whole);
    EXPECT_EQ(fs::exists(file), c.whole) << "a refused file is deleted, so it is fetched again";
    EXPECT_TRUE(DownloadLedger::IsWhole(earlier.string())) << "other records of the folder stand";
    EXPECT_EQ(FileSystem::ListFiles(folder)->size(), c.whole ? 2u : 1u) << "the ledger is no file of the folder";
  }
}

TEST_F(DownloadLedgerTest, ANameThatIsNoRegularFileIsNeverWholeAndAnswersAtOnce) {
  // A FIFO nobody writes would block a plain open; a link to a device would read without end.
  const fs::path fifo = dir.Path() / "level.ab", device = dir.Path() / "thumb.png";
  ASSERT_TRUE(DownloadLedger::StartLedger(dir.Path().string()));
  Download(fifo, "bundle");
  Download(device, "picture");
  DownloadLedger::Commit();
  // Both names were recorded as regular files and are swapped only now, so a valid record exists
  // for each and the refusal must come from the kind of file.
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::remove(device);
  fs::create_symlink("/dev/zero", device);

  for (const fs::path& path : {fifo, device}) {
    SCOPED_TRACE(path.filename().string());
    EXPECT_FALSE(DownloadLedger::IsWhole(path.string()));
    EXPECT_FALSE(DownloadLedger::Adopt(path.string()));
  }
  // A folder without a ledger takes its regular files as whole, never anything else.
  const fs::path older = dir.Path() / "older";
  fs::create_directories(older);
  ASSERT_EQ(::mkfifo((older / "level.ab").c_str(), 0600), 0);
  EXPECT_FALSE(DownloadLedger::IsWhole((older / "level.ab").string()));
}

TEST_F(DownloadLedgerTest, FilesOlderThanTheirFoldersLedgerStayWholeByTheirSize) {
  const fs::path older = dir.Path() / "older.ab", recorded = dir.Path() / "new.ab", late = dir.Path() / "late.ab";
  Write(older, "fsynced before it took its name");
  EXPECT_TRUE(DownloadLedger::IsWhole(older.string())) << "a folder without a ledger";
  // Files already in the folder are accepted from here on without a Record call, but are held to
  // the size they have now. That survives the restart: "older" still passes, then fails once cut
  // to 3 bytes, while "late" came afterwards and is refused.
  ASSERT_TRUE(DownloadLedger::StartLedger(dir.Path().string()));
  Download(recorded, "new");
  DownloadLedger::Commit();
  Restart();

  EXPECT_TRUE(DownloadLedger::IsWhole(older.string()));
  EXPECT_TRUE(DownloadLedger::IsWhole(recorded.string()));
  Write(late, "renamed after the ledger began, never recorded");
  EXPECT_FALSE(DownloadLedger::IsWhole(late.string()));
  Write(older, "cut");
  EXPECT_FALSE(DownloadLedger::IsWhole(older.string()));
}

TEST_F(DownloadLedgerTest, AFileReplacedAfterItsCheckIsCheckedAgain) {
  const fs::path file = dir.Path() / "thumb.png";
  ASSERT_TRUE(DownloadLedger::StartLedger(dir.Path().string()));
  Download(file, "picture");
  // Passes on the pending record alone; nothing has been committed yet.
  ASSERT_TRUE(DownloadLedger::IsWhole(file.string()));
  // Also 7 bytes, so the size does not give it away, and the earlier positive answer must not be
  // reused for the file renamed into place.
  Write(dir.Path() / "other", "PICTURE");
  fs::rename(dir.Path() / "other", file);

  EXPECT_FALSE(DownloadLedger::IsWhole(file.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(DownloadLedger::IsWhole((dir.Path() / "missing").string()));
}

TEST_F(DownloadLedgerTest, ALedgerOfMostlySupersededRecordsIsWrittenAfreshAndKeepsTheLatest) {
  const fs::path file = dir.Path() / "list.json";
  for (int i = 0; i < 300; ++i) {
    Download(file, "version " + std::to_string(i));
    Download(dir.Path() / "kept.json", "kept");
    // Commits ten times, at i = 29, 59 and so on up to 299. The last round is included, so the
    // restart loses no record.
    if (i % 30 == 29) DownloadLedger::Commit();
  }
  Restart();

  EXPECT_TRUE(DownloadLedger::IsWhole(file.string()));
  EXPECT_TRUE(DownloadLedger::IsWhole((dir.Path() / "kept.json").string()));
  const std::string ledger = Read(dir.Path() / DownloadLedger::kFileName);
  // The loop makes 600 records for just two names. Fewer than 300 line ends show that superseded
  // records do not pile up.
  EXPECT_LT(std::count(ledger.begin(), ledger.end(), '\n'), 300);
}

}  // namespace
