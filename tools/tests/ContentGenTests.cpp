/*
 * Checks that generated puzzle content is reproducible, geometrically sound and readable by the
 * game's own parsers; it compiles to nothing unless the build defines a clipart folder. The suite
 * setup loads one clipart library and writes one sample tree into folder "a", and the fixture
 * tests read that tree back from disk or compose fresh plans with the same library. The plan,
 * compose and catalogue tests stand outside the fixture and make what they need themselves.
 * Fixture tests share the library and the tree through static pointers, so a test may write
 * sibling folders such as "b" and "c" but must leave "a" as it is for the others.
 */
#if defined(CONTENTGEN_CLIPART_DIR)
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "tools/contentcheck/ContentChecker.h"
#include "tools/contentgen/BundleReader.h"
#include "tools/contentgen/Clipart.h"
#include "tools/contentgen/PuzzleComposer.h"
#include "tools/contentgen/PuzzleRenderer.h"
#include "tools/contentgen/SampleCollections.h"
#include "tools/contentgen/SampleSet.h"
#include "engine/media/ImageCodec.h"
#include "game/collections/AltasRemoteConfig.h"
#include "game/integration/ConditionRuleEvaluator.h"
#include "game/progression/UserData.h"

namespace contentgen {
namespace {

namespace fs = std::filesystem;
namespace content = game::content;

// A small set: the four packaged pictures, one library picture of each count, one special
// level and one replacement.
SampleSetOptions SmallSet(int workers) {
  // Two tests expect exactly 13 bundles from this set, so a change to any count here has to be
  // carried into those numbers. The worker count is the sole parameter because it is the one
  // option that must not influence the output.
  SampleSetOptions options;
  options.seed = 4242;
  options.library15 = 1;
  options.library10 = 1;
  options.librarySmall = 1;
  options.special = 1;
  options.replacements = 1;
  options.workers = workers;
  return options;
}

// Keys are paths relative to the root, so trees written under different folders can be compared
// name by name. Only regular files enter the map; an empty folder leaves no trace in the
// comparison.
std::map<std::string, std::vector<uint8_t>> ReadTree(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = *engine::FileSystem::ReadBytes(entry.path());
  return files;
}

// Gathers the downloadable and the packaged bundles. The listing is not recursive and takes each
// entry for a bundle, so any other file placed in these two folders would be opened as one.
// Directory order is unspecified, so callers must not rely on the position of a bundle.
std::vector<fs::path> Bundles(const fs::path& root) {
  std::vector<fs::path> bundles;
  for (const fs::path& folder :
       {root / content::kBundleFolder, root / content::kPackagedFolder / content::kPlatformName})
    for (const auto& entry : fs::directory_iterator(folder)) bundles.push_back(entry.path());
  return bundles;
}

class ContentGenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto loaded = ClipartLibrary::Load(CONTENTGEN_CATALOGUE, CONTENTGEN_CLIPART_DIR, 4, &error);
    // ASSERT_TRUE returns from this function on failure, so the dereference below is reached only
    // with a loaded library, and the tree is created only after that.
    ASSERT_TRUE(loaded) << error;
    library = new ClipartLibrary(std::move(*loaded));
    tree = new engine::TempDir("contentgen");
    ASSERT_TRUE(WriteSampleSet(*library, tree->Path() / "a", SmallSet(4), &error)) << error;
  }
  static void TearDownTestSuite() {
    delete tree;
    delete library;
  }

  static ClipartLibrary* library;
  static engine::TempDir* tree;
};
// Both pointers start out null, so the teardown's deletes do nothing for whatever a setup that
// stopped early never created.
ClipartLibrary* ContentGenTest::library = nullptr;
engine::TempDir* ContentGenTest::tree = nullptr;

