/*
 * Exercises a sink that appends one JSON line per call to a file named after its channel, in the
 * analytics folder under the data path. The tests read the file back while the sink is still
 * alive, so they see what has really reached the disk. They also change the ground under an open
 * sink: the folder is deleted, the data path moves, and the file outgrows its limit. The fixture
 * supplies two temporary folders and restores the former path at the end.
 */
#include "platform/firebase/AnalyticsSinkFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"

namespace platform::analytics {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, so a missing file shows up as a wrong line
// count.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class AnalyticsSinkFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(first.Path());
  }
  void TearDown() override { engine::Paths::SetPersistentDataPath(previous); }
  engine::TempDir first{"sink-first"};
  engine::TempDir second{"sink-second"};
  fs::path previous;
};

TEST_F(AnalyticsSinkFileTest, EachLineIsOnDiskAtOnceAndFollowsTheDataFolderAndRemovals) {
  AnalyticsSinkFile sink("firebase");
  sink.Append({{"kind", "event"}, {"name", "a"}});
  sink.Append({{"kind", "event"}, {"name", "b"}});
  const fs::path file = first.Path() / "analytics" / "firebase.jsonl";
  ASSERT_EQ(Lines(file).size(), 2u) << "read while the sink still holds the file";
  EXPECT_NE(Lines(file)[1].find(R"("channel":"firebase")"), std::string::npos);

  // On POSIX systems a deleted file stays writable through an open handle, so the sink has to
  // notice the removal, or line c would vanish with the old file.
  fs::remove_all(first.Path() / "analytics");  // taken away under the open file
  sink.Append({{"name", "c"}});
  ASSERT_EQ(Lines(file).size(), 1u);

  engine::Paths::SetPersistentDataPath(second.Path());
  sink.Append({{"name", "d"}});
  EXPECT_EQ(Lines(second.Path() / "analytics" / "firebase.jsonl").size(), 1u);
  // The first folder still has its one line, so d went only to the new place.
  EXPECT_EQ(Lines(file).size(), 1u);
}

TEST_F(AnalyticsSinkFileTest, PastTheLimitTheFileMovesToOldAndANewOneStarts) {
  AnalyticsSinkFile sink("facebook");
  const std::string big(4096, 'x');
  std::size_t written = 0;
  while (written <= AnalyticsSinkFile::kMaxFileBytes) {
    sink.Append({{"name", big}});
    // The 40 is an estimate of the JSON around the name, so each round counts 4136 bytes and the
    // loop ends just past the limit.
    written += big.size() + 40;
  }
  sink.Append({{"name", "after"}});
  const fs::path file = first.Path() / "analytics" / "facebook.jsonl";
  ASSERT_TRUE(fs::exists(fs::path(file.string() + ".old")));
  // The old file may pass the limit by about one line, hence the allowance of one big value plus
  // 100 bytes.
  EXPECT_LE(fs::file_size(file.string() + ".old"), AnalyticsSinkFile::kMaxFileBytes + big.size() + 100);
  EXPECT_LT(fs::file_size(file), AnalyticsSinkFile::kMaxFileBytes / 2);
  EXPECT_NE(Lines(file).back().find("after"), std::string::npos);
}

}  // namespace
}  // namespace platform::analytics
