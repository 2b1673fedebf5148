// Special-level progress: the first start, unlocking by fragments, completion counted once, a
// list that grows, and the delayed save on the frame clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/integration/Analytics.h"
#include "game/tests/catalogue/SpecialFixture.h"

namespace game {
namespace {

using S = ESpecialLevelState;

// Progress for the special levels is driven through its real singletons: a level list goes in with
// Use, Init builds or loads one entry per level, and then levels are completed or bought with
// fragments. Most changes start a save that waits on game time, so the tests step the engine and
// read the JSON file back to compare it with memory. The list has to be set before Init, because
// the entries are sized from it. A restart is imitated by dropping the instance or by planting a
// file on disk before Init.
class SpecialLocalDataTest : public testing::FoundationTest {
 protected:
  void Use(SpecialLevelConfig list) { SpecialLevelManager::Instance().SetSpecialLevelConfig(std::move(list)); }
  SpecialLocalData& Progress() { return SpecialLocalData::Instance(); }
  // Reduces the entries to their states, so that a whole list can be compared in one expectation
  // and a failure prints every state.
  std::vector<S> States() {
    std::vector<S> states;
    for (const auto& entry : Progress().SpecialLevelDatas()) states.push_back(entry.SpecialLevelState);
    return states;
  }
  void StepSeconds(double seconds) {
    // Steps fixed frames of 1/60 s, so game time doesn't depend on the machine. The 0.5 rounds to
    // the nearest frame: 2.9 s is 174 frames, and a product that came out a hair below 174 would
    // otherwise be cut to 173.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Step(1.0f / 60);
  }
};

TEST_F(SpecialLocalDataTest, AFreshInstallUnlocksTheFirstLevelAndWritesTheFileThreeSecondsLater) {
  Use(testing::SpecialListOf(10));
  Progress().Init();
  // With nothing on disk the first entry becomes the target that fragments work towards and the
  // other nine stay locked.
  std::vector<S> expected(10, S::Lock);
  expected[0] = S::Unlocking;
  EXPECT_EQ(States(), expected);
  EXPECT_EQ(Progress().SpecialData.UnlockingLevelIndex, 0);
  ASSERT_TRUE(Progress().SpecialData.UnlockingLevelData.has_value());
  EXPECT_EQ(Progress().SpecialData.UnlockingLevelData->id, "15_900_special");

  const auto file = dir.Path() / "NativeData" / "SpecialLocalData.json";
  EXPECT_EQ(Progress().LocalPath(), file);
  // 2.9 s is 174 frames and the 0.2 s below adds 12 more, so the two checks stand on either side
  // of the 180 frames that make 3 s.
  StepSeconds(2.9);
  EXPECT_FALSE(engine::FileSystem::Exists(file)) << "written only after 3 s of game time";
  StepSeconds(0.2);
  ASSERT_TRUE(engine::FileSystem::Exists(file));
  // Parsing the file back proves that the states and the unlocking target survive the round trip,
  // not only that a file appeared.
  auto read = PlayerAllSpecialLevelData::FromJson(*engine::FileSystem::ReadText(file));
  ASSERT_EQ(read.SpecialLevelDatas.size(), 10u);
  EXPECT_EQ(read.SpecialLevelDatas[0].SpecialLevelState, S::Unlocking);
  EXPECT_EQ(read.UnlockingLevelData, Progress().SpecialData.UnlockingLevelData);
}

TEST_F(SpecialLocalDataTest, SeveralChangesWithinThreeSecondsAreOneWriteHoldingTheLast) {
  Use(testing::SpecialListOf(4));
  Progress().Init();
  StepSeconds(3.1);
  const auto file = Progress().LocalPath();
  // Removes the write made by the first start. From here on, the file can exist only if a later
  // change wrote it.
  ASSERT_TRUE(engine::FileSystem::DeleteFile(file));

  // Changes come at 0, 1 and 2 s and the check at 3.1 s. If each change restarted the delay, the
  // write would not be due before 5 s and the file would still be missing.
  Progress().CompleteLevel(0);
  StepSeconds(1);
  // Takes the chest of the level just completed, which moves level 0 from FinishButNotGetChest to
  // Finish. Level 1, completed later, keeps its chest waiting.
  Progress().SetCurLevelFinish();
  StepSeconds(1);
  Progress().CompleteLevel(1);
  EXPECT_TRUE(Progress().IsSaving());
  StepSeconds(1.1);
  ASSERT_TRUE(engine::FileSystem::Exists(file)) << "the first change's delay ended";
  auto read = PlayerAllSpecialLevelData::FromJson(*engine::FileSystem::ReadText(file));
  EXPECT_EQ(read.SpecialLevelDatas[0].SpecialLevelState, S::Finish);
  EXPECT_EQ(read.SpecialLevelDatas[1].SpecialLevelState, S::FinishButNotGetChest);
  EXPECT_EQ(read.PlayedLevelCount, 2);

  // Deleting the file again exposes a second write. Separate delays for the second and third
  // changes would end at 4 s and 5 s, both inside the 5 s stepped here.
  ASSERT_TRUE(engine::FileSystem::DeleteFile(file));
  StepSeconds(5);
  EXPECT_FALSE(engine::FileSystem::Exists(file)) << "no second write was pending";
  EXPECT_FALSE(Progress().IsSaving());
}

TEST_F(SpecialLocalDataTest, FragmentsUnlockLevelsWhileTheyLast) {
  struct Case {
    int fragments;
    std::vector<S> states;
    int left;
    int unlockingIndex;
    bool unlocked;
  };
  // With 5 fragments even the least cost of 6 is out of reach, so nothing changes. With 30, the
  // costs 6 + 6 + 8 = 20 leave 10, and the target index 3 lies one past the last level.
  const Case cases[] = {
      // 5 costs 6 (the least), then 6, then 8 is out of reach.
      {12, {S::Play, S::Play, S::Unlocking}, 0, 2, true},
      {5, {S::Unlocking, S::Lock, S::Lock}, 5, 0, false},
      {30, {S::Play, S::Play, S::Play}, 10, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragments);
    // Each case needs a fresh start. Dropping the instance is not enough, since Init would read
    // the levels the previous case bought from the file, so the file goes too.
    SpecialLocalData::Reset();
    engine::FileSystem::DeleteFile(Progress().LocalPath());  // an unlock is saved at once
    Use(testing::SpecialList({5, 6, 8}));
    Progress().Init();
    Progress().ChestRecord().SetLevelDebris(c.fragments);
    EXPECT_EQ(Progress().UnlockSpecialLevel(true), c.unlocked);
    EXPECT_EQ(States(), c.states);
    EXPECT_EQ(Progress().ChestRecord().LevelDebris(), c.left);
    EXPECT_EQ(Progress().SpecialData.UnlockingLevelIndex, c.unlockingIndex);
    // The index may run one past the end, but the target's data exists only while the index names
    // a level of the three in the list.
    EXPECT_EQ(Progress().SpecialData.UnlockingLevelData.has_value(), c.unlockingIndex < 3);
    if (c.unlocked) {
      ASSERT_TRUE(Progress().ChestRecord().CurSpecialLevelData().has_value());
      EXPECT_EQ(Progress().ChestRecord().CurSpecialLevelData()->id, "15_900_special") << "the first one unlocked";
      // One call may buy several levels. The chest record then names the first of them, so 30
      // fragments still give index 0 and not 2.
      EXPECT_EQ(Progress().ChestRecord().CurSpecialLevelIndex(), 0);
    }
  }
}

TEST_F(SpecialLocalDataTest, ALevelWonTwiceCountsOnceAndItsChestFinishesIt) {
  Analytics::InitAnalytics();
  Use(testing::SpecialListOf(3));
  Progress().Init();
  // Level 1 is still locked here: CompleteLevel takes any index inside the list, whatever its
  // state. The second call finds the level already won and leaves the count at 1.
  Progress().CompleteLevel(1);
  Progress().CompleteLevel(1);
  Progress().CompleteLevel(7);  // past the end: nothing
  EXPECT_EQ(Progress().SpecialData.PlayedLevelCount, 1);
  // Winning level 1 doesn't move the unlocking target, which stays on level 0.
  EXPECT_EQ(States(), (std::vector<S>{S::Unlocking, S::FinishButNotGetChest, S::Lock}));
  EXPECT_TRUE(Progress().GetSpecialIsPlayed(1));
  EXPECT_FALSE(Progress().GetSpecialIsGetChest(1));
  // The call takes no index and works on the level completed last. It still reaches level 1, so
  // the ignored index 7 did not replace the remembered one.
  Progress().SetCurLevelFinish();
  EXPECT_TRUE(Progress().GetSpecialIsGetChest(1));
  // An index outside the list is answered with false.
  EXPECT_FALSE(Progress().GetSpecialIsPlayed(9));
}

TEST_F(SpecialLocalDataTest, AListThatGrowsAfterEverythingUnlockedGetsItsNextTarget) {
  Use(testing::SpecialListOf(10));
  Progress().Init();
  // Ten levels at 6 fragments each cost exactly 60, so one call buys them all and no target
  // remains.
  Progress().ChestRecord().SetLevelDebris(60);
  ASSERT_TRUE(Progress().UnlockSpecialLevel(true));
  EXPECT_FALSE(Progress().SpecialData.UnlockingLevelData.has_value());

  Use(testing::SpecialListOf(12));
  // The refresh appends entries for the two new levels and picks the first of them, index 10, as
  // the target.
  Progress().RefreshSpecialData();
  ASSERT_EQ(Progress().SpecialLevelDatas().size(), 12u);
  EXPECT_EQ(Progress().SpecialLevelDatas()[10].SpecialLevelState, S::Lock) << "the target stays locked";
  EXPECT_EQ(Progress().SpecialData.UnlockingLevelIndex, 10);
  EXPECT_TRUE(engine::FileSystem::Exists(Progress().LocalPath())) << "a refresh saves at once";

  // The target is found by its index and not by its state: entry 10 is bought although it reads
  // Lock and not Unlocking. The next entry then gets the Unlocking state in the usual way.
  Progress().ChestRecord().SetLevelDebris(6);
  ASSERT_TRUE(Progress().UnlockSpecialLevel(true));
  EXPECT_EQ(Progress().SpecialLevelDatas()[10].SpecialLevelState, S::Play);
  EXPECT_EQ(Progress().SpecialLevelDatas()[11].SpecialLevelState, S::Unlocking);
}

TEST_F(SpecialLocalDataTest, QuestionsAboutWhatToPlayNext) {
  Use(testing::SpecialListOf(3));
  Progress().Init();
  // A reference to the live entries, so each assignment below replaces the progress directly,
  // without a save or a change of target.
  auto& entries = Progress().SpecialData.SpecialLevelDatas;
  // A won level whose chest is still waiting counts as finished here, so no entry stops the search
  // and the last index is the answer.
  entries = {{0, S::Finish}, {1, S::Finish}, {2, S::FinishButNotGetChest}};
  EXPECT_EQ(Progress().GetCanPlayOrFirstLockLevel(), 2) << "all finished: the last one";
  EXPECT_FALSE(Progress().GetHaveNotFinishLevel());
  // The search runs from the front and stops at the first lock, so the playable level 2 behind it
  // is not reached by either question.
  entries = {{0, S::Finish}, {1, S::Lock}, {2, S::Play}};
  EXPECT_EQ(Progress().GetCanPlayOrFirstLockLevel(), 1);
  EXPECT_FALSE(Progress().GetHaveNotFinishLevel()) << "a lock met first";
  entries = {{0, S::Finish}, {1, S::PlayedButNotFinish}, {2, S::Lock}};
  EXPECT_TRUE(Progress().HaveNotClearedSpecialLevel());
  // With no entries there is no last index to fall back on, and -1 says so.
  entries.clear();
  EXPECT_EQ(Progress().GetCanPlayOrFirstLockLevel(), -1);
}

// What fragments buy is on disk when the unlock returns, and a change still waiting for its
// delay goes out when the app pauses or quits: a quit within the 3 s loses nothing.
TEST_F(SpecialLocalDataTest, AnUnlockIsWrittenAtOnceAndAPauseOrQuitWritesWhatWaits) {
  // Reads the states from disk and not from memory. A file that can't be read gives an empty list,
  // which can't equal the three states expected after the unlock.
  const auto states = [](const std::filesystem::path& file) {
    std::vector<S> read;
    auto text = engine::FileSystem::ReadText(file);
    if (!text) return read;
    for (const auto& entry : PlayerAllSpecialLevelData::FromJson(*text).SpecialLevelDatas) read.push_back(entry.SpecialLevelState);
    return read;
  };
  Use(testing::SpecialList({6, 6, 8}));
  Progress().Init();
  const auto file = Progress().LocalPath();
  // 9 fragments pay the 6 for level 0 and leave 3, too few for level 1, which therefore becomes
  // the target.
  Progress().ChestRecord().SetLevelDebris(9);
  ASSERT_TRUE(Progress().UnlockSpecialLevel(true));
  // No frame is stepped between the unlock and this read, so the delayed save cannot be what wrote
  // the file.
  EXPECT_EQ(states(file), (std::vector<S>{S::Play, S::Unlocking, S::Lock})) << "written with the fragments it spent";

  // The pause goes first because the engine has to keep running for the second pass. Each pass
  // completes a level of its own, so the quit can't pass on what the pause wrote.
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "pause");
    Progress().CompleteLevel(quit ? 1 : 0);
    // One second is well inside the 3 s delay, so the change is still waiting when the pause or
    // quit comes.
    StepSeconds(1);
    if (quit) {
      engine.Quit();
    } else {
      engine.SetApplicationPause(true);
      // Resuming lets the second pass start from a running application.
      engine.SetApplicationPause(false);
    }
    EXPECT_EQ(states(file)[quit ? 1 : 0], S::FinishButNotGetChest);
  }
}

