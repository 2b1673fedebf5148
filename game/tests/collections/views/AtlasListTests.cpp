// [Collections] the collections screen over its real layout: the free cell first, a cell per
// collection with its states, the "new" mark until the first opening, what a tap opens, and the
// centring formula used after a purchase.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/catalogue/views/UIEffect.h"
#include "game/collections/views/AtlasLevelList.h"
#include "game/collections/views/AtlasView.h"
#include "game/collections/views/PurchaseAtlasView.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/tests/collections/views/CollectionScreensFixture.h"

namespace game {
namespace {

// Reduces a cell to six visible facts, so a whole state can be compared with one table row.
class AtlasListTest : public testing::CollectionScreensTest {
 protected:
  // The defaulted comparison covers all six fields, so a flag added here is compared as well.
  struct Look {
    bool usable, lock, effect, cover, progress, isNew;
    bool operator==(const Look&) const = default;
  };
  // A cover counts only when its object is active and has a texture; an active but empty image is
  // still false.
  static Look LookOf(AtlasItem& cell) {
    return {cell.enterBtn->IsInteractable(),
            cell.lockImage->ActiveSelf(),
            cell.uiEffect->IsOn(),
            cell.atlasThumbnail->GetGameObject()->ActiveSelf() && cell.atlasThumbnail->texture != nullptr,
            cell.clearanceProgressCg->alpha > 0,
            cell.newImage->ActiveSelf()};
  }
};

// Three collections make 3 + 1 = 4 cells, so collection "b" at index 1 sits in cell 2.
TEST_F(AtlasListTest, TheFreeCellComesFirstThenACellPerCollection) {
  SetList(ListOf({"a", "b", "c"}, 4));
  // Needs SetList first, which creates the records; Record looks them up without a configuration.
  // Two played of four pictures give the "2/4" below.
  Record("b").playedLevelCount = 2;
  ASSERT_NE(OpenList(), nullptr);
  EXPECT_EQ(CellList().ItemCount(), 4);
  ASSERT_NE(Cell(0), nullptr);
  EXPECT_TRUE(Cell(0)->IsFreeItem());
  EXPECT_EQ(Cell(0)->atlasItemName->text, ILTranslate::Translate(ILConsts::FreeLevel));
  ASSERT_NE(Cell(2), nullptr);
  EXPECT_FALSE(Cell(2)->IsFreeItem());
  EXPECT_EQ(Cell(2)->atlasItemName->text, "Collection b");
  EXPECT_EQ(Cell(2)->clearanceProgress->text, "2/4");
  EXPECT_NE(Last("collection_list_imp"), nullptr);
}

// The empty list is the lower bound: 0 + 1 cells, with the free one still in place.
TEST_F(AtlasListTest, WithNoCollectionsOnlyTheFreeCellShows) {
  SetList(AtlasConfig());
  ASSERT_NE(OpenList(), nullptr);
  EXPECT_EQ(CellList().ItemCount(), 1);
  ASSERT_NE(Cell(0), nullptr);
  EXPECT_TRUE(Cell(0)->IsFreeItem());
}

// Covers four collections side by side, where "bought" and "opened" differ only in the mark for a
// new one.
TEST_F(AtlasListTest, ACellShowsItsCollectionLockedBoughtOrStillArriving) {
  // "fresh" has neither cover nor level list on the device, and the server has none.
  SetList(ListOf({"locked", "bought", "opened", "fresh"}), 3, {true, true, true, false});
  AtlasLocalData::Instance().UnlockAtlasItem("bought");
  // Unlocked like "bought" and then marked as entered, which is the one thing that takes the new
  // mark away.
  AtlasLocalData::Instance().UnlockAtlasItem("opened");
  AtlasLocalData::Instance().SetIsEnter("opened");
  ASSERT_NE(OpenList(), nullptr);
  struct Case {
    const char* id;
    EAtlasItemState state;
    Look look;
  };
  // A locked cell is usable, since its tap leads to the purchase, while one still arriving is not.
  // Progress shows only for the two that are unlocked.
  const Case cases[] = {
      {"locked", EAtlasItemState::Lock, {true, true, true, true, false, false}},
      {"bought", EAtlasItemState::Unlock, {true, false, false, true, true, true}},
      {"opened", EAtlasItemState::Unlock, {true, false, false, true, true, false}},
      {"fresh", EAtlasItemState::Download, {false, true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // CellOf scrolls until the cell is shown, because a cell outside the view has no object to
    // look at.
    AtlasItem* cell = CellOf(c.id);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CurItemState(), c.state);
    EXPECT_TRUE(LookOf(*cell) == c.look);
  }
  // A tap on the arriving one does nothing.
  CellOf("fresh")->OpenAtlasItem();
  // The call above goes to the cell itself and not through its button, so the cell has to refuse
  // on its own. Five frames give a wrongly opened screen the chance to appear.
  FramesUntil([] { return false; }, 5);
  EXPECT_FALSE(views->IsViewShow<PurchaseAtlasView>());
  EXPECT_FALSE(views->IsViewShow<AtlasView>());
}

// Follows the mark through its whole life: present after the purchase, gone with the first tap and
// still gone when the list is shown again.
TEST_F(AtlasListTest, ABoughtCollectionIsNewUntilOpenedOnceAndOpensItsGridWithItsName) {
  SetList(ListOf({"garden"}, 6), 6);
  AtlasLocalData::Instance().UnlockAtlasItem("garden");
  ASSERT_NE(OpenList(), nullptr);
  AtlasItem* cell = Cell(1);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->newImage->ActiveSelf());

  cell->enterBtn->onClick.Invoke();
  // No frame has run since the tap, so the mark and the record must change within the click
  // itself.
  EXPECT_FALSE(cell->newImage->ActiveSelf());
  EXPECT_TRUE(Record("garden").isEnter);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<AtlasView>(); }));
  AtlasView* grid = views->GetView<AtlasView>();
  EXPECT_EQ(grid->AtlasID(), "garden");
  EXPECT_EQ(grid->_titleText->text, "Collection garden");
  EXPECT_EQ(grid->_atlasLevelList->atlasLevelCount, 6);

  // Shown again, the cell stays without the mark.
  views->TryCloseView<AtlasView>();
  // Showing the list again makes it fill its cells from the records, so the mark stays away only
  // if isEnter was kept.
  views->ShowView<AtlasSystemView>();
  FramesUntil([] { return false; }, 5);
  ASSERT_NE(Cell(1), nullptr);
  EXPECT_FALSE(Cell(1)->newImage->ActiveSelf());
}

