#if defined(CONTENTGEN_CLIPART_DIR)
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "tools/contentgen/SampleSet.h"

namespace contentgen {
namespace {

namespace fs = std::filesystem;
namespace content = game::content;

// A small set: the four packaged pictures, one library picture of each count, one special
// level and one replacement.
SampleSetOptions SmallSet(int workers) {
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

std::map<std::string, std::vector<uint8_t>> ReadTree(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = *engine::FileSystem::ReadBytes(entry.path());
  return files;
}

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
ClipartLibrary* ContentGenTest::library = nullptr;
engine::TempDir* ContentGenTest::tree = nullptr;

TEST_F(ContentGenTest, SameSeedGivesTheSameTreeByteForByteWhateverTheWorkers) {
  std::string error;
  ASSERT_TRUE(WriteSampleSet(*library, tree->Path() / "b", SmallSet(1), &error)) << error;
  const auto first = ReadTree(tree->Path() / "a");
  const auto second = ReadTree(tree->Path() / "b");
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    ASSERT_TRUE(second.count(name)) << name << " is missing from the second run";
    EXPECT_TRUE(bytes == second.at(name)) << name << " differs between runs";
  }

  SampleSetOptions other = SmallSet(4);
  other.seed = 4243;
  ASSERT_TRUE(WriteSampleSet(*library, tree->Path() / "c", other, &error)) << error;
  const std::string base = std::string(content::kPackagedFolder) + "/" + content::PackagedBundlePath("15_176_meadow");
  EXPECT_FALSE(ReadTree(tree->Path() / "c").at(base) == first.at(base)) << "another seed draws another picture";
}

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
    EXPECT_EQ(std::to_string(data.DiffCount), id.substr(0, id.find('_'))) << "ids begin with their difference count";
    ASSERT_EQ(data.GetDiffCount(), data.DiffCount);
    ASSERT_EQ(picture->patches.size(), static_cast<std::size_t>(data.DiffCount));
    ASSERT_EQ(picture->frames.size(), static_cast<std::size_t>(data.DiffCount));
    ASSERT_EQ(data.DiffFramePos.size(), data.DiffPos.size());

    std::vector<Box> regions;
    for (int n = 1; n <= data.DiffCount; ++n) {
      const auto& patch = *picture->patches.at(n);
      const auto& centre = data.DiffPos[static_cast<std::size_t>(n - 1)];
      const Box region{centre.x - patch.Width() / 2.0, centre.y - patch.Height() / 2.0,
                       static_cast<double>(patch.Width()), static_cast<double>(patch.Height())};
      EXPECT_TRUE(region.Inside(Box{20, 20, 1460, 960})) << "difference " << n << " touches the edge";
      for (std::size_t k = 0; k < regions.size(); ++k)
        EXPECT_FALSE(region.Overlaps(regions[k])) << "differences " << k + 1 << " and " << n << " overlap";
      regions.push_back(region);

      const auto& frame = *picture->frames.at(n);
      const auto& frameCentre = data.DiffFramePos[static_cast<std::size_t>(n - 1)];
      EXPECT_TRUE((Box{frameCentre.x - frame.Width() / 2.0, frameCentre.y - frame.Height() / 2.0,
                       static_cast<double>(frame.Width()), static_cast<double>(frame.Height())})
                      .Inside(Box{0, 0, 1500, 1000}))
          << "frame " << n << " leaves the picture";

      // The patch must change what a player sees: enough clearly different pixels.
      int changed = 0;
      for (int y = 0; y < patch.Height(); ++y)
        for (int x = 0; x < patch.Width(); ++x) {
          const auto a = patch.GetPixel(x, y);
          const auto b = picture->base->GetPixel(static_cast<int>(region.x) + x, static_cast<int>(region.y) + y);
          if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.25f) ++changed;
        }
      EXPECT_GE(changed, std::max(150, patch.Width() * patch.Height() / 50)) << "difference " << n << " hardly shows";
    }
  }
}

TEST_F(ContentGenTest, TheTreePassesTheContentChecker) {
  contentcheck::ContentChecker checker(tree->Path() / "a");
  const auto faults = checker.Check();
  std::string text;
  for (const auto& f : faults) text += contentcheck::ContentChecker::Describe(f) + "\n";
  EXPECT_TRUE(faults.empty()) << text;
  EXPECT_EQ(checker.BundlesChecked(), 13u);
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
    EXPECT_EQ(job.a_g.empty(), job.use == PictureJob::Use::Packaged) << job.id << ": only downloads carry generations";
  }
  EXPECT_EQ(packaged, game::PackageLevelConfig::DefaultLevelPaths());
  int library = 0;
  for (int diff : content::kPackagedLibraryCounts) {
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
  for (int diff : {5, 6, 7, 8, 9, 10, 15})
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      auto plan = ComposePicture(*library, "p" + std::to_string(diff), diff, seed, {}, &error);
      ASSERT_TRUE(plan) << error;
      ASSERT_EQ(plan->differences.size(), static_cast<std::size_t>(diff));
      std::vector<Box> taken;
      for (const auto& p : plan->fixed) taken.push_back(p.Extent());
      for (const auto& d : plan->differences) {
        kinds.insert(d.kind);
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

}  // namespace
}  // namespace contentgen
#endif
