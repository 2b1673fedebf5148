// [Catalogue] hard and super-hard sets: the groups record and each stage's picture source.
#include <gtest/gtest.h>

#include "framework/core/LegacySDKProxy.h"

#include "game/catalogue/GameConfig.h"
#include "platform/crashlytics/Crashlytics.h"
#include "game/catalogue/PlayerNotUsedPictureStackModel.h"
#include "game/catalogue/HardLevelSelect.h"
#include "game/catalogue/HardLevelSelectRemoteConfig.h"
#include "game/tests/catalogue/LibraryFixture.h"

namespace game {
namespace {

// Checks which picture each hard stage gets and how the groups record is read and trimmed. SetUp
// packages four pictures for each difference from 5 to 10, tagged "lib", and ignores three of the
// fives. StackOf then sets the phase and fills the player's stack with pictures tagged "stack", so
// the tag in a chosen id tells which source it came from. Tests that pick pictures call StackOf
// first, since the choice depends on the phase. The parsing test works on records of its own and
// needs no pictures.
class HardLevelSelectTest : public testing::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    for (int diff : {5, 6, 7, 8, 9, 10}) Package(diff, Pics(diff, 4, 3, "lib"));
    PackageIgnore(IgnoreText({{"id", "5_0_lib"}, {"id", "5_1_lib"}, {"id", "5_2_lib"}}));
    Library().LoadPlayerModels();
    LoadIgnore();
    auto starting = Library().InitPlayerPictureStack();  // no 15-difference list: an empty stack
    ASSERT_TRUE(Await(starting));
  }
  // A stack of the phase holding these pictures (not saved).
  void StackOf(PicturePoolType type, const std::vector<DifferenceLibraryPic>& pics) {
    // The model belongs to the library, so the phase and pictures set here are what later
    // selections in the same test read.
    const auto& stack = Library().PlayerNotUsedPictureStackModel();
    stack->poolType = type;
    stack->FromPics(pics);
  }
  // Fills only the raw entries, written as "5#0#0.5" (difference, start, end); the code that takes
  // the group has to parse them. Callers keep the result in a local, because the selection methods
  // take a pointer.
  static HardLevelSelectGroup Group(std::vector<std::string> entries) {
    HardLevelSelectGroup group;
    group.param = std::move(entries);
    return group;
  }
};

TEST_F(HardLevelSelectTest, EachStageComesFromTheStackWhenThePhaseHoldsItsCountElseFromTheLibrary) {
  const auto stackTens = Pics(10, 3, 3, "stack");
  const auto stackSevens = Pics(7, 2, 3, "stack");
  // Three tens and two sevens let one stack cover three cases of the 5-9 phase: a seven it holds,
  // an eight it lacks, and a ten it holds but that must still come from the library.
  std::vector<DifferenceLibraryPic> mixed = stackTens;
  mixed.insert(mixed.end(), stackSevens.begin(), stackSevens.end());
  struct Case {
    const char* name;
    PicturePoolType phase;
    std::vector<DifferenceLibraryPic> stack;
    int diff;
    const char* source;  // the tag of the ids it may give
  } cases[] = {
      {"15 phase, 5", PicturePoolType::diff15, stackTens, 5, "lib"},
      {"15 phase, 10", PicturePoolType::diff15, stackTens, 10, "lib"},
      {"10 phase, 10", PicturePoolType::diff10, stackTens, 10, "stack"},
      {"10 phase, 5", PicturePoolType::diff10, stackTens, 5, "lib"},
      {"10 phase, empty stack", PicturePoolType::diff10, {}, 10, "lib"},
      {"5-9 phase, 7 in the stack", PicturePoolType::diff5To9, mixed, 7, "stack"},
      {"5-9 phase, no 8 in the stack", PicturePoolType::diff5To9, mixed, 8, "lib"},
      {"5-9 phase, 10", PicturePoolType::diff5To9, mixed, 10, "lib"},
  };
  for (const auto& c : cases) {
    StackOf(c.phase, c.stack);
    // A single pick could be right by luck, so each case is drawn 20 times.
    for (int i = 0; i < 20; ++i) {
      auto pic = HardLevelSelect(c.diff).SelectPic();
      ASSERT_TRUE(pic) << c.name;
      EXPECT_EQ(pic->diff, c.diff) << c.name;
      EXPECT_NE(pic->id.find(c.source), std::string::npos) << c.name << ": " << pic->id;
      EXPECT_FALSE(pic->id == "5_0_lib" || pic->id == "5_1_lib" || pic->id == "5_2_lib") << "ignored: " << pic->id;
    }
  }
  // With an empty stack the fives come from the library, where four packaged less three ignored
  // leaves one, so every draw must give the same id.
  StackOf(PicturePoolType::diff15, {});
  for (int i = 0; i < 20; ++i) EXPECT_EQ(HardLevelSelect(5).SelectPic()->id, "5_3_lib") << "the only one not ignored";
}

