// [Catalogue] level picture assets: local paths, the direct download, the load of a bundle,
// unloading, bad bundles and refused names.
#include <gtest/gtest.h>
#include <zip.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/HardLevelAssetMgr.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/tests/catalogue/DownloadFixture.h"

namespace game {
namespace {

using State = LevelAsset::LevelAssetState;

// Follows one level picture from request to unload against a local test server and a scratch
// folder. Asset gets the shared object from the manager, and Download runs its request to the end
// by stepping frames. The state moves from NoDownload through StartDownload to DownloadSuccess or
// DownloadFail, and a load then ends in LoadSuccess or LoadFail. Downloaded bundles lie in the
// LevelAssets folder, which several tests fill or inspect directly, while packaged pictures are
// read from the app's own assets.
class LevelAssetTest : public testing::DownloadTest {
 protected:
  // The generation becomes part of the file name: 15_7_a with 123 is stored as 15_7_a-123, and an
  // empty generation still leaves the dash, as in 15_8_a-.
  std::shared_ptr<LevelAsset> Asset(const std::string& id, const std::string& generation = {}) {
    const PicConfig pic{id, generation};
    return LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Main, &pic);
  }
  // Downloads through the asset's own request; true when the callback reported success.
  bool Download(LevelAsset& asset) {
    // Stays false both when the action reports failure and when it is not called at all, so a
    // false result does not tell the two apart.
    bool called = false;
    asset.SetABAction([&](bool ok) { called = ok; });
    asset.DownloadABCoroutine();
    // Waits on the asset and not on the action, because a failed download may end without calling
    // it.
    StepUntil([&] { return !asset.IsDownloading(); });
    return called;
  }
  std::filesystem::path Folder() const { return dir.Path() / "LevelAssets"; }
};

TEST_F(LevelAssetTest, AMainPictureLandsUnderItsGenerationLoadsItsSpritesAndUnloadDeletesIt) {
  const std::string body = Bundle("15_7_a", 2);
  // The delay keeps the first request in flight, so the second one below meets a running download.
  server.Route(MainPath("15_7_a"), {200, body, {}, std::chrono::milliseconds(100)});
  auto asset = Asset("15_7_a", "123");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset, Asset("15_7_a", "123")) << "one asset per id";
  EXPECT_EQ(asset->LocalABPath(), (Folder() / "15_7_a-123").string());
  EXPECT_EQ(asset->AssetState(), State::NoDownload);
  EXPECT_FALSE(asset->IsAssetExit());

  int calls = 0;
  // Success adds 1 and failure adds 100, so a final value of 1 means one success and no failure.
  asset->SetABAction([&](bool ok) { calls += ok ? 1 : 100; });
  asset->DownloadABCoroutine();
  asset->DownloadABCoroutine();  // the prefetch and the play button meet on one picture
  EXPECT_EQ(asset->AssetState(), State::StartDownload);
  ASSERT_TRUE(StepUntil([&] { return !asset->IsDownloading(); }));
  // The extra frames give a second callback or request time to show up before the counts are
  // checked.
  engine.RunFrames(5, 1.0f / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Hits(MainPath("15_7_a")), 1);
  ASSERT_EQ(server.Requests().front().query, "generation=123");
  EXPECT_EQ(asset->AssetState(), State::DownloadSuccess);
  EXPECT_EQ(asset->DownloadedBytes(), static_cast<std::int64_t>(body.size()));
  EXPECT_TRUE(asset->IsAssetExit());

  int actions = 0;
  asset->LoadAsset([&] {
    ++actions;
    EXPECT_TRUE(asset->IsAssetLoadComplete());
  });
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(asset->AssetState(), State::LoadSuccess);
  ASSERT_TRUE(asset->GetLevelData());
  EXPECT_EQ(asset->GetLevelData()->ID, "15_7_a");
  EXPECT_TRUE(asset->GetBaseSprite());
  // The bundle was built with two differences, so 1 and 2 have sprites and 3 is the first index
  // out of range.
  for (int d : {1, 2}) {
    EXPECT_TRUE(asset->GetDiffSprite(d)) << d;
    EXPECT_TRUE(asset->GetDiffFrameSprite(d)) << d;
  }
  engine::LogCapture log;
  EXPECT_FALSE(asset->GetDiffSprite(3));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DiffPictureAsset GetMix超出数组范围"));
  EXPECT_FALSE(asset->GetDiffFrameSprite(10)) << "mix_10_a_b is not a frame";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DiffPictureAsset GetMixFrame超出数组范围"));
  asset->LoadAsset([&] { ++actions; });
  EXPECT_EQ(actions, 2) << "a loaded asset runs the action at once";

  asset->Unload();
  EXPECT_FALSE(asset->IsAssetLoadComplete());
  EXPECT_FALSE(asset->GetBaseSprite());
  EXPECT_FALSE(asset->IsAssetExit());
  EXPECT_FALSE(engine::FileSystem::Exists(asset->LocalABPath()));
  // Unloading drops the data and deletes the file but leaves the state at LoadSuccess. Whether the
  // sprites can be used has to be asked of IsAssetLoadComplete.
  EXPECT_EQ(asset->AssetState(), State::LoadSuccess);

