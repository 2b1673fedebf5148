// [Catalogue] the selection steps and the normal-level chain.
#include <gtest/gtest.h>

#include <set>

#include "game/catalogue/NormalLevelSelect.h"
#include "game/catalogue/SelectStrategy/SelectStrategies.h"
#include "game/tests/catalogue/LibraryFixture.h"

namespace game {
namespace {

// Runs the steps that narrow a list of pictures, first one by one and then as the chain that picks
// a normal level. A step takes a shared list and returns one, and several hand back the very list
// they were given when there is nothing to leave out, so the tests compare pointers as well as
// ids. The ignore and use-count steps also depend on the library's loaded state, which a test sets
// up first. The chain reads the player's stack and chooses its steps by the stack's phase.
class SelectStrategiesTest : public testing::LibraryTest {
 protected:
  static PicListPtr List(int count) { return std::make_shared<PicList>(Pics(15, count)); }
  // For lists whose ids matter; they all have the difference count 15.
  static PicListPtr Named(const std::vector<std::string>& ids) {
    auto list = std::make_shared<PicList>();
    for (const auto& id : ids) list->push_back(DifferenceLibraryPic{{id, "", "", 15}});
    return list;
  }
};

TEST_F(SelectStrategiesTest, RangeKeepsSmallListsAndCutsLargeOnes) {
  struct Case {
    int min, max, count;
    int expected;     // pictures in the result
    bool sameList;    // the input list itself
  } cases[] = {{0, 300, 250, 250, true}, {0, 300, 400, 300, false}, {0, 300, 0, 0, true},
               {10, 20, 5, 0, false},    {10, 20, 15, 15, true},    {10, 20, 30, 10, false}};
  for (const auto& c : cases) {
    auto input = List(c.count);
    auto result = RangeSelectStrategy(c.min, c.max).Select(input);
    ASSERT_TRUE(result);
    EXPECT_EQ(static_cast<int>(result->size()), c.expected) << c.min << "," << c.max << " on " << c.count;
    EXPECT_EQ(result == input, c.sameList) << c.min << "," << c.max << " on " << c.count;
    if (c.expected > 0 && !c.sameList) EXPECT_EQ(result->front().id, (*input)[static_cast<std::size_t>(c.min)].id);
  }
  EXPECT_TRUE(RangeSelectStrategy(0, 1).Select(nullptr)->empty());
}

TEST_F(SelectStrategiesTest, RandomOnePicksEveryPositionAndPassesEmptyListsOn) {
  auto empty = List(0);
  EXPECT_EQ(RandomOneSelectStrategy().Select(empty), empty);
  EXPECT_TRUE(RandomOneSelectStrategy().Select(nullptr)->empty());
  auto one = RandomOneSelectStrategy().Select(List(1));
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(one->front().id, "15_0_p");
  std::set<std::string> seen;
  auto four = List(4);
  // If the four positions are equally likely, 200 draws miss one of them with a chance of about 4
  // × 0.75^200, which is practically zero.
  for (int i = 0; i < 200; ++i) seen.insert(RandomOneSelectStrategy().Select(four)->at(0).id);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SelectStrategiesTest, IgnoreLeavesOutOnlyIdEntriesAndPackageLeavesOutPackagedLevels) {
  auto input = Named({"a", "b", "c"});
  EXPECT_EQ(IgnoreSelectStrategy().Select(input), input) << "no ignore list";
  // The entry names "a", but as a tag. This step acts on entries of type id only, so "a" stays.
  PackageIgnore(IgnoreText({{"tag", "a"}}));
  LoadIgnore();
  EXPECT_EQ(IgnoreSelectStrategy().Select(input), input) << "no entry of type id";
  engine::FileSystem::WriteFileAtomic(DifferenceLibraryManager::GetDifferenceIgnorePersistentPath(),
                                      IgnoreText({{"id", "b"}, {"tag", "c"}}));
  // The file written above takes effect only once the list is loaded again.
  LoadIgnore();
  EXPECT_EQ(Ids(*IgnoreSelectStrategy().Select(input)), (std::vector<std::string>{"a", "c"}));

  const auto& packaged = PackageLevelConfig::DefaultLevelPaths();
  auto withPackaged = Named({packaged[0], "x", packaged[2]});
  EXPECT_EQ(Ids(*PackageIgnoreSelectStrategy().Select(withPackaged)), (std::vector<std::string>{"x"}));
}

TEST_F(SelectStrategiesTest, PlayerUsedKeepsTheLeastUsedPictures) {
  Library().LoadPlayerModels();
  auto* used = Library().PlayerUsePictureModel();
  auto input = Named({"a", "b", "c"});
  EXPECT_EQ(PlayerUsedSelectStrategy(15).Select(input), input) << "no counts for the difference count";
  // The lowest count in the list is 1, so "b" and "c" stay. Adding "d", which has no count, lowers
  // it to 0, and "d" alone is left.
  used->diffUseDict[15] = {{"a", 2}, {"b", 1}, {"c", 1}};
  EXPECT_EQ(Ids(*PlayerUsedSelectStrategy(15).Select(input)), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(Ids(*PlayerUsedSelectStrategy(15).Select(Named({"a", "b", "c", "d"}))), (std::vector<std::string>{"d"}));
}

TEST_F(SelectStrategiesTest, MediationTakesAFractionAndTimeSortsNewestFirst) {
  // Half of 5 is 2.5 and the start is rounded down, so positions 2, 3 and 4 remain.
  EXPECT_EQ(Ids(*MediationSelectStrategy(0.5f, 1.0f).Select(List(5))),
            (std::vector<std::string>{"15_2_p", "15_3_p", "15_4_p"}));
  auto input = List(3);
  // The caller's own list is reordered, so its earlier order is gone after this call.
  auto sorted = TimeSelectStrategy().Select(input);
  EXPECT_EQ(sorted, input) << "sorted in place";
  EXPECT_EQ(Ids(*sorted), (std::vector<std::string>{"15_2_p", "15_1_p", "15_0_p"}));
}

TEST_F(SelectStrategiesTest, TheNormalChainDrawsFromTheFirst300InThe15PhaseAndFromAllOtherwise) {
  NormalLevelSelect select;
  EXPECT_FALSE(select.SelectPic()) << "no stack";
  Package(15, Pics(15, 400));
  Library().LoadPlayerModels();
  auto starting = Library().InitPlayerPictureStack();
  ASSERT_TRUE(Await(starting));
  const auto& stack = Library().PlayerNotUsedPictureStackModel();
  ASSERT_EQ(stack->Count(), 400);
  std::set<std::string> first300;
  for (int i = 0; i < 300; ++i) first300.insert(stack->Pics()[static_cast<std::size_t>(i)].id);
  // Nothing is removed between draws, so all 300 choose from the same 300 pictures.
  for (int i = 0; i < 300; ++i) {
    auto pic = select.SelectPic();
    ASSERT_TRUE(pic);
    EXPECT_TRUE(first300.contains(pic->id)) << pic->id;
  }
  EXPECT_EQ(select.SelectStrategies().size(), 2u);
  // Only the phase changes and the pictures stay, so the different range below comes from the
  // phase. The chain drops from two steps to one.
  stack->poolType = PicturePoolType::diff10;
  bool beyond300 = false;
  // 100 of the 400 pictures lie beyond the first 300, so a draw misses them with a chance of 3 in
  // 4, and 300 misses in a row are practically impossible.
  for (int i = 0; i < 300 && !beyond300; ++i) beyond300 = !first300.contains(select.SelectPic()->id);
  EXPECT_TRUE(beyond300);
  EXPECT_EQ(select.SelectStrategies().size(), 1u);
  EXPECT_EQ(stack->Count(), 400) << "selecting removes nothing; the caller does";
}

}  // namespace
}  // namespace game
