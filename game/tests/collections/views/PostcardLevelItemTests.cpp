// [PostcardLevelItem] a postcard's level slot: its grid label, the select pulse and looks, the
// picture binding (none stored when the cache has no picture), and how its level opens: at once
// from disk, behind the loading screen while offline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/PostcardSkinConfig.h"
#include "game/progression/views/LoadingView.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

using testing::EventScreenTest;

TEST(PostcardLevelItemCoordinate, RowLengthThreeLabelsNineSlotsByTheGridRule) {
  // Slot i takes row (i + 1) / 3 + 1 and column (i + 1) % 3. Slot 0 gives "11", slot 2 gives "20"
  // and slot 8 gives "40"; the column starts again at 0, not 1. With rows of six, slot 5 gives
  // "20".
  const std::vector<std::string> expected = {"11", "12", "20", "21", "22", "30", "31", "32", "40"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(PostcardLevelItem::Coordinate(i, 3), expected[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(PostcardLevelItem::Coordinate(5, 6), "20");
}

class PostcardLevelItemTest : public EventScreenTest {
 protected:
  static std::shared_ptr<PostcardSkinConfig> Skin() {
    return GameAssetManager::Instance()->LoadAsset<PostcardSkinConfig>(PostcardSkinConfig::kAssetKey);
  }
  // The pulse scales the lock image, not the whole slot, so this is where it is measured.
  static float BadgeScale(PostcardLevelItem* item) {
    return engine::RectTransform::Of(item->lockImage->GetGameObject())->localScale.x;
  }
  // A missing dictionary and a card without an entry both read as 0 bindings.
  static int Bindings(int card) {
    const auto& bindings = EventGameData::Instance().BindingLevelDic;
    if (!bindings) return 0;
    auto it = bindings->find(EventGameData::CardKey(card));
    return it == bindings->end() ? 0 : static_cast<int>(it->second.size());
  }
};

TEST_F(PostcardLevelItemTest, SelectingASlotStopsTheOthersPulseAndGivesItsLookBack) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  auto skin = Skin();
  ASSERT_TRUE(skin);
  // Slots of two difficulties are used, so that giving a look back means the slot's own easy look
  // and not merely some default.
  PostcardLevelItem* a = Slot(0, 0);
  PostcardLevelItem* b = Slot(0, 4);  // a Middle slot
  ASSERT_TRUE(a && b);
  EXPECT_EQ(NewEvent::EventView::selectLevelItem.Get(), a) << "the first open slot is selected on showing";
  EXPECT_TRUE(a->IsPulsing());
  EXPECT_EQ(a->lockImage->overrideSprite, skin->selectSprite);
  EXPECT_EQ(a->bgImage->color, skin->selectBgColor);
  a->SelectLevel();  // selected again, its pulse starts over: 1, then 0.94, then 1.06
  // Each leg of the pulse fits in 0.62 s: down to 0.94 after the first, up to 1.06 after the
  // second. Restarting the pulse above fixes its phase, since opening the screen has already used
  // up some of it.
  Seconds(0.62f);
  EXPECT_NEAR(BadgeScale(a), 0.94f, 0.01f);
  Seconds(0.62f);
  EXPECT_NEAR(BadgeScale(a), 1.06f, 0.01f);

  // The deselected slot was near 1.06 at this moment. Its scale must be put back to exactly 1,
  // because stopping the pulse alone would leave the badge enlarged.
  b->SelectLevel();
  EXPECT_FALSE(a->IsPulsing());
  EXPECT_FLOAT_EQ(BadgeScale(a), 1);
  EXPECT_EQ(a->lockImage->overrideSprite, skin->easySprite);
  EXPECT_EQ(a->bgImage->color, skin->easyBgColor);
  EXPECT_TRUE(b->IsPulsing());
  EXPECT_EQ(b->lockImage->overrideSprite, skin->selectSprite);
  EXPECT_EQ(NewEvent::EventView::selectLevelItem.Get(), b);

  // A won slot is uncovered and cannot be selected.
  EventGameData::Instance().SetPass(kEvent, 0, a->CardLevelCount(), 1, true);
  PostcardLevelItem* won = Slot(0, 1);
  won->Unlock(true);
  EXPECT_FLOAT_EQ(won->itemCg->alpha, 0);
  EXPECT_FALSE(won->itemCg->blocksRaycasts);
  // Called directly, past the raycast block, so the refusal has to come from SelectLevel itself.
  won->SelectLevel();
  EXPECT_EQ(NewEvent::EventView::selectLevelItem.Get(), b);
}

TEST_F(PostcardLevelItemTest, ASlotTheCacheHasNoPictureForBindsNothingAndTakesTheNextOneLater) {
  StartEvent({});  // an empty library: the cache holds nothing
  ASSERT_NE(OpenEventView(), nullptr);
  PostcardLevelItem* slot = Slot(0, 0);
  // Slot() returns a pointer to an optional: the cache entry exists but holds no picture.
  ASSERT_FALSE(EventCacheLevel::Instance().Slot(LevelDifficulty::Low)->has_value());
  // Opened twice, because an empty binding stored by the first call would be found by the second
  // and would keep the slot without a picture for good.
  slot->OpenLevel();
  slot->OpenLevel();
  Seconds(0.2f);
  EXPECT_EQ(Bindings(0), 0) << "no empty binding is stored";
  EXPECT_FALSE(slot->levelAssetConfig);
  EXPECT_FALSE(views->IsViewShow<LevelView>());
  EXPECT_FALSE(views->IsViewShow<LoadingView>());

  // The picture is written to disk as well as put in the cache, so the level can start without a
  // download.
  const std::string id = WritePicture("15_880_ev");
  *EventCacheLevel::Instance().Slot(LevelDifficulty::Low) = AssetConfig{id, "1", ""};
  slot->OpenLevel();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }));
  EXPECT_EQ(Bindings(0), 1);
  // The slot is now bound to the cached picture, which is what later openings look up.
  EXPECT_EQ(EventGameData::Instance().GetBindAssetConfig(kEvent, 0, slot->CardLevelCount(), 0)->name, id);
}