// Two taps that leave the list by different ways, the purchase first and then the special levels.
TEST_F(AtlasListTest, ALockedCollectionOffersItsPurchaseAndTheFreeCellOpensTheSpecialLevels) {
  SetList(ListOf({"garden"}));
  ASSERT_NE(OpenList(), nullptr);
  ASSERT_NE(Cell(1), nullptr);
  Cell(1)->enterBtn->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<PurchaseAtlasView>(); }));
  // The purchase screen must point at the very cell that was tapped, not merely at one with the
  // same collection.
  EXPECT_EQ(views->GetView<PurchaseAtlasView>()->CurAssetItem(), Cell(1));
  views->TryCloseView<PurchaseAtlasView>();

  AtlasItem* free = Cell(0);
  ASSERT_NE(free, nullptr);
  free->enterBtn->onClick.Invoke();
  EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<SpecialView>(); }));
}

// The free cell shifts everything by one: collection i is cell i + 1 and its middle lies at i +
// 1.5. Taking off half the visible cells gives the top edge, and count + 1 - v is the length that
// can scroll. For index 1 of 9 with 2.5 visible that is 1.25 / 7.5. Index 3 of 4 gives 3.5 / 3,
// above 1, so the result is not clamped at the end.
TEST(AtlasListFormulas, CentringACollection) {
  struct Case {
    int index, count;
    float visible, position;
  };
  // (index + 1.5 - v / 2) / (count + 1 - v)
  for (const Case c : {Case{0, 4, 2.0f, 0.5f / 3}, Case{3, 4, 2.0f, 3.5f / 3}, Case{1, 9, 2.5f, 1.25f / 7.5f}})
    EXPECT_FLOAT_EQ(AtlasList::CentredPosition(c.index, c.count, c.visible), c.position) << c.index << "/" << c.count;
  // Here 1 + 1 - 2 leaves nothing to scroll and the division would be by zero, so the function has
  // to answer 0 by itself.
  EXPECT_EQ(AtlasList::CentredPosition(0, 1, 2.0f), 0.0f) << "a list shorter than the screen stays at its top";
}

}  // namespace
}  // namespace game