// Folder "a" was written by four workers and "b" is written by one, so any dependence on thread
// scheduling shows up as a differing file. Equal sizes together with every name of the first tree
// being found in the second mean that the two sets of names are the same.
TEST_F(ContentGenTest, SameSeedGivesTheSameTreeByteForByteWhateverTheWorkers) {
  std::string error;
  ASSERT_TRUE(WriteSampleSet(*library, tree->Path() / "b", SmallSet(1), &error)) << error;
  const auto first = ReadTree(tree->Path() / "a");
  const auto second = ReadTree(tree->Path() / "b");
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    ASSERT_TRUE(second.count(name)) << name << " is missing from the second run";
    // Comparing inside EXPECT_TRUE keeps gtest from printing byte values when two files differ;
    // the file name is enough.
    EXPECT_TRUE(bytes == second.at(name)) << name << " differs between runs";
  }

  // The counterpart of the check above: a generator that ignored its seed would pass the first
  // half, so a neighbouring seed must change at least this one packaged picture.
  SampleSetOptions other = SmallSet(4);
  other.seed = 4243;
  ASSERT_TRUE(WriteSampleSet(*library, tree->Path() / "c", other, &error)) << error;
  const std::string base = std::string(content::kPackagedFolder) + "/" + content::PackagedBundlePath("15_176_meadow");
  EXPECT_FALSE(ReadTree(tree->Path() / "c").at(base) == first.at(base)) << "another seed draws another picture";
}

// Checks each bundle's data against its file name and then walks its differences. Patches and
// frames are keyed from 1 while the position lists are indexed from 0, hence the n - 1 in the
// lookups.
TEST_F(ContentGenTest, EveryDifferenceIsInsideApartAndVisible) {
  const auto bundles = Bundles(tree->Path() / "a");
  ASSERT_EQ(bundles.size(), 13u);
  for (const auto& file : bundles) {
    std::string error;
    auto picture = ReadPictureBundle(file, &error);
    ASSERT_TRUE(picture) << error;
    const auto& data = picture->data;
    const std::string id = file.filename().string();
    SCOPED_TRACE(id);
    EXPECT_EQ(data.ID, id);
    EXPECT_EQ(data.DesignSize.x, 1500.0f);
    EXPECT_EQ(data.DesignSize.y, 1000.0f);
    // The text before the first underscore is the count: "15_176_meadow" must hold 15 differences.
    EXPECT_EQ(std::to_string(data.DiffCount), id.substr(0, id.find('_'))) << "ids begin with their difference count";
    // These size checks are ASSERTs because the loop below indexes the lists and maps by DiffCount
    // and would run past a shorter one.
    ASSERT_EQ(data.GetDiffCount(), data.DiffCount);
    ASSERT_EQ(picture->patches.size(), static_cast<std::size_t>(data.DiffCount));
    ASSERT_EQ(picture->frames.size(), static_cast<std::size_t>(data.DiffCount));
    ASSERT_EQ(data.DiffFramePos.size(), data.DiffPos.size());

    const auto laid = LayPatches(*picture);
    std::vector<Box> regions;
    for (int n = 1; n <= data.DiffCount; ++n) {
      const auto& patch = *picture->patches.at(n);
      const auto& centre = data.DiffPos[static_cast<std::size_t>(n - 1)];
      // Positions are centres, so the box starts half a patch up and to the left: a 200 x 100
      // patch centred at 400,300 covers the area from 300,250 to 500,350.
      const Box region{centre.x - patch.Width() / 2.0, centre.y - patch.Height() / 2.0,
                       static_cast<double>(patch.Width()), static_cast<double>(patch.Height())};
      // A Box is x, y, width and height, so this one ends at 1480,980 and leaves a margin of 20
      // pixels on every side of the 1500 x 1000 picture.
      EXPECT_TRUE(region.Inside(Box{20, 20, 1460, 960})) << "difference " << n << " touches the edge";
      // Only earlier regions are in the list, so each pair is tested once and a region never meets
      // itself.
      for (std::size_t k = 0; k < regions.size(); ++k)
        EXPECT_FALSE(region.Overlaps(regions[k])) << "differences " << k + 1 << " and " << n << " overlap";
      regions.push_back(region);

      // Frames are held to a looser rule than patches: they may reach the picture's edge and may
      // overlap one another, but must not leave the picture.
      const auto& frame = *picture->frames.at(n);
      const auto& frameCentre = data.DiffFramePos[static_cast<std::size_t>(n - 1)];
      EXPECT_TRUE((Box{frameCentre.x - frame.Width() / 2.0, frameCentre.y - frame.Height() / 2.0,
                       static_cast<double>(frame.Width()), static_cast<double>(frame.Height())})
                      .Inside(Box{0, 0, 1500, 1000}))
          << "frame " << n << " leaves the picture";

      // The patch must change what a player sees: enough clearly different pixels once laid.
      int changed = 0;
      // A pixel counts when its three colour channels differ by more than 0.25 in total. A shift
      // of 0.1 in each channel adds up to 0.3 and counts, while 0.08 in each gives 0.24 and does
      // not.
      for (int y = 0; y < patch.Height(); ++y)
        for (int x = 0; x < patch.Width(); ++x) {
          const int px = static_cast<int>(region.x) + x, py = static_cast<int>(region.y) + y;
          const auto a = laid->GetPixel(px, py);
          const auto b = picture->base->GetPixel(px, py);
          if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.25f) ++changed;
        }
      // The threshold is the larger of 150 pixels and a fiftieth of the patch. A 200 x 100 patch
      // needs 400 changed pixels; for a 60 x 60 one the fiftieth is just 72, so the floor of 150
      // applies.
      EXPECT_GE(changed, std::max(150, patch.Width() * patch.Height() / 50)) << "difference " << n << " hardly shows";
    }
  }
}

