// [AchievementItem] the stored per-player record: the progress and unlock rule, copies that change
// only what they are given, and the checks of a new record.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/gameservices/AchievementItem.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::gameservices {
namespace {

// Checks the stored achievement record as a value: Create validates and fills a new one, while
// UpdateProgress and CopyWith return changed copies and leave their source alone. The fixture
// holds the clock at this time, so the stamps that new and updated records take from it can be
// compared exactly. Most tests start from the Record helper, a locked record with progress 0 and a
// target of 10, and bring it into the state they need with CopyWith.
constexpr int64_t kNow = 1'760'000'000'000;

class AchievementItemTest : public FrameworkTest {
 protected:
  // Done in the constructor, so the clock already stands still when a test body makes its first
  // record.
  AchievementItemTest() { engine.GetClock().SetFixedUnixMs(kNow); }

  static AchievementItem Record(int32_t target = 10) {
    return AchievementItem::Create("p1:A", "p1", "u", "google_play_games", "A", "R", "Title", "Desc",
                                   AchievementRecordType::Incremental, false, 5, target, "{}");
  }
};

TEST_F(AchievementItemTest, ProgressUnlocksAtTheTargetAndStaysUnlockedUnlessToldOtherwise) {
  struct Case {
    const char* name;
    bool startUnlocked;
    int32_t progress;
    // Left empty, the record decides: it is unlocked if it was before or if the progress reaches
    // the target. A given value overrides both.
    std::optional<bool> unlocked;
    int32_t wantProgress;
    bool wantUnlocked;
  } cases[] = {
      {"negative progress reads 0", false, -5, std::nullopt, 0, false},
      {"below the target", false, 9, std::nullopt, 9, false},
      {"at the target", false, 10, std::nullopt, 10, true},
      {"past the target is not capped here", false, 12, std::nullopt, 12, true},
      {"an unlock is kept", true, 3, std::nullopt, 3, true},
      {"an explicit false clears it", true, 3, false, 3, false},
      {"an explicit true wins below the target", false, 1, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the flag changes here and the progress stays 0, so a record can be unlocked below its
    // target. That is how the row with progress 3 of 10 shows that an unlock is kept and not
    // worked out anew.
    const AchievementItem start = Record().CopyWith({.unlocked = c.startUnlocked});
    const AchievementItem next = start.UpdateProgress(c.progress, c.unlocked);
    EXPECT_EQ(next.Progress(), c.wantProgress);
    EXPECT_EQ(next.Unlocked(), c.wantUnlocked);
    EXPECT_EQ(start.Progress(), 0) << "the source record never changes";
  }
}

TEST_F(AchievementItemTest, UpdatesStampTheClockOrTheGivenTimeAndKeepTheRest) {
  // Synced and 1 differ from what a new record gets, LocalOnly and the clock's time, so a value
  // that was kept can be told from one that was reset.
  const AchievementItem start = Record().CopyWith({.syncState = AchievementSyncState::Synced, .lastUpdatedAt = 1});
  // Moved on by 500 so that a stamp taken at the update differs from the time the record was
  // created.
  engine.GetClock().SetFixedUnixMs(kNow + 500);
  const AchievementItem stamped = start.UpdateProgress(1);
  EXPECT_EQ(stamped.LastUpdatedAt(), kNow + 500);
  EXPECT_EQ(stamped.SyncState(), AchievementSyncState::Synced) << "absent keeps the record's";
  EXPECT_EQ(stamped.MetadataJson(), "{}");
  // The empty second argument leaves the unlock rule in force; it is there only to reach the
  // arguments after it.
  const AchievementItem given = start.UpdateProgress(1, std::nullopt, AchievementSyncState::LocalOnly, 42, "{\"x\":1}");
  EXPECT_EQ(given.LastUpdatedAt(), 42);
  EXPECT_EQ(given.SyncState(), AchievementSyncState::LocalOnly);
  EXPECT_EQ(given.MetadataJson(), "{\"x\":1}");

  const AchievementItem renamed = start.CopyWith({.title = "New"});
  EXPECT_EQ(renamed.Title(), "New");
  EXPECT_EQ(renamed.CopyWith({.title = "Title"}), start) << "every other field kept";
  // A target below 1 is raised to 1; with 0, a progress of 0 would already meet the target and any
  // update would unlock the record.
  EXPECT_EQ(start.CopyWith({.target = 0}).Target(), 1);
}

TEST_F(AchievementItemTest, ANewRecordIsCheckedInOrderAndStartsAtZero) {
  const AchievementItem item = Record();
  EXPECT_EQ(item.Progress(), 0);
  EXPECT_FALSE(item.Unlocked());
  EXPECT_EQ(item.SyncState(), AchievementSyncState::LocalOnly);
  EXPECT_EQ(item.LastUpdatedAt(), kNow);
  // Create applies the same lower limit to the target. It also accepts an empty third argument,
  // title and description, which the checks below leave out.
  EXPECT_EQ(AchievementItem::Create("k", "p", "", "v", "a", "f", "", "", AchievementRecordType::Incremental, true, -2, 0)
                .Target(),
            1);
  // Only the first row tells something about the order: all five fields are empty and the key's
  // message wins. Each later row empties a single field, so its message can come from that check
  // alone.
  struct Case {
    const char* key;
    const char* player;
    const char* provider;
    const char* achievement;
    const char* platform;
    const char* message;
  } cases[] = {
      {"", "", "", "", "", "Achievement record key can not be null or empty."},
      {"k", "", "v", "a", "f", "Player id can not be null or empty."},
      {"k", "p", "", "a", "f", "Provider id can not be null or empty."},
      {"k", "p", "v", "", "f", "Achievement id can not be null or empty."},
      {"k", "p", "v", "a", "", "Platform id can not be null or empty."},
  };
  for (const Case& c : cases) {
    try {
      (void)AchievementItem::Create(c.key, c.player, "", c.provider, c.achievement, c.platform, "", "",
                                    AchievementRecordType::Single, false, 0, 1);
      // Reached only when Create did not throw; without it, a dropped check would pass unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const ArgumentError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