TEST_F(HardLevelSelectTest, SetsTakeOnePicturePerEntryOrNoneWhenAStageHasNoPicture) {
  StackOf(PicturePoolType::diff15, {});
  auto record = GameConfig::GetConfig<HardLevelSelectRemoteConfig>();
  ASSERT_EQ(record->select_groups.size(), 3u);
  ASSERT_EQ(record->select_groups_super.size(), 5u);
  HardLevelSelectGroup* group = record->GetRandomSelectGroup();
  ASSERT_NE(group, nullptr);
  auto set = Library().SelectHardLevelPic(group);
  ASSERT_TRUE(set);
  ASSERT_EQ(set->pics.size(), 2u);
  // The group is drawn at random, so the check is on the sum and not on fixed differences: 5 and
  // 10 pass, and so would 7 and 8.
  EXPECT_EQ(set->pics[0].diff + set->pics[1].diff, 15);

  // Only one five is not ignored, so both five entries must end at 5_3_lib; the equality below
  // does not hang on chance.
  auto twoFives = Group({"5#0#0.5", "5#0#0.7", "10#0#0.9"});
  auto super = Library().SelectSuperHardLevelPic(&twoFives);
  ASSERT_TRUE(super);
  EXPECT_EQ(super->pics[0].id, super->pics[1].id) << "nothing leaves the stack while a set is made";

  auto& crashes = platform::firebase::Crashlytics::Instance();
  crashes.SetCrashlyticsCollectionEnabled(true);
  mavo::sdk::framework::LegacySDKProxy::AnalyticsApplySdkReady();  // the framework is up: reports go out at once
  // No list is packaged for 4, so the first entry finds a picture and the second does not. One
  // failed stage gives no set at all and exactly one report.
  auto missing = Group({"5#0#0.5", "4#0#0.9"});
  EXPECT_FALSE(Library().SelectHardLevelPic(&missing)) << "the stages already chosen are dropped";
  ASSERT_EQ(crashes.DeliveredReports().size(), 1u);
  EXPECT_NE(crashes.DeliveredReports()[0].message.find("SelectNormalLevelPic selectPic is null"), std::string::npos);
  // A null group gives no set, and a record without groups hands out null, so the result of
  // GetRandomSelectGroup can be passed on as it is.
  EXPECT_FALSE(Library().SelectHardLevelPic(nullptr));
  HardLevelSelectRemoteConfig empty;
  EXPECT_EQ(empty.GetRandomSelectGroup(), nullptr);
}

TEST_F(HardLevelSelectTest, EntriesParseAndGroupsFitTheirStageCount) {
  struct Case {
    const char* entry;
    LevelSelectItem item;
  } cases[] = {{"8", {8, 0, 0}}, {"5#0#0.6", {5, 0, 0.6f}}, {"x#0.5#y", {0, 0.5f, 0}}, {"10#0.25", {10, 0.25f, 0}}};
  // A field that is absent or not a number reads as 0 without spoiling its neighbours: "8" gives
  // 8, 0, 0 and "x#0.5#y" gives 0, 0.5, 0.
  for (const auto& c : cases) {
    auto item = LevelSelectItem::Parse(c.entry);
    EXPECT_EQ(item.diff, c.item.diff) << c.entry;
    EXPECT_FLOAT_EQ(item.startPercent, c.item.startPercent) << c.entry;
    EXPECT_FLOAT_EQ(item.endPercent, c.item.endPercent) << c.entry;
  }

  HardLevelSelectRemoteConfig record;
  std::string error;
  ASSERT_TRUE(record.ReadJson(R"({"stage": 2, "select_groups": [{"param": ["6#0#0.5"]},
      {"param": ["5#0#0.5", "6#0#0.7", "9#0#0.9"]}], "stage_super": 3, "select_groups_super": []})", error)) << error;
  EXPECT_TRUE(record.select_groups[0].SelectItems().empty()) << "a remote group is parsed when first used";
  // Validation brings each group to the stage count, here 2. The first group is one entry short
  // and repeats its entry; the second has three and loses the last.
  record.ValidateRemoteConfig();
  EXPECT_EQ(record.select_groups[0].param, (std::vector<std::string>{"6#0#0.5", "6#0#0.5"}));
  EXPECT_EQ(record.select_groups[1].param, (std::vector<std::string>{"5#0#0.5", "6#0#0.7"}));

  // An empty group has no entry to repeat. Reading the JSON still succeeds, and the throw comes
  // only at validation.
  HardLevelSelectRemoteConfig broken;
  ASSERT_TRUE(broken.ReadJson(R"({"stage": 2, "select_groups": [{"param": []}]})", error));
  EXPECT_THROW(broken.ValidateRemoteConfig(), std::invalid_argument);
}

}  // namespace
}  // namespace game
