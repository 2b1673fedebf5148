/*
 * Checks the helper that creates temporary files, downloads to disk, and deletes files or clears
 * folders. The file side is real, with a SystemFileProvider working in the test's data folder,
 * while a scripted provider takes the place of the network. A test first sets the text to serve,
 * or asks for the download to stay open, then calls the helper, runs the engine until the task
 * ends and looks at what lies on disk. Log lines are compared too, since a missing file or folder
 * is only reported there.
 */
#include "framework/core/files/LocalFileUtils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/storage/Paths.h"
#include "framework/core/files/MavoFileUtilsExtension.h"
#include "framework/core/files/SystemFileProvider.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework {
namespace {

namespace fs = std::filesystem;

// Answers each download with the text scripted for it, or leaves it open until the test ends it.
class ScriptedHttp final : public IHttpProvider {
 public:
  // The cancellation token is ignored, so an open download ends only when the test completes the
  // pending source.
  engine::Task<std::string> DownloadStringAsync(std::string url, engine::CancellationToken) override {
    urls.push_back(url);
    // Every download started while hold is set gets the task of the same source, so ending it once
    // ends them all.
    if (hold) return pending.GetTask();
    return engine::FromResult(text);
  }
  std::string text;
  bool hold = false;
  engine::TaskCompletionSource<std::string> pending;
  std::vector<std::string> urls;
};

class LocalFileUtilsTest : public testing::HttpTest {
 protected:
  // Reads character by character through the stream buffer, which keeps spaces and line ends. A
  // file that can't be opened reads as an empty text.
  std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The folders come first because an output stream does not create them. The unnamed stream
  // closes at the end of its statement, so the text is on disk before the test goes on.
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::shared_ptr<ScriptedHttp> http = std::make_shared<ScriptedHttp>();
  // Must stay below http: members are initialised in the order of their declaration, and the
  // helper is given that pointer here.
  LocalFileUtils utils{std::make_shared<SystemFileProvider>(), http};
  fs::path temp = engine::Paths::PersistentDataPath() / "temp";
};

TEST_F(LocalFileUtilsTest, TemporaryFilesLieInTheirSubFoldersOfTheDataFolder) {
  auto file = Run(utils.CreateTemporaryFileAsync("a.tmp", {"x", "y"}));
  ASSERT_TRUE(file.IsSucceeded()) << FailureOf(file);
  // Both sides are resolved first, so a symbolic link or another spelling of the data folder does
  // not fail the comparison.
  EXPECT_EQ(fs::weakly_canonical(file.Result()), fs::weakly_canonical(temp / "x" / "y" / "a.tmp"));
  EXPECT_TRUE(fs::is_regular_file(temp / "x" / "y" / "a.tmp"));
  // The extension puts its own "mavo/config" folders between the temp folder and the ones given
  // here.
  auto config = Run(MavoFileUtilsExtension::GetMavoConfigFile(utils, {"ads"}, "c.json"));
  EXPECT_TRUE(fs::is_regular_file(temp / "mavo" / "config" / "ads" / "c.json"));
  // An empty name comes back as a failed task and is not thrown at the call, unlike the empty path
  // given to DeleteFile.
  EXPECT_EQ(FailureOf(Run(utils.CreateTemporaryFile(""))), "fileName cannot be null or empty. (Parameter 'fileName')");
}

TEST_F(LocalFileUtilsTest, ADownloadCreatesItsFolderAndReplacesTheTargetWhole) {
  http->text = "{\"v\":2}";
  const fs::path target = dataDir.Path() / "new" / "deep" / "c.json";
  auto done = Run(utils.DownloadFile("https://h/c.json", target));
  ASSERT_TRUE(done.IsSucceeded()) << FailureOf(done);
  EXPECT_EQ(Read(target), "{\"v\":2}");
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
  // The target exists by now, so this covers downloading over an old file. The function is given
  // the text and its return value becomes the task's result.
  auto read = Run(utils.DownloadFileAndRead<std::string>("https://h/c.json", target, [](const std::string& t) { return t + "!"; }));
  EXPECT_EQ(read.Result(), "{\"v\":2}!");
}

TEST_F(LocalFileUtilsTest, ACancelledDownloadKeepsTheOldFile) {
  const fs::path target = dataDir.Path() / "c.json";
  Write(target, "old");
  http->hold = true;
  auto download = utils.DownloadFile("https://h/c.json", target);
  // One frame lets the download get under way before its source is cancelled.
  engine.Step(1.0f / 60);
  http->pending.TrySetCanceled();
  Run(download);
  // The provider's cancellation reaches the caller as a cancelled task, not as a failed one.
  EXPECT_TRUE(download.IsCanceled());
  EXPECT_EQ(Read(target), "old");
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST_F(LocalFileUtilsTest, ClearDirectoryKeepsTheExcludedNamesAndDeletingAMissingFileOnlyWarns) {
  for (const char* name : {"keep.json", "a.json", "b.txt", "sub/c.json"}) Write(dataDir.Path() / "d" / name, "x");
  utils.ClearDirectory(dataDir.Path() / "d", false, "", {"keep.json"});
  EXPECT_TRUE(fs::exists(dataDir.Path() / "d" / "keep.json"));
  EXPECT_FALSE(fs::exists(dataDir.Path() / "d" / "a.json"));
  EXPECT_FALSE(fs::exists(dataDir.Path() / "d" / "b.txt"));
  EXPECT_TRUE(fs::exists(dataDir.Path() / "d" / "sub" / "c.json"));  // not recursive
  // Now recursive and limited to "*.json", the call reaches the file in "sub" that the first one
  // left.
  utils.ClearDirectory(dataDir.Path() / "d", true, "*.json", {"keep.json"});
  EXPECT_FALSE(fs::exists(dataDir.Path() / "d" / "sub" / "c.json"));

  utils.DeleteFile(dataDir.Path() / "nothing.json");
  utils.ClearDirectory(dataDir.Path() / "no-folder");
  const auto lines = Lines("LocalFileUtils");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "File not found: " + (dataDir.Path() / "nothing.json").string()), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Directory does not exist: " + (dataDir.Path() / "no-folder").string()),
            lines.end());
  // An empty path or a missing provider is a caller's mistake and throws at once, whereas a path
  // that merely does not exist is logged.
  EXPECT_THROW(utils.DeleteFile(""), std::invalid_argument);
  EXPECT_THROW(LocalFileUtils(nullptr, http), std::invalid_argument);
}

}  // namespace
}  // namespace mavo::sdk::framework