// Exact equality, alpha included. It is used for pixels that no patch covers, where a tolerance
// would hide a faint stray change.
bool SamePixel(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A patch whose edge differs from the base shows a step where it meets the backdrop (the
// game draws it filtered, at any scale): the changed picture equals the base outside every
// region, and each patch is clear along its whole border.
TEST_F(ContentGenTest, PatchesBlendIntoTheBaseWithoutASeam) {
  for (const auto& file : Bundles(tree->Path() / "a")) {
    std::string error;
    auto picture = ReadPictureBundle(file, &error);
    ASSERT_TRUE(picture) << error;
    SCOPED_TRACE(file.filename().string());
    const auto laid = LayPatches(*picture);
    const auto& base = *picture->base;
    // One byte per base pixel, row by row, set to 1 where some patch lies, whether the patch is
    // clear there or not. The index is y * width + x, so pixel 10,2 of a picture 1500 wide is
    // entry 3010.
    std::vector<uint8_t> inside(static_cast<std::size_t>(base.Width()) * base.Height(), 0);
    int clearWithOtherColour = 0;
    for (const auto& [n, patch] : picture->patches) {
      const auto& centre = picture->data.DiffPos[static_cast<std::size_t>(n - 1)];
      // Rounding recovers the whole-pixel corner from a centre that may end in a half: a patch 101
      // wide centred at 350.5 starts at 300. Plain truncation could land one pixel short after a
      // tiny floating-point error.
      const int x0 = static_cast<int>(std::lround(centre.x - patch->Width() / 2.0));
      const int y0 = static_cast<int>(std::lround(centre.y - patch->Height() / 2.0));
      for (int y = 0; y < patch->Height(); ++y)
        for (int x = 0; x < patch->Width(); ++x) {
          inside[static_cast<std::size_t>(y0 + y) * base.Width() + x0 + x] = 1;
          const bool border = x == 0 || y == 0 || x == patch->Width() - 1 || y == patch->Height() - 1;
          const engine::Color p = patch->GetPixel(x, y);
          if (border) ASSERT_EQ(p.a, 0.0f) << "patch " << n << " is opaque at its edge " << x << "," << y;
          // A clear pixel carries the base's colour, so a scaled patch fades into the backdrop
          // instead of drawing a dark outline of the change.
          if (p.a == 0.0f) {
            // The tolerance is half of one 8-bit colour step, so a colour one step off counts and
            // rounding noise does not. The joined condition adds at most one per pixel, however
            // many channels differ.
            const engine::Color b = base.GetPixel(x0 + x, y0 + y);
            clearWithOtherColour += std::abs(p.r - b.r) > 0.5f / 255 || std::abs(p.g - b.g) > 0.5f / 255 ||
                                    std::abs(p.b - b.b) > 0.5f / 255;
          }
        }
    }
    // Counted rather than asserted per pixel, so a shifted patch gives one message with a total
    // instead of thousands.
    int differing = 0;
    for (int y = 0; y < base.Height(); ++y)
      for (int x = 0; x < base.Width(); ++x)
        if (!inside[static_cast<std::size_t>(y) * base.Width() + x] && !SamePixel(laid->GetPixel(x, y), base.GetPixel(x, y)))
          ++differing;
    EXPECT_EQ(differing, 0) << "pixels outside every region differ from the base";
    EXPECT_EQ(clearWithOtherColour, 0) << "clear patch pixels that do not carry the base's colour";
  }
}

// The patches carry the change and nothing else: laid over the base they give the changed
// picture exactly, and they are clear (the base shows) away from the edited object.
TEST_F(ContentGenTest, PatchesAreOpaqueOnlyAroundTheEditedObject) {
  // Works on the surfaces straight from the renderer, before any bundle is written, so a failure
  // here points at composing or rendering and not at the bundle's encoding.
  for (int diff : {5, 15}) {
    std::string error;
    auto plan = ComposePicture(*library, "seam" + std::to_string(diff), diff, 7, {}, &error);
    ASSERT_TRUE(plan) << error;
    RenderedPuzzle picture = RenderPuzzle(*library, *plan);
    Surface laid = picture.base.Crop(Box{0, 0, 1500, 1000});
    cairo_t* cr = cairo_create(laid.Get());
    for (std::size_t i = 0; i < plan->differences.size(); ++i) {
      const Box& region = plan->differences[i].region;
      // The offset puts the patch's top left corner on its region's corner. Cairo's default
      // operator paints over, so clear patch pixels leave the base showing.
      cairo_set_source_surface(cr, picture.patches[i].Get(), region.x, region.y);
      cairo_paint(cr);
    }
    // The drawing has to be finished and flushed before the surface's memory is read directly, as
    // the pixel loop below does.
    cairo_destroy(cr);
    cairo_surface_flush(laid.Get());
    int wrong = 0;
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1500; ++x) wrong += laid.Pixel(x, y) != picture.changed.Pixel(x, y);
    EXPECT_EQ(wrong, 0) << diff << ": the laid patches do not give the changed picture";

    for (std::size_t i = 0; i < plan->differences.size(); ++i) {
      const Difference& d = plan->differences[i];
      // The union is needed because a removed object exists only before the edit and an added one
      // only after it, while a resized one may reach further in either state. The growth allows
      // for the patch's bleed and one pixel more.
      const Box object = Box::Union(d.before.Extent(), d.after.Extent()).Snapped().Grown(kPatchBleed + 1);
      const Surface& patch = picture.patches[i];
      // The top 8 bits of a packed pixel are its alpha, so 0x80402010 gives 0x80. Any alpha above
      // zero counts, however faint, once the pixel has been moved from patch to picture
      // coordinates and lies outside the object's box.
      int stray = 0;
      for (int y = 0; y < patch.Height(); ++y)
        for (int x = 0; x < patch.Width(); ++x)
          if ((patch.Pixel(x, y) >> 24) != 0 &&
              !(Box{d.region.x + x, d.region.y + y, 1, 1}).Inside(object))
            ++stray;
      EXPECT_EQ(stray, 0) << diff << ": patch " << i + 1 << " (" << EditKindName(d.kind)
                          << ") covers pixels away from its object";
    }
  }
}

TEST_F(ContentGenTest, TheTreePassesTheContentChecker) {
  contentcheck::ContentChecker checker(tree->Path() / "a");
  const auto faults = checker.Check();
  std::string text;
  for (const auto& f : faults) text += contentcheck::ContentChecker::Describe(f) + "\n";
  EXPECT_TRUE(faults.empty()) << text;
  // Guards against an empty success: a checker that found no bundles at all would report no faults
  // either.
  EXPECT_EQ(checker.BundlesChecked(), 13u);
}

TEST_F(ContentGenTest, TheCollectionsAreServedAtBothAddressesAndTheRemoteDocumentNamesTheRelease) {
  const fs::path root = tree->Path() / "a";
  // Follows the links the way a reader of the list would: list, then each item's level list and
  // cover, then each level's thumbnail. The addresses in the documents are relative, so joining
  // them to the root gives the file on disk.
  for (std::string_view address : {content::kAtlasListRelease, content::kAtlasListDebug}) {
    auto list = game::AtlasConfig::Parse(*engine::FileSystem::ReadText(root / address));
    ASSERT_TRUE(list) << address;
    ASSERT_EQ(list->GetItemCount(), 3);
    for (const auto& item : list->datas) {
      EXPECT_TRUE(engine::ImageCodec::DecodeFile(root / item.thumbnail_url)) << item.thumbnail_url;
      auto levels = game::AtlasLevelConfig::Parse(*engine::FileSystem::ReadText(root / item.config_url));
      ASSERT_TRUE(levels) << item.config_url;
      EXPECT_EQ(levels->GetPicCount(), item.levelCount);
      for (const auto& pic : levels->datas)
        EXPECT_EQ(engine::ImageCodec::DetectFormat(*engine::FileSystem::ReadBytes(root / pic.thumbnail)),
                  engine::ImageFormat::Png)
            << pic.thumbnail;
    }
  }
  // The collections' record is JSON held as a string inside the remote document, so it is parsed a
  // second time by the record's own reader.
  auto document = engine::ParseJson(*engine::FileSystem::ReadText(root / content::kRemoteConfigDocument));
  ASSERT_TRUE(document);
  game::AltasRemoteConfig record;
  std::string error;
  ASSERT_TRUE(record.ReadJson((*document)["entries"]["atlas_config"].get<std::string>(), error)) << error;
  EXPECT_EQ(record.release_url, content::kAtlasListRelease);
}

// The remote document gives the game and its framework a value for every key they read but the
// records of content addresses, which follow the run's own content root: no address in it, a
// low-end rule the rule reader takes, and the task list read again after a fetch.
TEST_F(ContentGenTest, TheRemoteDocumentHoldsTheReadKeysButNoContentAddress) {
  auto document = engine::ParseJson(*engine::FileSystem::ReadText(tree->Path() / "a" / content::kRemoteConfigDocument));
  ASSERT_TRUE(document);
  const engine::Json& entries = (*document)["entries"];
  for (const auto& [key, value] : entries.items()) {
    const std::string text = value.get<std::string>();
    EXPECT_EQ(text.find("://"), std::string::npos) << key << " names an address";
  }
  ASSERT_TRUE(entries.contains("low_end_device_rule"));
  const auto rule = game::ConditionRuleEvaluator::Create(entries["low_end_device_rule"].get<std::string>());
  // The two samples pin only the direction of the rule: 1024 must match and 4096 must not. The
  // threshold may lie anywhere between them.
  EXPECT_EQ(rule.Evaluate(game::ConditionRuleEvaluator::Context{{"memory_size", 1024}}), 1);
  EXPECT_EQ(rule.Evaluate(game::ConditionRuleEvaluator::Context{{"memory_size", 4096}}), 0);
  for (const char* key : {"daily_task_V300", "shield_analytics", "hard_level_select", "hard_and_super_level_config",
                          "mavo_ab_config", "exp_rea_config", "exp_assign_config"})
    EXPECT_TRUE(entries.contains(key)) << key;
  EXPECT_EQ(entries["daily_task_V300"], entries["new_daily_task"]);
}

TEST(ContentGenPlan, TheSampleCollectionsHoldTenThirtyOneAndFiveDistinctLibraryPictures) {
  // Planning needs neither clipart nor rendering, so this runs on the full default set rather than
  // the small one the fixture writes.
  const std::vector<PictureJob> jobs = PlanSampleSet(SampleSetOptions{});
  const std::vector<PlannedCollection> collections = PlanSampleCollections(jobs);
  ASSERT_EQ(collections.size(), 3u);
  std::set<std::string> used;
  const int sizes[] = {10, 31, 5};
  for (std::size_t c = 0; c < collections.size(); ++c) {
    EXPECT_EQ(collections[c].item.levelCount, sizes[c]);
    EXPECT_EQ(collections[c].levels.GetPicCount(), sizes[c]);
    for (const auto& pic : collections[c].levels.datas) {
      // The set spans all three collections, so it also catches a picture listed twice within one.
      // In all 10 + 31 + 5 = 46 different pictures are needed.
      EXPECT_TRUE(used.insert(pic.id).second) << pic.id << " is in two collections";
      auto job = std::find_if(jobs.begin(), jobs.end(), [&](const PictureJob& j) { return j.id == pic.id; });
      ASSERT_NE(job, jobs.end());
      EXPECT_EQ(job->use, PictureJob::Use::Library);
      EXPECT_EQ(pic.a_g, job->a_g);
    }
  }
  // A new player can buy the first one.
  EXPECT_EQ(collections[0].item.price_coin, game::UserData().Gold());
  EXPECT_GT(collections[1].item.price_coin, collections[0].item.price_coin);
}

TEST(ContentGenPlan, PackagedPicturesAreTheGamesDefaultLevelsAndIdsAreUnique) {
  const auto jobs = PlanSampleSet(SampleSetOptions{});
  std::vector<std::string> packaged;
  std::set<std::string> ids;
  std::map<int, int> libraryCounts;
  int special = 0;
  for (const auto& job : jobs) {
    EXPECT_TRUE(ids.insert(job.id).second) << job.id << " twice";
    EXPECT_TRUE(content::IsSafeContentName(job.id)) << job.id;
    if (!job.a_g.empty()) EXPECT_TRUE(content::IsSafeContentName(job.a_g)) << job.id;
    if (job.use == PictureJob::Use::Packaged) packaged.push_back(job.id);
    if (job.use == PictureJob::Use::Library) ++libraryCounts[job.diff];
    if (job.use == PictureJob::Use::Special) ++special;
    // Comparing two booleans tests both directions: a packaged picture must have no a_g, and every
    // other picture must have one.
    EXPECT_EQ(job.a_g.empty(), job.use == PictureJob::Use::Packaged) << job.id << ": only downloads carry generations";
  }
  // A vector comparison, so the packaged jobs must come in the same order as the game's default
  // levels, not merely be the same set.
  EXPECT_EQ(packaged, game::PackageLevelConfig::DefaultLevelPaths());
  int library = 0;
  for (int diff : content::kPackagedLibraryCounts) {
    // Indexing the map creates a zero for a count that was never planned, so a missing count fails
    // here as 0 against 3.
    EXPECT_GE(libraryCounts[diff], 3) << "hard stages draw from the list of " << diff;
    library += libraryCounts[diff];
  }
  EXPECT_GE(library, 60);
  EXPECT_GE(special, 10);
}

TEST(ContentGenCompose, EditsOfEveryKindStayInSeparateSlotsForEveryCount) {
  std::string error;
  auto library = ClipartLibrary::Load(CONTENTGEN_CATALOGUE, CONTENTGEN_CLIPART_DIR, 4, &error);
  ASSERT_TRUE(library) << error;
  std::set<EditKind> kinds;
  // Seven counts with six seeds each give 42 plans. Single plans need not contain every kind of
  // edit; the kinds are gathered over all of them and checked at the end.
  for (int diff : {5, 6, 7, 8, 9, 10, 15})
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      auto plan = ComposePicture(*library, "p" + std::to_string(diff), diff, seed, {}, &error);
      ASSERT_TRUE(plan) << error;
      ASSERT_EQ(plan->differences.size(), static_cast<std::size_t>(diff));
      // Starts with the objects that stay the same and grows by each region, so every region is
      // tested against all fixed objects and all regions before it.
      std::vector<Box> taken;
      for (const auto& p : plan->fixed) taken.push_back(p.Extent());
      for (const auto& d : plan->differences) {
        kinds.insert(d.kind);
        // The margin here is 40 pixels, the box ending at 1460,960, which is stricter than the 20
        // asked of patches read back from a bundle.
        EXPECT_TRUE(d.region.Inside(Box{40, 40, 1420, 920}));
        if (diff < 15)
          EXPECT_LE(std::max(d.region.w, d.region.h), ComposeOptions{}.circleLimit) << "no found-circle holds it";
        EXPECT_TRUE(d.before.Present() || d.after.Present());
        for (const Placement* p : {&d.before, &d.after})
          if (p->Present()) EXPECT_TRUE(p->Extent().Inside(d.region)) << "an edit leaves its region";
        for (const auto& box : taken) EXPECT_FALSE(d.region.Overlaps(box)) << "a region covers another object";
        taken.push_back(d.region);
      }
    }
  EXPECT_EQ(kinds.size(), 6u) << "removed, added, replaced, mirrored, resized and recoloured all occur";
}

