// [RollingLogFile] numbered log files that roll at their size limit and keep their count.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/storage/FileSystem.h"
#include "engine/testing/TempDir.h"
#include "platform/offlinelog/RollingLogFile.h"

namespace platform::offlinelog {
namespace {

using Format = RollingLogFile::Format;

// A file that cannot be read comes back as "", so a missing file shows up as a failed comparison
// in the test.
std::string Read(const std::filesystem::path& path) {
  return engine::FileSystem::ReadText(path).value.value_or("");
}

// Every line of the kept files, oldest first.
std::vector<std::string> Lines(const RollingLogFile& log) {
  // Text after a file's last newline is left out, so a line cut off in mid-write lowers the count
  // the tests check.
  std::vector<std::string> lines;
  for (const auto& file : log.Files()) {
    std::string text = Read(file);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Adding 1000 keeps the number at four digits for i from 0 to 8999, so the lines have one length:
// 20 characters, 21 bytes with the newline. The limits in the tests are worked out from that.
std::string Numbered(int i) {
  return "line " + std::to_string(1000 + i) + " of the run";
}  // 21 bytes

// googletest makes a new fixture for each test, so the folder starts empty and file numbers start
// at 000001.
class RollingLogFileTest : public ::testing::Test {
 protected:
  std::shared_ptr<RollingLogFile> Open(int64_t limit, int count, Format format = Format::Raw) {
    return RollingLogFile::Open(dir / "revaruv", "revaruv", {limit, count, false, format});
  }
  engine::TempDir dir{"rolling-log-test"};
};

// Four lines take 84 bytes and a fifth would make 105, past the limit of 100. Thirty lines
// therefore fill files 1 to 7 and leave two in file 8; with a count of 3, files 6, 7 and 8 stay.
TEST_F(RollingLogFileTest, FilesRollAtTheLimitAndTheOldestGoAtTheCount) {
  auto log = Open(100, 3);  // four 22-byte lines per file
  ASSERT_TRUE(log);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(log->Append(Numbered(i)));

  const auto files = log->Files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.front().filename(), "revaruv_000006.log") << "files 1 to 5 went, oldest first";
  EXPECT_EQ(files.back().filename(), "revaruv_000008.log");
  // The folder itself is compared with Files(), so a pruned file left on disk or a stray helper
  // file fails the test.
  std::set<std::filesystem::path> onDisk;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "revaruv")) onDisk.insert(entry.path());
  EXPECT_EQ(onDisk, std::set<std::filesystem::path>(files.begin(), files.end()));
  for (const auto& file : files) EXPECT_LE(std::filesystem::file_size(file), 100u) << file;

  const auto lines = Lines(*log);
  ASSERT_EQ(lines.size(), 10u);  // 4 + 4 + the 2 of the newest file
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], Numbered(20 + static_cast<int>(i)));
}

TEST_F(RollingLogFileTest, OpeningAgainContinuesTheNewestFileOrStartsTheNextWhenItIsFull) {
  {
    // The inner scope lets go of the first log before the folder is opened again.
    auto log = Open(100, 5);
    for (int i = 0; i < 6; ++i) log->Append(Numbered(i));  // file 1 full with 4 lines, file 2 holds 2
  }
  auto again = Open(100, 5);
  again->Append(Numbered(6));
  ASSERT_EQ(again->Files().size(), 2u);
  EXPECT_EQ(Read(again->Files().back()), Numbered(4) + "\n" + Numbered(5) + "\n" + Numbered(6) + "\n");

  again->Append(Numbered(7));  // file 2 full
  again.reset();
  // File 2 now holds 84 bytes. "next" with its newline needs 5, and 89 is over the new limit of
  // 88, so the line must go to file 3.
  auto third = Open(88, 5);
  third->Append("next");
  ASSERT_EQ(third->Files().size(), 3u);
  EXPECT_EQ(Read(third->Files().back()), "next\n");
}

// The limit of 16 leaves 15 bytes for text beside the newline. The two-byte character takes bytes
// 14 and 15 counted from zero, so keeping 15 bytes would split it; the cut falls back to 14.
TEST_F(RollingLogFileTest, ALineLongerThanTheLimitIsCutToFitOnACharacterBoundary) {
  auto log = Open(16, 2);
  ASSERT_TRUE(log->Append("short"));
  ASSERT_TRUE(log->Append("0123456789abcd\xC3\xA9xyz"));  // "é" would straddle byte 15
  const auto files = log->Files();
  // "short" already uses 6 bytes, and the 15 bytes of the cut line do not fit behind it, so a
  // second file is needed.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(Read(files[0]), "short\n");
  EXPECT_EQ(Read(files[1]), "0123456789abcd\n");
}

