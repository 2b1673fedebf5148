// [Collections] the postcard event progress: slots won per postcard, the history of completed
// postcards with their dates, bindings, and the reset when another event is named.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "game/collections/EventGameData.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class EventGameDataTest : public testing::FoundationTest {
 protected:
  std::filesystem::path File() const { return dir.Path() / "NativeData" / "EventGameData.json"; }
  static EventGameData& Data() { return EventGameData::Instance(); }
  // Wins every slot of a card of `count` slots.
  static void WinCard(const std::string& event, int card, int count) {
    // Wins the slots in order, so the last pass through the loop completes the card and adds it to
    // the event's history.
    for (int slot = 0; slot < count; ++slot) Data().SetPass(event, card, count, slot, true);
  }
};

TEST_F(EventGameDataTest, ANewRecordHasNoProgress) {
  EXPECT_TRUE(Data().GetIsFirst());
  EXPECT_EQ(Data().GetPostcardCollectionProgres("spring"), 0);
  EXPECT_EQ(Data().GetPostcardCollectionGetTime("spring", 1), "");
  EXPECT_FALSE(Data().ThisEventPageIsPass(0)) << "a card with no flags yet is not complete";
  // Asking for progress must not create the file; it first appears once something is changed.
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(EventGameDataTest, WinningTheLastOpenSlotCompletesThePostcardOnce) {
  SetNow(2024, 1, 5, 9, 30, 0);
  Data().SetPass("spring", 0, 3, 0, true);
  // Slots 0 and 2 are won first, so the card is completed by the open slot in the middle and not
  // by the one with the highest index.
  Data().SetPass("spring", 0, 3, 2, true);
  EXPECT_EQ(Data().GetPostcardCollectionProgres("spring"), 0);
  Data().SetPass("spring", 0, 3, 1, true);
  EXPECT_EQ(Data().GetPostcardCollectionProgres("spring"), 1);
  // Cards count from 0 in SetPass, while the same first postcard is asked for as 1 here. The date
  // has no leading zeros: 5 January 2024 is "2024.1.5".
  EXPECT_EQ(Data().GetPostcardCollectionGetTime("spring", 1), "2024.1.5");
  EXPECT_EQ(Data().passCount, 3);

  // The clock moves on so that a second history entry or a rewritten date would show up as
  // "2024.2.7".
  SetNow(2024, 2, 7, 9, 30, 0);
  Data().SetPass("spring", 0, 3, 1, true);  // again: already won
  EXPECT_EQ(Data().passCount, 3);
  EXPECT_EQ(Data().eventPostcardCollectionInformation["spring"].size(), 1u);
  EXPECT_EQ(Data().GetPostcardCollectionGetTime("spring", 1), "2024.1.5");

  EventGameData::ResetInstance();
  EXPECT_EQ(Data().GetPostcardCollectionGetTime("spring", 1), "2024.1.5") << "saved";
  EXPECT_TRUE(Data().GetIsPass("spring", 0, 3, 1));
  EXPECT_EQ(Data().GetPassCount("spring", 0, 3), 3);
  const auto stored = engine::ParseJson(*engine::FileSystem::ReadText(File()));
  ASSERT_TRUE(stored);
  // The slot flags are stored under the card's index as text, one boolean per slot. This pins the
  // file format, which existing saves depend on.
  EXPECT_EQ((*stored)["dictionary"]["0"], engine::Json::parse("[true, true, true]"));
  EXPECT_EQ((*stored)["currentEventName"], "spring");
}

TEST_F(EventGameDataTest, AnotherEventResetsTheSlotsAndKeepsTheHistory) {
  WinCard("spring", 0, 2);
  WinCard("spring", 1, 1);
  Data().SetBindAssetConfig("spring", 0, 2, {0, AssetConfig{"pic", "1", ""}});
  Data().SetIsFirst(false);
  EXPECT_EQ(Data().GetPostcardCollectionProgres("spring"), 2);

  // Naming another event is enough to reset, even in a question like this one. It has to come
  // first, because passCount and GetIsFirst take no event name and would still show spring's
  // values.
  EXPECT_FALSE(Data().GetIsPass("winter", 0, 2, 0));
  EXPECT_EQ(Data().passCount, 0);
  EXPECT_TRUE(Data().GetIsFirst());
  EXPECT_FALSE(Data().GetBindAssetConfig("winter", 0, 2, 0));
  EXPECT_FALSE(Data().ThisEventPageIsPass(1)) << "spring's second card is gone";
  // The history is kept per event, so spring's two completed postcards survive the reset while
  // winter starts at 0.
  EXPECT_EQ(Data().GetPostcardCollectionProgres("spring"), 2);
  EXPECT_EQ(Data().GetPostcardCollectionProgres("winter"), 0);
}

TEST_F(EventGameDataTest, ACardWithoutSlotsCountsAsComplete) {
  // Asking for the count sets card 2 up with zero slots. No slot is then open, so it counts as
  // complete, unlike a card that was never set up.
  EXPECT_EQ(Data().GetPassCount("spring", 2, 0), 0);
  EXPECT_TRUE(Data().ThisEventPageIsPass(2));
}

TEST_F(EventGameDataTest, ABindingThatNamesNoPictureIsPassedOver) {
  // A binding without a picture does not take the slot, so "first" can still be bound to it. After
  // that the slot is taken and "second" is ignored.
  Data().SetBindAssetConfig("spring", 0, 3, {1, std::nullopt});
  Data().SetBindAssetConfig("spring", 0, 3, {1, AssetConfig{"first", "", ""}});
  Data().SetBindAssetConfig("spring", 0, 3, {1, AssetConfig{"second", "", ""}});
  ASSERT_TRUE(Data().GetBindAssetConfig("spring", 0, 3, 1));
  EXPECT_EQ(Data().GetBindAssetConfig("spring", 0, 3, 1)->name, "first");
  EXPECT_FALSE(Data().GetBindAssetConfig("spring", 0, 3, 0));
}

TEST_F(EventGameDataTest, TheDeveloperPassLeavesOneOpenSlot) {
  // Pass works on cards already set up, hence the TryInit calls. Card 1 has slot 2 won and 0, 1
  // and 3 open; Pass wins 1 and 3 and leaves 0, giving 3 of 4. Card 0 has a single open slot and
  // stays as it is.
  Data().TryInit("spring", 0, 1);
  Data().TryInit("spring", 1, 4);
  Data().SetPass("spring", 1, 4, 2, true);
  Data().Pass();
  EXPECT_EQ(Data().GetPassCount("spring", 1, 4), 3);
  EXPECT_FALSE(Data().GetIsPass("spring", 1, 4, 0)) << "the first open slot stays open";
  EXPECT_FALSE(Data().GetIsPass("spring", 0, 1, 0)) << "a card with one open slot is skipped";
  // Slots won by Pass are not added to passCount, which still holds the one real win.
  EXPECT_EQ(Data().passCount, 1);
}

TEST_F(EventGameDataTest, TheEventTestFlagIsKeptInItsOwnFile) {
  EXPECT_FALSE(EventTestModData::Instance().IsEventTestMod);
  EventTestModData::Instance().IsEventTestMod = true;
  EventTestModData::Instance().Save();
  EventTestModData::ResetInstance();
  EXPECT_TRUE(EventTestModData::Instance().IsEventTestMod);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "NativeData" / "EventTestModData.json"));
}

}  // namespace
}  // namespace game