// Every placement of a plan as drawn in either picture, with whether its size follows its
// depth (a resized object is the one meant not to).
std::vector<std::pair<Placement, bool>> DrawnPlacements(const PicturePlan& plan) {
  // A difference adds up to two entries, one for each picture it appears in. Three fixed objects,
  // one resized and one with only a before state give 3 + 2 + 1 = 6 entries, and only the resized
  // object's after state is marked false.
  std::vector<std::pair<Placement, bool>> all;
  for (const auto& p : plan.fixed) all.push_back({p, true});
  for (const auto& d : plan.differences) {
    if (d.before.Present()) all.push_back({d.before, true});
    if (d.after.Present()) all.push_back({d.after, d.kind != EditKind::Resized});
  }
  return all;
}

// Composes 40 plans, five counts with eight seeds each. ASSERT cannot be used in a function that
// returns a value, so a failed plan is reported with EXPECT and left out of the result.
std::vector<PicturePlan> Scenes(const ClipartLibrary& library) {
  std::vector<PicturePlan> plans;
  for (int diff : {5, 7, 9, 10, 15})
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      std::string error;
      auto plan = ComposePicture(library, "scene" + std::to_string(diff), diff, seed, {}, &error);
      EXPECT_TRUE(plan) << error;
      if (plan) plans.push_back(std::move(*plan));
    }
  return plans;
}