  LevelAssetManager::Instance()->UnloadPictureAsset(asset);
  // The old object is still held here, so a newly created one cannot get the same address and the
  // comparison is reliable.
  EXPECT_NE(asset, Asset("15_7_a", "123"));
}

TEST_F(LevelAssetTest, ATruncatedBundleIsDeletedAtItsFirstLoadAndTheNextRequestDownloadsAgain) {
  const std::string body = Bundle("15_8_a", 2);
  // A zip archive keeps its directory at the end, so half of the bytes cannot be opened as a
  // bundle.
  engine::FileSystem::WriteFileAtomic(Folder() / "15_8_a-", std::string_view(body).substr(0, body.size() / 2));
  auto asset = Asset("15_8_a");
  EXPECT_EQ(asset->AssetState(), State::NoDownload);
  // Only the presence of the file counts here, so a damaged bundle passes until it is loaded.
  EXPECT_TRUE(asset->IsAssetExit());
  engine::LogCapture log;
  // Reports may already be waiting, so the check below compares with this count.
  const std::size_t reports = FirebaseExtension::PendingCount();
  bool ran = false;
  asset->LoadAsset([&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(asset->AssetState(), State::LoadFail);
  // The failed load must remove the file; left in place, it would go on counting as present.
  EXPECT_FALSE(asset->IsAssetExit());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PictureAsset[ID:15_8_a], 加载关卡AB资源为空"));
  EXPECT_EQ(FirebaseExtension::PendingCount(), reports + 1);

  server.Route(MainPath("15_8_a"), {200, body});
  // The same object recovers from LoadFail: its new download brings back a whole bundle and the
  // load then succeeds.
  ASSERT_TRUE(Download(*asset));
  asset->LoadAsset();
  EXPECT_EQ(asset->AssetState(), State::LoadSuccess);
}

TEST_F(LevelAssetTest, AFailedDownloadOrWriteKeepsTheOtherPicturesAndCallsNothing) {
  // A bystander file, there to show that cleaning up after a failure touches nothing else in the
  // folder.
  engine::FileSystem::WriteFileAtomic(Folder() / "15_1_other-", std::string_view("kept"));
  server.Route(MainPath("15_9_a"), {503, "busy"});
  auto failing = Asset("15_9_a");
  engine::LogCapture log;
  EXPECT_FALSE(Download(*failing));
  EXPECT_EQ(failing->AssetState(), State::DownloadFail);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "下载AB资源失败, error:"));

  Serve("15_9_b");
  auto unwritable = Asset("15_9_b");
  // The rename is the step that gives the finished temporary file its real name, so here the
  // transfer works and only the storing fails.
  engine::FileSystem::InjectWriteFault(engine::WriteFault::Rename, Folder());
  EXPECT_FALSE(Download(*unwritable));
  engine::FileSystem::ClearWriteFault();
  EXPECT_EQ(unwritable->AssetState(), State::DownloadFail);
  EXPECT_FALSE(unwritable->IsAssetExit());
  EXPECT_TRUE(engine::FileSystem::IsFile(Folder() / "15_1_other-")) << "only the failed file goes, never the folder";
  // The one file is the bystander; a leftover temporary or a half-stored picture would make it
  // two.
  EXPECT_EQ(engine::FileSystem::ListFiles(Folder())->size(), 1u) << "no temporary is left";
  EXPECT_TRUE(Download(*unwritable)) << "the next request tries again";
}

TEST_F(LevelAssetTest, UnsafeIdsAndGenerationsAreNoPictureAndTouchNothingOutsideTheFolder) {
  // The generation is checked like the id because both go into the file name. An absolute id
  // matters as well, since joining it to a folder with std::filesystem drops the folder.
  const std::pair<std::string, std::string> refused[] = {
      {"../x", ""}, {(dir.Path() / "abs").string(), ""}, {"a/b", ""}, {"15_1_a", "../g"}, {"..", ""}};
  for (const auto& [id, generation] : refused) {
    SCOPED_TRACE(id + " " + generation);
    engine::LogCapture log;
    EXPECT_FALSE(Asset(id, generation));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no picture"));
    // Built without the manager, to show that the asset refuses by itself: its path is empty, and
    // both the download and the load end in their fail states.
    LevelAsset direct(id, LevelType::Main, Link(id, generation));
    EXPECT_EQ(direct.LocalABPath(), "");
    EXPECT_FALSE(direct.IsAssetExit());
    direct.DownloadABCoroutine();
    EXPECT_EQ(direct.AssetState(), State::DownloadFail);
    direct.LoadAsset();
    EXPECT_EQ(direct.AssetState(), State::LoadFail);
    direct.Unload();
    // One refused picture makes the whole stage fail, although 15_2_a beside it is a valid name.
    const std::vector<PicConfig> stage{{"15_2_a"}, {id, generation}};
    EXPECT_FALSE(HardLevelAssetMgr::Instance().GetOrCreateHardLevelPictureAssets(&stage, LevelType::Hard));
  }
  // A request that had been queued would reach the server within these frames, so the zero below
  // means none was made.
  engine.RunFrames(3, 1.0f / 60);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_FALSE(engine::FileSystem::Exists(dir.Path() / "x"));
  EXPECT_FALSE(engine::FileSystem::Exists(dir.Path() / "abs"));
}

