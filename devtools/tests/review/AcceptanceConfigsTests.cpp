// The review server's records as the client reads them, their storage paths, the state table,
// and the removal of downloaded review bundles.
#include <gtest/gtest.h>

#include "devtools/review/AcceptanceConfigs.h"
#include "devtools/review/AcceptanceLevelAsset.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/DifferenceLibraryPic.h"

namespace devtools::review {
namespace {

TEST(AcceptanceConfigs, StateTextsAndStoragePaths) {
  for (auto [code, text] : std::vector<std::pair<int, std::string>>{
           {0, "通过"}, {1, "待验收"}, {2, "不通过"}, {-1, "待验收"}, {7, "待验收"}}) {
    EXPECT_EQ(GetAcceptanceState(code), text) << code;
  }
  AcceptanceItemConfig item;
  item.id = "abc";
  EXPECT_EQ(item.GetAndroidURL(), "PicAssets/Android/abc");
  EXPECT_EQ(item.GetIOSURL(), "PicAssets/iOS/abc");
  item.a_g = "42";
  item.i_g = "7";
  EXPECT_EQ(item.GetAndroidURL(), "PicAssets/Android/abc?generation=42");
  EXPECT_EQ(item.GetURL(), item.GetAndroidURL());
  EXPECT_EQ(item.GetIOSURL(), "PicAssets/iOS/abc?generation=7");
  EXPECT_EQ(item.GetThumbnailURL(ThumbnailSize::size05), "PicAssets/thumbnail/abc/base.0.size05.thumbnail.jpg");
  EXPECT_EQ(item.GetThumbnailAssetBundleURL(), "PicThumbnailAssets/Android/abc_thum");

  game::DifferenceLibraryPic pic;
  pic.id = "15_1_x";
  pic.a_g = "9";
  pic.diff = 15;
  const AcceptanceItemConfig fromLibrary(pic);
  EXPECT_EQ(fromLibrary.id, "15_1_x");
  EXPECT_EQ(fromLibrary.diff, 15);
  EXPECT_EQ(fromLibrary.a_g, "9");
  EXPECT_TRUE(fromLibrary.android_state.empty());
}

TEST(AcceptanceConfigs, EnvelopesAndListsAreReadStrictlyButTakeNullTexts) {
  auto ack = CommonAck::Parse(R"({"err_code": 3, "msg": null, "data": "{\"datas\": []}"})");
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->err_code, 3);
  EXPECT_EQ(ack->data, R"({"datas": []})");
  for (const char* bad : {"", "<html>", "[1]", R"({"err_code": "0"})", R"({"data": 5})"}) {
    EXPECT_FALSE(CommonAck::Parse(bad)) << bad;
  }
  auto list = AcceptanceLevelConfig::Parse(R"({"datas": [{"id": "a", "android_state": null, "diff": 5}]})");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->datas.size(), 1u);
  EXPECT_EQ(list->datas[0].diff, 5);
  EXPECT_TRUE(AcceptanceLevelConfig::Parse(R"({"datas": []})")->datas.empty());
  EXPECT_FALSE(AcceptanceLevelConfig::Parse(R"({"datas": {}})"));
  EXPECT_FALSE(AcceptanceLevelConfig::Parse(R"({"datas": [{"diff": "x"}]})"));
}

TEST(FirebaseServerHelperAssets, RemovingReviewAssetsKeepsThumbnailsAndSubfolders) {
  engine::ResetRegistry::ResetAll();
  engine::TempDir dir{"review-assets"};
  const auto previous = engine::Paths::PersistentDataPath();
  engine::Paths::SetPersistentDataPath(dir.Path());
  FirebaseServerHelper::Instance().RemoveAllLevelAsset();  // no folder yet: nothing happens
  const auto folder = dir / "Acceptance";
  for (const char* name : {"a_1", "a_thum_1", "b_"}) ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(folder / name, "x"));
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(folder / "sub" / "c_1", "x"));
  FirebaseServerHelper::Instance().RemoveAllLevelAsset();
  EXPECT_FALSE(engine::FileSystem::Exists(folder / "a_1"));
  EXPECT_FALSE(engine::FileSystem::Exists(folder / "b_"));
  EXPECT_TRUE(engine::FileSystem::Exists(folder / "a_thum_1"));
  EXPECT_TRUE(engine::FileSystem::Exists(folder / "sub" / "c_1"));
  engine::Paths::SetPersistentDataPath(previous);
}

TEST(AcceptanceLevelAssetPaths, OnlySafeIdsAndGenerationsBecomeFilesDirectlyInTheReviewFolder) {
  engine::ResetRegistry::ResetAll();
  engine::TempDir dir{"review-paths"};
  const auto previous = engine::Paths::PersistentDataPath();
  engine::Paths::SetPersistentDataPath(dir / "data");
  struct Case {
    std::string id, generation;
    bool safe;
  };
  for (const Case& c : {Case{"15_1_x", "42", true}, Case{"15_1_x", "", true}, Case{"../x", "1", false},
                        Case{"..", "", false}, Case{".", "", false}, Case{"a/b", "", false},
                        Case{"ok", "../../y", false}, Case{"ok", "1/2", false}}) {
    SCOPED_TRACE(c.id + " " + c.generation);
    const std::string bundle = "PicAssets/Android/" + c.id + (c.generation.empty() ? "" : "?generation=" + c.generation);
    AcceptanceLevelAsset asset(c.id, bundle, "PicThumbnailAssets/Android/" + c.id + "_thum");
    if (!c.safe) {
      EXPECT_TRUE(asset.LocalABPath().empty());
      EXPECT_TRUE(asset.ThumbnailLocalPath().empty());
      EXPECT_EQ(asset.ABdownLoadTask, nullptr) << "nothing downloads";
      continue;
    }
    EXPECT_EQ(asset.LocalABPath(), (dir / "data" / "Acceptance" / (c.id + "_" + c.generation)).string());
    EXPECT_EQ(asset.ThumbnailLocalPath(), (dir / "data" / "Acceptance" / (c.id + "_thum_" + c.generation)).string());
    EXPECT_EQ(asset.AssetState(), game::LevelAsset::LevelAssetState::NoDownload);
  }
  // Nothing was made outside the review folder.
  EXPECT_FALSE(engine::FileSystem::Exists(dir / "x"));
  EXPECT_FALSE(engine::FileSystem::Exists(dir / "data" / "x"));
  engine::Paths::SetPersistentDataPath(previous);
}

TEST(FirebaseServerHelperAssets, SetAndClearTheList) {
  engine::ResetRegistry::ResetAll();
  FirebaseServerHelper& helper = FirebaseServerHelper::Instance();
  EXPECT_EQ(helper.AllAcceptanceLevelDatas(), nullptr);
  helper.ClearLevelList();
  EXPECT_EQ(helper.AllAcceptanceLevelDatas(), nullptr);
  game::DifferenceLibraryPic pic;
  pic.id = "12_3_y";
  helper.SetLevelList(pic);
  ASSERT_NE(helper.AllAcceptanceLevelDatas(), nullptr);
  EXPECT_EQ(helper.AllAcceptanceLevelDatas()->at(0).id, "12_3_y");
  helper.ClearLevelList();
  EXPECT_TRUE(helper.AllAcceptanceLevelDatas()->empty());
}

}  // namespace
}  // namespace devtools::review