TEST_F(PostcardLevelItemTest, APictureOnDiskStartsItsLevelWithoutTheLoadingScreen) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  Slot(0, 0)->OpenLevel();
  // No frame is run between the call and this check, so the level screen has to be shown
  // synchronously.
  EXPECT_TRUE(views->IsViewShow<LevelView>()) << "in the same frame";
  EXPECT_EQ(LevelManager::Instance().GetLevelType(), LevelType::Event);
  // The event screen leaves over the following frames. Checking the loading screen after that also
  // covers one that would have come up late.
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<NewEvent::EventView>(); }));
  EXPECT_FALSE(views->IsViewShow<LoadingView>());
  EXPECT_EQ(NewEvent::EventView::loadEventLevel.Get(), Slot(0, 0));
  EXPECT_EQ(PostcardLevelItem::currentEventLevel, Slot(0, 0)->eventPictureAsset);
}

TEST_F(PostcardLevelItemTest, OfflineOnlyTheLoadingScreenShowsAndNothingIsFetched) {
  // The ids are well formed but have no files, so the slot can bind a picture yet cannot load it.
  StartEvent({"15_890_far", "15_891_far", "15_892_far", "15_893_far"});  // on no disk
  ASSERT_NE(OpenEventView(), nullptr);
  // The reachability belongs to a shared instance and outlasts the screen, hence the reset at the
  // end of the test.
  engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::NotReachable);
  PostcardLevelItem* slot = Slot(0, 0);
  slot->OpenLevel();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LoadingView>(); }));
  LoadingView* loading = views->GetView<LoadingView>();
  EXPECT_EQ(loading->LevelName(), "Event_spring-1");
  // The binding is made before the picture is available: the loading screen already knows which
  // one it waits for.
  EXPECT_EQ(loading->PictureId(), slot->levelAssetConfig->name);
  EXPECT_FALSE(slot->dow);
  EXPECT_FALSE(slot->eventPictureAsset->abAction);
  // The download task object exists even offline. Its None status is what shows that it was never
  // queued.
  ASSERT_TRUE(slot->eventPictureAsset->ABdownLoadTask);
  EXPECT_EQ(slot->eventPictureAsset->ABdownLoadTask->status(), DownLoadTaskStatus::None) << "the slot's picture is not queued";
  // Two seconds give a level or a delayed start time to show up before its absence is checked.
  Seconds(2);
  EXPECT_FALSE(views->IsViewShow<LevelView>());
  engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
}  // namespace game
