// [FileUtil] folders and whole files: the delete order, parent chains, logged write failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/testing/TempDir.h"
#include "framework/core/runtime/FileUtil.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

namespace fs = std::filesystem;

// The parent folders come first, as a file stream does not create them. The temporary stream
// closes at the end of its statement, so the text is on disk when the call returns.
void Touch(const fs::path& path, const std::string& text = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class FileUtilTest : public FrameworkTest {
 protected:
  // The test framework builds a new fixture for each test, so no test sees another's files.
  engine::TempDir dir{"fileutil-test"};
};

TEST_F(FileUtilTest, DeleteDirRemovesTheWholeTreeButNeverFollowsALink) {
  const fs::path root = dir.Path() / "bundles";
  Touch(root / "a.bin");
  Touch(root / "a.bin.meta");
  Touch(root / "sub" / "deep" / "b.bin");
  const fs::path outside = dir.Path() / "outside";
  Touch(outside / "keep.txt");
  // The link sits inside the tree but points to a folder beside it. The link itself must go, or
  // root could not be removed, while the file behind it must stay.
  fs::create_directory_symlink(outside, root / "link");
  FileUtil::DeleteDir(root.string());
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  // A folder that does not exist counts as already deleted.
  EXPECT_NO_THROW(FileUtil::DeleteDir((dir.Path() / "missing").string()));
}

TEST_F(FileUtilTest, CreateDirMakesTheChainAndCleansOnRequest) {
  const fs::path folder = dir.Path() / "a" / "b" / "c";
  FileUtil::CreateDir(folder.string());
  EXPECT_TRUE(fs::is_directory(folder));
  Touch(folder / "old.txt");
  // Without cleaning, an existing folder keeps its contents; with it, the folder is there
  // afterwards but empty.
  FileUtil::CreateDir(folder.string(), false);
  EXPECT_TRUE(fs::exists(folder / "old.txt"));
  FileUtil::CreateDir(folder.string(), true);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(folder / "old.txt"));
  Touch(dir.Path() / "file");
  // "file" is a regular file, so no folder can be made under it. CreateDir lets this error out,
  // whereas WriteFile logs its failures.
  EXPECT_THROW(FileUtil::CreateDir((dir.Path() / "file" / "under").string()), fs::filesystem_error);
}

TEST_F(FileUtilTest, WriteThenReadAndWriteFailuresAreLoggedNotThrown) {
  const fs::path file = dir.Path() / "x" / "y" / "info.json";
  FileUtil::WriteFile(file.string(), "{\"a\":1}");
  // The second text is shorter than the first, so reading back exactly "{}" shows that the file
  // was replaced and not partly overwritten.
  FileUtil::WriteFile(file.string(), "{}");
  const auto bytes = FileUtil::ReadFile(file.string());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "{}");
  EXPECT_FALSE(FileUtil::ReadFile((dir.Path() / "none").string()));

  engine::LogCapture log;
  // A regular file stands where WriteFile needs a folder, which makes the write fail.
  Touch(dir.Path() / "blocker");
  EXPECT_NO_THROW(FileUtil::WriteFile((dir.Path() / "blocker" / "f.txt").string(), "t"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FileUtil: "));
}

}  // namespace
}  // namespace mavo::sdk::framework