TEST_F(ContentGenTest, GroundObjectsStandOnTheGroundAndSkyObjectsFly) {
  for (const auto& plan : Scenes(*library)) {
    SCOPED_TRACE(plan.id + " " + plan.backdrop.theme);
    for (const auto& [p, _] : DrawnPlacements(plan)) {
      const ClipartObject& object = library->Object(p.object);
      if (object.sky) {
        // y grows downwards, so a smaller bottom means higher up: a flying object must end above
        // the horizon, and one on the ground must reach at least the ground's top.
        EXPECT_LT(p.ink.Bottom(), plan.backdrop.horizon) << object.name << " flies below the horizon";
        EXPECT_FALSE(p.shadow) << object.name << " casts a shadow in the air";
      } else {
        EXPECT_GE(p.ink.Bottom(), plan.backdrop.GroundTop()) << object.name << " stands in the sky, sea or hills";
        EXPECT_LE(p.ink.Bottom(), plan.height - 40) << object.name;
        EXPECT_TRUE(p.shadow) << object.name;
      }
    }
  }
}

// Perspective and real-world size: of one class the nearer object is never the smaller, and
// a bigger class is taller than a smaller one standing as far away or farther.
TEST_F(ContentGenTest, SizesFollowTheSizeClassAndTheDepth) {
  for (const auto& plan : Scenes(*library)) {
    SCOPED_TRACE(plan.id + " " + plan.backdrop.theme);
    const auto all = DrawnPlacements(plan);
    for (const auto& [a, aLawful] : all)
      for (const auto& [b, bLawful] : all) {
        const ClipartObject &near = library->Object(a.object), &far = library->Object(b.object);
        // Every pair comes up in both orders and each object also meets itself. The names near and
        // far hold only past this line, which drops pairs where a stands higher up, meaning
        // farther away, than b.
        if (!aLawful || !bLawful || near.sky || far.sky || a.ink.Bottom() < b.ink.Bottom()) continue;
        // Two objects of one class at the same depth pass through in both orders, so their heights
        // must agree to within the small tolerance.
        if (near.size == far.size)
          EXPECT_GE(a.ink.h + 1e-6, b.ink.h) << far.name << " far away is taller than " << near.name << " nearby";
        // Relies on the size classes being ordered from small to large; inserting a class out of
        // order would break this comparison.
        if (near.size > far.size)
          EXPECT_GT(a.ink.h, b.ink.h) << near.name << " is not taller than " << far.name << " standing farther";
      }
  }
}

