/*
 * Builds small content trees on disk, breaks one or more things in them and checks that the
 * content checker reports each fault against the right file. A test first lays down a sound tree,
 * may add list entries, writes the lists and then damages files or replaces lists, before it runs
 * the checker over the root. That order matters, since entries added after the lists are written
 * would not be in them. Expectations look for part of the fault's text together with its file, and
 * a failure prints everything the checker found.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/testing/TempDir.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/collections/AtlasConfig.h"
#include "tools/contentcheck/ContentChecker.h"
#include "tools/tests/ContentTreeFixture.h"

namespace contentcheck {
namespace {

using testing::ContentTree;
using testing::PicturePlan;
namespace content = game::content;

// Joins every fault, warnings included, into one text that failing expectations print, so a
// changed wording or file name is seen at once.
std::string AllFaults(const std::vector<ContentFault>& faults) {
  std::string text;
  for (const auto& f : faults) text += ContentChecker::Describe(f) + "\n";
  return text;
}

// True when some error (not a warning) names the file and holds the text.
bool HasError(const std::vector<ContentFault>& faults, const std::string& file, const std::string& text) {
  // The file must match exactly and the text only in part, and both must belong to the same fault.
  for (const auto& f : faults)
    if (!f.warning && f.file == file && f.message.find(text) != std::string::npos) return true;
  return false;
}

// The tree starts empty. Tests call BuildGoodTree themselves, because one of them needs the tree
// without any content.
class ContentCheckTest : public ::testing::Test {
 protected:
  // A sound tree: a 15-difference picture with frames in the served list, a 5-difference one
  // in the packaged list, a special list with its thumbnails.
  void BuildGoodTree() {
    tree.AddPicture({"15_176_meadow", 15, true}, "1732");
    tree.AddPicture({"5_2_meadow", 5});
    // The special list names the picture already added above, so it needs no bundle of its own,
    // only a thumbnail. Its diff has to agree with the 15 differences in that bundle.
    game::SpecialLevelConfig special;
    game::SpecialPicConfig pic;
    pic.id = "15_176_meadow";
    pic.diff = 15;
    pic._unlockLevelDebris = 6;
    special.pics.push_back(pic);
    tree.Write(content::kSpecialListRelease, special.ToJson());
    WriteThumbnail(content::ThumbnailPath("15_176_meadow", true));
    // Without a packaged level table the game plays the default ids, which must ship.
    for (const auto& id : game::PackageLevelConfig::DefaultLevelPaths()) {
      testing::WritePictureBundle(PackagedBundle(id), {id, 15, true});
    }
  }

  // Packaged bundles lie under their own folder, apart from the served ones that
  // content::BundlePath names.
  std::filesystem::path PackagedBundle(const std::string& id) {
    return tree.Root() / content::kPackagedFolder / content::PackagedBundlePath(id);
  }

  // Writes a real JPEG, not an empty file, so the thumbnail also holds up if it is decoded.
  // Missing parent folders are created first.
  void WriteThumbnail(const std::string& relative) {
    engine::Texture thumb(30, 20);
    thumb.Fill(engine::Color{0, 0, 1, 1});
    auto jpeg = engine::ImageCodec::EncodeJpeg(thumb);
    std::filesystem::create_directories((tree.Root() / relative).parent_path());
    engine::FileSystem::WriteFileAtomic(tree.Root() / relative, std::span<const uint8_t>(jpeg));
  }

  // Uses a new checker for each call, so the result describes the tree as it is at that moment.
  std::vector<ContentFault> Check() { return ContentChecker(tree.Root()).Check(); }

  ContentTree tree;
};

TEST_F(ContentCheckTest, ASoundTreePasses) {
  BuildGoodTree();
  tree.WriteLists();
  ContentChecker checker(tree.Root());
  auto faults = checker.Check();
  EXPECT_FALSE(ContentChecker::HasErrors(faults)) << AllFaults(faults);
  // A checker that looked at nothing would find no errors either, so the counts prove that the
  // bundles and the three lists were really visited.
  EXPECT_EQ(checker.BundlesChecked(), 6u);
  EXPECT_EQ(checker.ListsChecked(), 3u);
}

TEST_F(ContentCheckTest, ATruncatedBundleIsNamed) {
  BuildGoodTree();
  tree.WriteLists();
  const auto file = tree.Root() / content::BundlePath("5_2_meadow");
  // A zip file keeps its directory at the end, so cutting off the second half leaves an archive
  // that cannot be opened.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  auto faults = Check();
  EXPECT_TRUE(HasError(faults, content::BundlePath("5_2_meadow"), "does not open as a bundle")) << AllFaults(faults);
}

TEST_F(ContentCheckTest, AnIdThatClimbsOutOfTheTreeIsRefusedWithoutTouchingIt) {
  BuildGoodTree();
  // Adds only a list entry, with no bundle behind it. The fault must speak of the unsafe name,
  // because joining this id to a folder would lead one level up.
  tree.List("../5_2_meadow", 5);
  tree.WriteLists();
  auto faults = Check();
  const std::string list = std::string(content::kPackagedFolder) + "/5_difference_library.json";
  EXPECT_TRUE(HasError(faults, list, "\"../5_2_meadow\": the id is not a safe name")) << AllFaults(faults);
}

// Entries that would be written outside the bundle's folder, and links that lead out of the tree.
TEST_F(ContentCheckTest, EscapingBundleEntriesAndLinksOutOfTheTreeAreFaults) {
  BuildGoodTree();
  tree.WriteLists();
  const std::string bundle = content::BundlePath("5_2_meadow");
  int code = 0;
  // Opens the existing bundle to add to it; flags of 0 mean that a missing file is an error and is
  // not created.
  zip_t* archive = zip_open((tree.Root() / bundle).c_str(), 0, &code);
  ASSERT_TRUE(archive);
  // Must live until zip_close: the source buffer only points at these bytes, and libzip reads them
  // when it writes the archive on closing.
  const std::string payload = "payload";
  for (const char* entry : {"../../evil", "/abs/evil"}) {
    ASSERT_GE(zip_file_add(archive, entry, zip_source_buffer(archive, payload.data(), payload.size(), 0), 0), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
  engine::TempDir outside{"content-outside"};
  // The link leads to a folder that exists, so the fault is about where it leads and not about a
  // broken link.
  std::filesystem::create_symlink(outside.Path(), tree.Root() / "Level" / "escape");

  auto faults = Check();
  EXPECT_TRUE(HasError(faults, bundle, "'../../evil', which is absolute or leaves the bundle")) << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, bundle, "'/abs/evil', which is absolute or leaves the bundle")) << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, "Level/escape", "is a link out of the content tree")) << AllFaults(faults);
}

// Each case breaks one thing in the sound tree; the fault must name the file and the fault.
struct BrokenCase {
  // Also becomes the end of the test's name, so it must be unique and hold only letters and
  // digits.
  const char* name;
  PicturePlan picture;  // replaces the 5-difference picture
  const char* file;     // relative, "" = the bundle of 5_2_meadow
  const char* message;
};

// Adds parameters to the existing fixture through WithParamInterface, since TestWithParam would
// bring in a second copy of the Test base class.
class BrokenPictureTest : public ContentCheckTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenPictureTest, TheFaultIsNamed) {
  BuildGoodTree();
  const BrokenCase& c = GetParam();
  // Replaces the bundle only. The list entry from BuildGoodTree still says 5 differences, which is
  // what the case with 4 runs into.
  testing::WritePictureBundle(tree.Root() / content::BundlePath("5_2_meadow"), c.picture);
  tree.WriteLists();
  auto faults = Check();
  // An empty file text has the terminating zero as its first character, which selects the bundle
  // as the place of the fault.
  const std::string file = *c.file ? c.file : content::BundlePath("5_2_meadow");
  EXPECT_TRUE(HasError(faults, file, c.message)) << AllFaults(faults);
}

// Positions are counted from 0 in DiffPos but from 1 in the messages, so DiffPos[2] is difference
// 3. The picture is 300 by 200: x = 310 lies outside it, while (295, 100) is inside and only the
// patch around it reaches over the edge. Moving difference 5 to (65, 25) puts its patch over that
// of difference 2. The sprite cases leave the positions alone and name the sprite to leave out.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPictureTest,
    ::testing::Values(
        BrokenCase{"PositionOutsideThePicture",
                   {"5_2_meadow", 5, false, [](game::LevelData& d) { d.DiffPos[2] = {310, 50}; }},
                   "",
                   "difference 3 at (310, 50) lies outside the picture (300, 200)"},
        BrokenCase{"NegativePosition",
                   {"5_2_meadow", 5, false, [](game::LevelData& d) { d.DiffPos[0] = {-1, 50}; }},
                   "",
                   "difference 1 at (-1, 50) lies outside"},
        BrokenCase{"OverlappingPatches",
                   {"5_2_meadow", 5, false, [](game::LevelData& d) { d.DiffPos[4] = {65, 25}; }},
                   "",
                   "the patches of differences 2 and 5 overlap"},
        BrokenCase{"PatchReachingOutside",
                   {"5_2_meadow", 5, false, [](game::LevelData& d) { d.DiffPos[4] = {295, 100}; }},
                   "",
                   "the patch of difference 5"},
        BrokenCase{"MissingPatchSprite", {"5_2_meadow", 5, false, nullptr, {"mix_4"}}, "",
                   "difference 4 has no patch sprite \"mix_4\""},
        BrokenCase{"MissingFrameSprite", {"5_2_meadow", 5, true, nullptr, {"mix_2_frame"}}, "",
                   "difference 2 has no frame sprite \"mix_2_frame\""},
        BrokenCase{"MissingBase", {"5_2_meadow", 5, false, nullptr, {"base"}}, "", "has no \"base\" sprite"},
        BrokenCase{"WrongId", {"5_9_meadow", 5}, "", "\"Data\" names the picture \"5_9_meadow\""},
        BrokenCase{"FewerDifferencesThanListed", {"5_2_meadow", 4}, "packaged/5_difference_library.json",
                   "is listed with 5 differences, its bundle holds 4"},
        BrokenCase{"NoDesignSize",
                   {"5_2_meadow", 5, false, [](game::LevelData& d) { d.DesignSize = {0, 0}; }},
                   "",
                   "not a picture size"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// Breaks three separate references in one tree and expects all three faults from one run, so the
// checker may not stop at the first.
TEST_F(ContentCheckTest, ListsMayNameOnlyExistingPicturesAndThumbnails) {
  BuildGoodTree();
  // Added before the lists are written, so the served list of 15-difference pictures names a
  // picture that has no bundle.
  tree.List("15_404_gone", 15);
  tree.WriteLists();
  tree.Write(content::kIgnoreList, R"({"datas":[{"type":"id","id":"15_405_gone"}]})");
  std::filesystem::remove(tree.Root() / content::ThumbnailPath("15_176_meadow", true));
  auto faults = Check();
  EXPECT_TRUE(HasError(faults, std::string(content::kLibrary15Release),
                       "\"15_404_gone\" names a bundle that does not exist (PicAssets/Android/15_404_gone)"))
      << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, std::string(content::kIgnoreList), "\"15_405_gone\" names a picture that does not exist"))
      << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, std::string(content::kSpecialListRelease), "has no thumbnail")) << AllFaults(faults);
}

TEST_F(ContentCheckTest, BrokenRecordsAndUnsafeGenerationsAreFaults) {
  BuildGoodTree();
  tree.WriteLists();
  // The level is a text where a number belongs. The message has to give the path to the value, as
  // in replace_pics[0].level.
  tree.Write(content::kMainReplaceRelease, R"({"replace_pics":[{"level":"seven"}]})");
  // With this table present the default ids no longer apply, and the one id it names has no
  // bundle.
  tree.Write("packaged/GameConfigs/PackageLevelConfig.json", R"({"LevelPaths":["15_999_gone"]})");
  // Replaces the sound special list. The slash in a_g would add a folder level to any path built
  // from it.
  tree.Write(content::kSpecialListRelease,
             R"({"pics":[{"id":"15_176_meadow","a_g":"1/2","diff":15,"_unlockLevelDebris":6}]})");
  auto faults = Check();
  EXPECT_TRUE(HasError(faults, std::string(content::kMainReplaceRelease), "replace_pics[0].level"))
      << AllFaults(faults);
  // The packaged level table names packaged bundles; this one is not there.
  EXPECT_TRUE(HasError(faults, "packaged/GameConfigs/PackageLevelConfig.json", "packaged/Android/15_999_gone"))
      << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, std::string(content::kSpecialListRelease), "the generation a_g \"1/2\" is not a safe name"))
      << AllFaults(faults);
}

// No table file exists in this tree, yet the fault is filed under the path where it would be, and
// the message says which default entry is missing.
TEST_F(ContentCheckTest, WithoutAPackagedLevelTableTheDefaultPicturesMustShip) {
  BuildGoodTree();
  tree.WriteLists();
  const std::string missing = game::PackageLevelConfig::DefaultLevelPaths()[2];
  std::filesystem::remove(PackagedBundle(missing));
  auto faults = Check();
  EXPECT_TRUE(HasError(faults, "packaged/GameConfigs/PackageLevelConfig.json",
                       "DefaultLevelPaths[2] \"" + missing + "\" names a bundle that does not exist"))
      << AllFaults(faults);
}

TEST_F(ContentCheckTest, CollectionListsNameOnlyFilesThatExistWithTheCountsTheyGive) {
  BuildGoodTree();
  tree.WriteLists();
  // A collection whose paths all follow from its id. The count is passed in freely, so it can
  // disagree with the level list.
  auto item = [](const std::string& id, int count) {
    game::AtlasItemConfig config;
    config.id = id;
    config.config_url = content::AtlasLevelListPath(id);
    config.thumbnail_url = content::AtlasCoverPath(id);
    config.levelCount = count;
    config.nameIL.en = id;
    return config;
  };
  auto picture = [](const std::string& id) {
    game::AtlasPic pic;
    pic.id = id;
    // The first character tells the two kinds apart: "5_2_meadow" gives 5, and an id that starts
    // with "15_" gives 15.
    pic.diff = id[0] == '5' ? 5 : 15;
    pic.thumbnail = content::AtlasThumbnailPath(id);
    return pic;
  };
  game::AtlasConfig list;
  // Each entry after "good" carries its own fault: "counted" claims 3 pictures where its list
  // holds 1, "nolist" has neither a list nor a cover, and "../up" is not a usable id.
  list.datas = {item("good", 2), item("counted", 3), item("nolist", 1), item("../up", 1)};
  list.datas.push_back(item("far", 1));
  // An absolute address is outside the tree and cannot be checked there, so it counts as a warning
  // and not as an error.
  list.datas.back().config_url = "https://elsewhere.test/far.json";
  tree.Write(content::kAtlasListRelease, list.ToJson());
  game::AtlasLevelConfig good;
  good.id = "good";
  good.datas = {picture("15_176_meadow"), picture("5_2_meadow")};
  tree.Write(content::AtlasLevelListPath("good"), good.ToJson());
  game::AtlasLevelConfig counted;
  // This level list holds two faults of its own: its id differs from the collection that points to
  // it, and its only picture has no bundle.
  counted.id = "other";
  counted.datas = {picture("15_404_gone")};
  tree.Write(content::AtlasLevelListPath("counted"), counted.ToJson());
  for (const char* id : {"good", "counted", "far"}) WriteThumbnail(content::AtlasCoverPath(id));
  // Only one of the two pictures in "good" gets a thumbnail, so the other is reported against the
  // level list, not against the collection.
  WriteThumbnail(content::AtlasThumbnailPath("15_176_meadow"));

  auto faults = Check();
  const std::string listFile(content::kAtlasListRelease);
  const std::string countedFile = content::AtlasLevelListPath("counted");
  EXPECT_TRUE(HasError(faults, content::AtlasLevelListPath("good"), "\"5_2_meadow\" has no thumbnail")) << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, listFile, "\"counted\" has a levelCount of 3, its level list holds 1")) << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, countedFile, "has the id \"other\" but is the level list of \"counted\"")) << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, countedFile, "names a bundle that does not exist (PicAssets/Android/15_404_gone)"))
      << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, listFile, "\"nolist\" names a level list that does not exist")) << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, listFile, "\"nolist\" has no thumbnail")) << AllFaults(faults);
  EXPECT_TRUE(HasError(faults, listFile, "\"../up\": the id is not a safe name")) << AllFaults(faults);
  bool farWarned = false;
  // HasError skips warnings, so the one for "far" is searched for by hand. The same pass makes
  // sure no error blames the "good" entry itself.
  for (const auto& f : faults) {
    if (f.warning) farWarned = farWarned || f.message.find("\"far\" config_url: \"https://elsewhere.test/far.json\" is an absolute address") != std::string::npos;
    if (!f.warning) EXPECT_EQ(f.message.find("\"good\" has"), std::string::npos) << "the good collection: " << f.message;
  }
  EXPECT_TRUE(farWarned) << AllFaults(faults);
}

// BuildGoodTree is left out on purpose. Finding no lists must be an error, since an empty or wrong
// folder would otherwise pass; the file is empty because the fault concerns the whole tree.
TEST_F(ContentCheckTest, AFolderWithoutListsIsNotAContentTree) {
  auto faults = Check();
  EXPECT_TRUE(ContentChecker::HasErrors(faults));
  EXPECT_TRUE(HasError(faults, "", "not a content tree")) << AllFaults(faults);
}

}  // namespace
}  // namespace contentcheck