TEST_F(LevelAssetTest, APackagedPictureLoadsFromTheAppWithoutItsActionAndUnloadDeletesNothing) {
  const std::string id = PackageLevelConfig::Instance()->GetLevelID(1);
  auto asset = Asset(id);
  ASSERT_TRUE(asset);
  // The path is empty, as it is for a refused name, but a packaged picture still counts as
  // present.
  EXPECT_EQ(asset->LocalABPath(), "");
  EXPECT_TRUE(asset->IsAssetExit());
  asset->DownloadABCoroutine();
  EXPECT_EQ(asset->AssetState(), State::NoDownload);
  bool ran = false;
  asset->LoadAsset([&] { ran = true; });
  // For a packaged picture the load completes without running the action, so a caller that waits
  // only for the action would wait forever.
  EXPECT_FALSE(ran);
  EXPECT_TRUE(asset->IsAssetLoadComplete());
  EXPECT_EQ(asset->GetLevelData()->ID, id);
  asset->Unload();
  EXPECT_TRUE(engine::FileSystem::IsFile(engine::Paths::StreamingAssetsPath() / content::PackagedBundlePath(id)));
  EXPECT_TRUE(asset->IsAssetExit());
}

// A PNG whose header claims `side` x `side` pixels: enough for the size check, never decodable.
std::string ClaimedPng(uint32_t side) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // PNG stores its integers with the highest byte first, so 8192 is written as 00 00 20 00.
  auto be32 = [&](uint32_t v) {
    for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  // The IHDR data is 13 bytes long: four for the width, four for the height and the five appended
  // below.
  be32(13);
  png += "IHDR";
  be32(side);
  be32(side);
  // The length is passed because the string holds zero bytes, and a plain C string would end at
  // the first of them.
  png += std::string("\x08\x06\x00\x00\x00", 5);
  // This zero stands in the place of the checksum and the next one is the length of an empty IDAT
  // chunk. Correct checksums do not matter when only the size in the header is read.
  be32(0);
  be32(0);
  png += "IDAT";
  be32(0);
  be32(0);
  png += "IEND";
  be32(0);
  return png;
}

TEST_F(LevelAssetTest, APictureLargerThanALevelIsDesignedForIsRefusedByItsHeaderAndTheOthersLoad) {
  const std::filesystem::path file = Folder() / "15_9_a-";
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(file, Bundle("15_9_a", 2)));
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), 0, &code);
  ASSERT_TRUE(archive);
  std::string entry;
  {
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(archive, "manifest.json", 0, &stat), 0);
    std::string text(stat.size, '\0');
    zip_file_t* manifest = zip_fopen(archive, "manifest.json", 0);
    ASSERT_EQ(zip_fread(manifest, text.data(), text.size()), static_cast<zip_int64_t>(text.size()));
    zip_fclose(manifest);
    const engine::Json parsed = engine::Json::parse(text);
    // The manifest maps asset names to archive entries, so the file to replace is looked up by the
    // name of the base sprite.
    for (const auto& item : parsed["assets"])
      if (item["name"].get<std::string>() == content::kBaseSprite) entry = item["entry"].get<std::string>();
  }
  ASSERT_FALSE(entry.empty());
  // This string must live until zip_close: libzip reads the buffer only then, and the 0 passed as
  // the free flag leaves ownership here.
  const std::string huge = ClaimedPng(8192);
  ASSERT_EQ(zip_file_replace(archive, zip_name_locate(archive, entry.c_str(), 0),
                             zip_source_buffer(archive, huge.data(), huge.size(), 0), 0),
            0);
  // The archive on disk changes only at this call, so it has to come before the asset is loaded.
  ASSERT_EQ(zip_close(archive), 0);

  auto asset = Asset("15_9_a");
  asset->LoadAsset();
  // An oversized picture does not fail the bundle; it is refused when its sprite is asked for.
  ASSERT_EQ(asset->AssetState(), State::LoadSuccess);
  engine::LogCapture log;
  EXPECT_FALSE(asset->GetBaseSprite());
  // 8192 x 8192 is 67108864 pixels, well over the limit of 24000000.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "8192x8192 pixels exceed the 24000000"));
  EXPECT_TRUE(asset->GetDiffSprite(1));
  EXPECT_TRUE(asset->GetDiffFrameSprite(2));
}

}  // namespace
}  // namespace game