TEST_F(SpecialLocalDataTest, ADamagedFileIsKeptAsideAndEveryLevelThatStillReadsKeepsItsProgress) {
  // Two won (one chest taken), one bought, the fourth being unlocked, the fifth locked.
  const std::string sound = R"({"SpecialLevelDatas": [
    {"Index": 0, "SpecialLevelState": 4}, {"Index": 1, "SpecialLevelState": 5}, {"Index": 2, "SpecialLevelState": 3},
    {"Index": 3, "SpecialLevelState": 6}, {"Index": 4, "SpecialLevelState": 1}],
    "PlayedLevelCount": 2,
    "UnlockingLevelData": {"id": "15_903_special", "a_g": "", "i_g": "", "diff": 15, "UnlockLevelDebris": 6},
    "UnlockingLevelIndex": 3})";
  // Damages exactly one place in the good text. The five states all differ, so each search text
  // has a single match, and a text that isn't found would make std::string::replace throw.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = sound;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
    std::vector<S> states;
    int played;
    int unlocking;
  };
  // A level whose state doesn't read falls back to Play when it lies before the unlocking index 3,
  // so nothing bought is lost. The cut text holds neither the count nor the target: the 2 then
  // agrees with the two levels still read as won, and index 3 becomes the target again after the
  // three that read.
  const std::vector<Case> cases = {
      {"a state of 7", replace(R"("SpecialLevelState": 5)", R"("SpecialLevelState": 7)"),
       {S::Finish, S::Play, S::Play, S::Unlocking, S::Lock}, 2, 3},
      {"a state of -1", replace(R"("SpecialLevelState": 3)", R"("SpecialLevelState": -1)"),
       {S::Finish, S::FinishButNotGetChest, S::Play, S::Unlocking, S::Lock}, 2, 3},
      {"a state \"x\"", replace(R"("SpecialLevelState": 4)", R"("SpecialLevelState": "x")"),
       {S::Play, S::FinishButNotGetChest, S::Play, S::Unlocking, S::Lock}, 2, 3},
      {"cut inside the fourth level", sound.substr(0, sound.find(R"("SpecialLevelState": 6)")),
       {S::Finish, S::FinishButNotGetChest, S::Play, S::Unlocking, S::Lock}, 2, 3},
      {"a flipped byte in the count", replace(R"("PlayedLevelCount": 2)", R"("PlayedLevelCount": 2x)"),
       {S::Finish, S::FinishButNotGetChest, S::Play, S::Unlocking, S::Lock}, 2, 3},
  };
  Use(testing::SpecialListOf(5));
  const auto file = Progress().LocalPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the whole folder, since the copy kept by an earlier case would break the count of
    // exactly one below.
    engine::FileSystem::DeleteDirectory(file.parent_path());
    ASSERT_TRUE(engine::FileSystem::CreateDirectories(file.parent_path()));
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(file, std::string_view(c.text)));
    // The capture has to exist before Init, which logs the error while loading.
    engine::LogCapture log;
    // Init runs again on the same instance and must replace what the previous case left in memory
    // with what the file holds.
    Progress().Init();
    EXPECT_EQ(States(), c.states);
    EXPECT_EQ(Progress().SpecialData.PlayedLevelCount, c.played);
    EXPECT_EQ(Progress().SpecialData.UnlockingLevelIndex, c.unlocking);
    ASSERT_TRUE(Progress().SpecialData.UnlockingLevelData.has_value());
    EXPECT_EQ(Progress().SpecialData.UnlockingLevelData->id, "15_903_special");
    // The message says 5 in each case, even for the cut text, in which the fourth level is
    // incomplete and the fifth is absent.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "kept the progress of 5 levels from the damaged file"));
    std::vector<std::filesystem::path> kept;
    const auto files = engine::FileSystem::ListFiles(file.parent_path());
    ASSERT_TRUE(files);
    for (const auto& path : *files)
      if (path.filename().string().starts_with("SpecialLocalData.json.corrupt-")) kept.push_back(path);
    ASSERT_EQ(kept.size(), 1u) << "the damaged file is kept beside the new one";
    // The copy keeps the damaged text unchanged, byte for byte.
    EXPECT_EQ(*engine::FileSystem::ReadText(kept[0]), c.text);
    StepSeconds(3.1);
    // Comparing both sides as JSON covers the count, the target and the states together.
    EXPECT_EQ(PlayerAllSpecialLevelData::FromJson(*engine::FileSystem::ReadText(file)).ToJson(),
              Progress().SpecialData.ToJson())
        << "what was kept is written";
  }
}