TEST_F(RollingLogFileTest, MainPutsTheLocalTimeBeforeEachLineAndRawWritesItAsGiven) {
  auto main = RollingLogFile::Open(dir / "main", "main", {1000, 2, false, Format::Main});
  auto raw = RollingLogFile::Open(dir / "raw", "raw", {1000, 2, false, Format::Raw});
  main->Append("[Quorrel] [ I ] [RemoteConfig] [main-1] activated");
  raw->Append(R"({"event":"level_start"})");
  // The clock value differs on each run, so the prefix is matched by its shape, down to three
  // digits of milliseconds, and the rest by its exact text.
  EXPECT_TRUE(std::regex_match(
      Read(main->Files()[0]),
      std::regex(
          R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[Quorrel\] \[ I \] \[RemoteConfig\] \[main-1\] activated\n)")))
      << Read(main->Files()[0]);
  EXPECT_EQ(Read(raw->Files()[0]), "{\"event\":\"level_start\"}\n");
}

TEST_F(RollingLogFileTest, ConcurrentWritersEachLeaveWholeLinesAndNoFilePassesTheLimit) {
  // The 2000 lines come to about 35 KB, some nine files of 4096 bytes. The count of 1000 is far
  // above that, so pruning cannot hide a lost line.
  auto log = Open(4096, 1000);
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    // The writer's number is captured by value because the loop changes w while the threads run.
    writers.emplace_back([&, w] {
      for (int i = 0; i < 500; ++i) log->Append("writer " + std::to_string(w) + " line " + std::to_string(i));
    });
  }
  for (auto& writer : writers) writer.join();
  auto lines = Lines(*log);
  ASSERT_EQ(lines.size(), 2000u);
  // Each writer and line number pair is written once. Sorting puts equal lines side by side, so
  // adjacent_find reveals a line written twice, and the pattern below catches torn or merged ones.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end());
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, std::regex(R"(writer \d line \d+)"))) << line;
  for (const auto& file : log->Files()) EXPECT_LE(std::filesystem::file_size(file), 4096u);
}

TEST_F(RollingLogFileTest, ASmallerCountPrunesAtOnceAndAFolderThatCannotBeMadeFailsTheOpen) {
  auto log = Open(30, 5);
  // Two lines need 42 bytes, over the limit of 30, so each line gets its own file.
  for (int i = 0; i < 5; ++i) log->Append(Numbered(i));
  ASSERT_EQ(log->Files().size(), 5u);
  // No line is appended after this call, so the drop from five files to two must come from
  // Configure itself.
  log->Configure({30, 2, false, Format::Raw});
  EXPECT_EQ(log->Files().size(), 2u);
  EXPECT_EQ(Lines(*log), (std::vector<std::string>{Numbered(3), Numbered(4)}));

  // A regular file stands where a parent folder is needed, so the folder "plain/log" cannot be
  // created.
  engine::FileSystem::WriteFileAtomic(dir / "plain", std::string_view("a file"));
  std::string error;
  EXPECT_EQ(RollingLogFile::Open(dir / "plain" / "log", "log", {}, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// What the log meets where its newest file belongs: it is moved aside and a fresh file takes the lines.
TEST_F(RollingLogFileTest, ALinkOrAFifoWhereTheFileBelongsIsMovedAsideNotWrittenThrough) {
  const auto folder = dir / "revaruv";
  // This is the name the first file gets in an empty folder, so the planted entry sits exactly
  // where the log wants to write.
  const auto file = folder / "revaruv_000001.log";
  engine::TempDir elsewhere{"rolling-log-outside"};
  const auto outside = elsewhere / "outside.txt";
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const std::vector<Case> cases = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"link out of the data folder", [&] { std::filesystem::create_symlink(outside, file); }},
      {"link to a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied for each case; otherwise files moved aside earlier would add to the
    // count at the end.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::FileSystem::WriteFileAtomic(outside, std::string_view("kept"));
    c.plant();
    // A reader on the FIFO keeps a writer that opened it anyway from blocking: the test fails, not hangs.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    auto log = RollingLogFile::Open(folder, "revaruv", {1000, 3, false, Format::Raw}, nullptr, dir.Path());
    if (reader >= 0) ::close(reader);
    ASSERT_TRUE(log);
    ASSERT_TRUE(log->Append("after"));
    // symlink_status looks at the entry itself. A plain status would follow a link to a regular
    // file and pass even if the link had stayed.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_EQ(Read(file), "after\n");
    EXPECT_EQ(Read(outside), "kept");
    int aside = 0;
    // rfind with position 0 matches only at the start of the name, so it works as a prefix test,
    // and each match adds 1. What follows the prefix is left open.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      aside += entry.path().filename().string().rfind("revaruv_000001.log.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
  }
}

}  // namespace
}  // namespace platform::offlinelog