// No large bare patch of ground: a 4 x 2 grid over the ground has some object in every cell
// of the base picture.
TEST_F(ContentGenTest, ObjectsFillTheGroundEvenly) {
  for (const auto& plan : Scenes(*library)) {
    SCOPED_TRACE(plan.id + " " + plan.backdrop.theme);
    std::vector<Box> inks;
    for (const auto& p : plan.fixed) inks.push_back(p.ink);
    for (const auto& d : plan.differences)
      if (d.before.Present()) inks.push_back(d.before.ink);
    // Only the base picture counts, so an added object does not fill its cell. The lower limit is
    // the same 40 pixels above the picture's edge that ground objects keep to.
    const double top = plan.backdrop.GroundTop(), bottom = plan.height - 40.0;
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 4; ++column) {
        // Four columns of 355 run from 40 to 1460. With a ground top of 560 and a height of 1000,
        // the two rows are 200 high and start at 560 and 760.
        const Box cell{40 + 355.0 * column, top + (bottom - top) / 2 * row, 355, (bottom - top) / 2};
        EXPECT_TRUE(std::any_of(inks.begin(), inks.end(), [&](const Box& ink) { return ink.Overlaps(cell); }))
            << "nothing in the ground's cell " << column << "," << row << [&] {
                 // Runs only when the check fails, since gtest evaluates the streamed message only
                 // then. It names the edits touching the empty cell in either picture, which shows
                 // whether an object that is only added there explains the gap.
                 std::string kinds;
                 for (const auto& d : plan.differences)
                   if (d.after.ink.Overlaps(cell) || d.before.ink.Overlaps(cell)) kinds += EditKindName(d.kind) + std::string(" ");
                 return kinds;
               }();
      }
  }
}

TEST(ContentGenCatalogue, RefusesAnObjectWithoutAKnownSizeClassOrKind) {
  engine::TempDir dir("catalogue");
  // Each case pairs the fields to write with the word the error must contain: a number where a
  // name belongs, an unknown size name, and a size the fixture of valid names accepts, so that
  // loading gets as far as the bad kind.
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"("size": 1.0)", "size"},
      {R"("size": "giant")", "size"},
      {R"("size": "small", "kind": "water")", "kind"},
  };
  for (const auto& [fields, named] : cases) {
    const fs::path file = dir.Path() / "clipart.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Load opens it. Each case overwrites the file of the one before.
    std::ofstream(file) << R"({"objects": [{"name": "cat", "file": "animals/mammals/cartoon_cat_gerald_g._01.svg", )"
                        << R"("group": "animal", )" << fields << "}]}";
    std::string error;
    EXPECT_FALSE(ClipartLibrary::Load(file, CONTENTGEN_CLIPART_DIR, 1, &error)) << fields;
    EXPECT_NE(error.find(named), std::string::npos) << fields << ": " << error;
  }
}

}  // namespace
}  // namespace contentgen
#endif