TEST_F(SpecialLocalDataTest, AFileWithNoLevelsLeftGetsTheListsLevelsWithTheFirstBeingUnlocked) {
  Use(testing::SpecialListOf(3));
  const auto file = Progress().LocalPath();
  ASSERT_TRUE(engine::FileSystem::CreateDirectories(file.parent_path()));
  // The text is both cut short and of the wrong type, a number where the list belongs, so no entry
  // can be recovered. Init then falls back to the same start as a fresh install.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(file, std::string_view("{\"SpecialLevelDatas\": 7")));
  Progress().Init();
  EXPECT_EQ(States(), (std::vector<S>{S::Unlocking, S::Lock, S::Lock}));
  EXPECT_EQ(Progress().SpecialData.UnlockingLevelIndex, 0);
  // The level being unlocked is passed over: the search wants a playable level or the first Lock,
  // and that is index 1.
  EXPECT_EQ(Progress().GetCanPlayOrFirstLockLevel(), 1);
  auto kept = engine::FileSystem::ListFiles(file.parent_path());
  ASSERT_TRUE(kept);
  EXPECT_TRUE(std::any_of(kept->begin(), kept->end(), [](const auto& path) {
    return path.filename().string().starts_with("SpecialLocalData.json.corrupt-");
  })) << "the unreadable file is kept beside the new one";
}

}  // namespace
}  // namespace game
