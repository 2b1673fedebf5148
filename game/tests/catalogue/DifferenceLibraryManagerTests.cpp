// [Catalogue] the picture library's files: downloaded lists before packaged copies, refused
// and filtered lists, the ignore list, and the level kinds.
#include <gtest/gtest.h>

#include "game/catalogue/HardLevelRemoteConfig.h"
#include "game/tests/catalogue/LibraryFixture.h"

namespace game {
namespace {

// Places packaged and downloaded list files in scratch folders and checks which of them the
// library ends up using, by the ids it returns. Direct and asynchronous loads are held to the same
// results, and a list is read again only after its file has changed. The ignore list has its own
// loading step, and it affects the selectable pictures only once that has run. The level-kind test
// needs none of these files and works on configuration records alone.
class LibraryFilesTest : public testing::LibraryTest {};

TEST(HardLevelRemoteConfigTest, LevelKindsByLastDigit) {
  HardLevelRemoteConfig defaults;
  defaults.InitConfig();
  HardLevelRemoteConfig remote;
  std::string error;
  ASSERT_TRUE(remote.ReadJson(R"({"open_level_num": 50, "hard_end_num_arr": [3, 8], "super_hard_end_num_arr": [8]})",
                              error))
      << error;
  // An array missing from the JSON stays empty instead of taking its default: level 15 is kind 0
  // here, although the defaults make levels ending in 5 hard.
  HardLevelRemoteConfig partial;
  ASSERT_TRUE(partial.ReadJson(R"({"open_level_num": 10, "super_hard_end_num_arr": [1]})", error));
  // Kind 1 is hard, 2 is super hard and 0 is neither. With the remote values, level 48 ends in 8
  // but lies below the opening level 50, so it is 0; level 58 ends in a digit found in both arrays
  // and gives 1, so the hard array wins.
  struct Case {
    const HardLevelRemoteConfig* config;
    int level;
    int kind;
  } cases[] = {{&defaults, 29, 0}, {&defaults, 31, 0},  {&defaults, 30, 2}, {&defaults, 40, 2}, {&defaults, 35, 1},
               {&defaults, 45, 1}, {&defaults, 125, 1}, {&remote, 48, 0},   {&remote, 53, 1},   {&remote, 58, 1},
               {&partial, 15, 0},  {&partial, 21, 2}};
  for (const auto& c : cases) EXPECT_EQ(c.config->GetLevelType(c.level), c.kind) << "level " << c.level;
}

TEST_F(LibraryFilesTest, TheDownloadedListComesBeforeThePackagedCopyAndIsReadAgainWhenItChanges) {
  Package(15, Pics(15, 3, 3, "packaged"));
  auto packaged = Library().LoadDifferenceLibraryConfig(15);
  ASSERT_TRUE(packaged);
  EXPECT_EQ(Ids(packaged->datas).front(), "15_0_packaged");
  EXPECT_EQ(DifferenceLibraryManager::GetDifferenceLibraryPersistentPath(15),
            dir.Path() / "difference_library" / "15_difference_library.json");

  Download(15, ListText(Pics(15, 5, 3, "downloaded")));
  auto downloaded = Library().LoadDifferenceLibraryConfig(15);
  ASSERT_TRUE(downloaded);
  EXPECT_EQ(downloaded->datas.size(), 5u);
  auto reading = Library().LoadDifferenceLibraryConfigAsync(15);
  ASSERT_TRUE(Await(reading));
  // Both results are shared pointers, so this compares identity: the asynchronous load must hand
  // back the very object the direct load produced, not an equal copy.
  EXPECT_EQ(reading.Result(), downloaded) << "an unchanged file is not read again";

  Download(15, ListText(Pics(15, 2, 3, "newer")));
  auto newer = Library().LoadDifferenceLibraryConfigAsync(15);
  ASSERT_TRUE(Await(newer));
  ASSERT_TRUE(newer.Result());
  // The two new pictures replace the five from before; lists are not merged.
  EXPECT_EQ(Ids(newer.Result()->datas), (std::vector<std::string>{"15_0_newer", "15_1_newer"}));
}

TEST_F(LibraryFilesTest, ABrokenOrUnsafeDownloadedListLeavesThePackagedCopyOrThePicturesInUse) {
  Package(15, Pics(15, 3, 3, "packaged"));
  auto unsafe = Pics(15, 2, 3, "ok");
  // Ids become part of bundle paths, so one that climbs out of its folder must not get through;
  // the same goes for the slash in the generation below. Of the three entries only the first
  // remains.
  unsafe[1].id = "../../etc";
  auto badGeneration = Pics(15, 1, 3, "gen", 5);
  badGeneration[0].a_g = "a/b";
  unsafe.push_back(badGeneration[0]);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> ids;
    const char* logged;
  } cases[] = {
      {"not JSON", "{\"datas\": [", {"15_0_packaged", "15_1_packaged", "15_2_packaged"}, "is not a picture list"},
      {"wrong shape", R"({"datas": {"id": "x"}})", {"15_0_packaged", "15_1_packaged", "15_2_packaged"},
       "is not a picture list"},
      {"null", "null", {"15_0_packaged", "15_1_packaged", "15_2_packaged"}, nullptr},
      {"unsafe ids", ListText(unsafe), {"15_0_ok"}, "unsafe id or generation left out"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a message found below belongs to this text and not to an
    // earlier one.
    log.Clear();
    Download(15, c.text);
    for (bool async : {false, true}) {
      std::shared_ptr<const DifferenceLibraryConfig> list;
      if (async) {
        Download(15, c.text + " ");  // a changed file, so it is read again
        auto reading = Library().LoadDifferenceLibraryConfigAsync(15);
        ASSERT_TRUE(Await(reading)) << c.name;
        list = reading.Result();
      } else {
        list = Library().LoadDifferenceLibraryConfig(15);
      }
      ASSERT_TRUE(list) << c.name;
      EXPECT_EQ(Ids(list->datas), c.ids) << c.name << (async ? " (async)" : "");
    }
    // A case without a message, such as "null", skips the check; it does not claim that the log
    // stayed empty.
    if (c.logged) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.name;
  }
}

TEST_F(LibraryFilesTest, ListsOfOtherDifferenceCountsComeFromThePackageOnlyAndMayBeMissing) {
  Package(10, Pics(10, 2));
  EXPECT_TRUE(Library().LoadDifferenceLibraryConfig(10));
  EXPECT_FALSE(Library().LoadDifferenceLibraryConfig(7));
  auto reading = Library().LoadDifferenceLibraryConfigAsync(7);
  // A missing list still completes the load, with a null result. The selectable pictures, by
  // contrast, come back as an empty list that can be dereferenced.
  ASSERT_TRUE(Await(reading));
  EXPECT_FALSE(reading.Result());
  EXPECT_TRUE(Library().GetSelectableLibraryPics(7)->empty());
}

TEST_F(LibraryFilesTest, TheIgnoreListIsReadDownloadedFirstAndABrokenOneKeepsTheListInUse) {
  PackageIgnore(IgnoreText({{"id", "packaged"}}));
  LoadIgnore();
  ASSERT_TRUE(Library().IgnoreConfig());
  EXPECT_EQ(Library().IgnoreConfig()->datas.at(0).id, "packaged");

  const auto file = DifferenceLibraryManager::GetDifferenceIgnorePersistentPath();
  EXPECT_EQ(file, dir.Path() / "difference_library" / "difference_ignore.json");
  engine::FileSystem::WriteFileAtomic(file, IgnoreText({{"id", "downloaded"}}));
  LoadIgnore();
  EXPECT_EQ(Library().IgnoreConfig()->datas.at(0).id, "downloaded");

  // The file is valid JSON, but "datas" is not an array. The refusal keeps the list already in
  // memory and does not go back to the packaged one, which would give "packaged" here.
  engine::FileSystem::WriteFileAtomic(file, R"({"datas": "nope"})");
  LoadIgnore();
  EXPECT_EQ(Library().IgnoreConfig()->datas.at(0).id, "downloaded");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not an ignore list"));
}

TEST_F(LibraryFilesTest, SelectableLibraryPicturesFollowTheIgnoreListsIdEntries) {
  Package(5, Pics(5, 4));
  // Only entries of type "id" exclude a picture: 5_1_p goes, while 5_2_p stays because its entry
  // is of type "tag".
  PackageIgnore(IgnoreText({{"id", "5_1_p"}, {"tag", "5_2_p"}}));
  EXPECT_EQ(Library().GetSelectableLibraryPics(5)->size(), 4u) << "no ignore list loaded yet";
  LoadIgnore();
  // The earlier call saw all four pictures, so this result also shows that the selection follows a
  // newly loaded ignore list.
  EXPECT_EQ(Ids(*Library().GetSelectableLibraryPics(5)), (std::vector<std::string>{"5_0_p", "5_2_p", "5_3_p"}));
}

}  // namespace
}  // namespace game
