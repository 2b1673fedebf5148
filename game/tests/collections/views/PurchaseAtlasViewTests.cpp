// [Collections] the purchase dialog over its real layout: its cover, price and sentence, paying
// with just enough coins (bought, first in the list, centred on) and with one coin too few.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/collections/views/PurchaseAtlasView.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewWidgets.h"
#include "game/progression/views/TipView.h"
#include "game/tests/collections/views/CollectionScreensFixture.h"

namespace game {
namespace {

class PurchaseAtlasViewTest : public testing::CollectionScreensTest {
 protected:
  // The dialog of the list's collection `id`, opened from its cell.
  PurchaseAtlasView* Offer(const std::string& id) {
    // Returns null when the list has no such cell or the dialog never shows, so callers assert on
    // the result before using it.
    AtlasItem* cell = CellOf(id);
    if (!cell) return nullptr;
    cell->OpenAtlasItem();
    if (!FramesUntil([&] { return views->IsViewShow<PurchaseAtlasView>(); })) return nullptr;
    // A condition that is never true simply lets 30 frames pass. The wait matters, because a
    // payment made during the opening animation leaves the dialog up, as the last test shows.
    FramesUntil([] { return false; }, 30);  // its opening animation
    return views->GetView<PurchaseAtlasView>();
  }
  std::string TipShown() {
    // Without a tip the result is an empty string, so the caller's comparison fails instead of
    // reading a view that is not there.
    if (!FramesUntil([&] { return views->IsViewShow<TipView>(); }, 30)) return {};
    return ViewWidgets::FindText(views->GetView<TipView>(), "Panel/Title")->text;
  }
};

TEST_F(PurchaseAtlasViewTest, TheDialogShowsTheCoverThePriceAndTheCountInColour) {
  AtlasConfig list = ListOf({"a", "b"});
  // Entry 1 is collection "b". Its count and price differ, so a dialog that mixed them up would
  // fail.
  list.datas[1].levelCount = 12;
  list.datas[1].price_coin = 45;
  SetList(list);
  ASSERT_NE(OpenList(), nullptr);
  PurchaseAtlasView* dialog = Offer("b");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->coinText->text, "45");
  // Only the coloured count is searched for, since the words around it depend on the translation.
  EXPECT_NE(dialog->tipText->text.find("<color=#FFDE00>12</color>"), std::string::npos) << dialog->tipText->text;
  EXPECT_NE(dialog->atlasImage->texture, nullptr);
  const auto* shown = Last("buy_confirm_imp");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*shown, "item_id"), "b");

  // Every "{0}" of the translation takes the count.
  EXPECT_EQ(PurchaseAtlasView::Sentence("{0} of {0}", 7), "<color=#FFDE00>7</color> of <color=#FFDE00>7</color>");
}

TEST_F(PurchaseAtlasViewTest, JustEnoughCoinsBuyTheCollectionWhichComesFirstAndIsCentred) {
  SetList(ListOf({"a", "b", "c", "d"}));
  // The collections cost 10, as the price reported below confirms, so this is the lowest balance
  // that can pay.
  SetCoins(10);
  ASSERT_NE(OpenList(), nullptr);
  PurchaseAtlasView* dialog = Offer("d");
  ASSERT_NE(dialog, nullptr);
  dialog->payBtn->onClick.Invoke();

  // Coins, record and list order are read without running a frame: the purchase is complete when
  // the click returns, and only the dialog's closing takes time.
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 0);
  EXPECT_TRUE(Record("d").isUnlocked);
  // The bought collection moves to the front and the others keep their order among themselves.
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"d", "a", "b", "c"}));
  EXPECT_EQ(TipShown(), ILTranslate::Translate(ILConsts::PurchaseSuccessful));
  const auto* bought = Last("collection_buy");
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*bought, "item_id"), "d");
  EXPECT_EQ(Analytics::ParameterOf(*bought, "price"), "10");
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<PurchaseAtlasView>(); }));
  FramesUntil([] { return false; }, 2);
  // The first collection's cell shows it bought, the list centred on it.
  engine::ListView& list = CellList();
  // The number of cells that fit in the viewport, each taking 756 plus the spacing.
  const float visible = list.ViewportLength() / (list.spacing + 756);
  // The exact centring position of an end cell can lie beyond the scroll range, so it is clamped
  // to what the list can reach.
  const float expected = std::clamp(AtlasList::CentredPosition(0, 4, visible), 0.0f, 1.0f);
  EXPECT_NEAR(list.NormalizedScrollPosition(), expected, 1e-3f);
  // The collection at index 0 sits in Cell(1), one place further on in the list view.
  ASSERT_NE(Cell(1), nullptr);
  EXPECT_EQ(Cell(1)->CurAtlasItemConfig().id, "d");
  EXPECT_EQ(Cell(1)->CurItemState(), EAtlasItemState::Unlock);
}

TEST_F(PurchaseAtlasViewTest, OneCoinTooFewClosesWithTheTipAndChangesNothing) {
  SetList(ListOf({"a", "b"}));
  // One below the price of 10, the other side of the limit from the test above.
  SetCoins(9);
  ASSERT_NE(OpenList(), nullptr);
  PurchaseAtlasView* dialog = Offer("b");
  ASSERT_NE(dialog, nullptr);
  dialog->payBtn->onClick.Invoke();

  EXPECT_EQ(TipShown(), ILTranslate::Translate(ILConsts::NotEnoughCoins));
  // The dialog closes although nothing was bought; the tip alone tells the player why.
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<PurchaseAtlasView>(); }));
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 9);
  EXPECT_FALSE(Record("b").isUnlocked);
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Last("collection_buy"), nullptr);
}

TEST_F(PurchaseAtlasViewTest, ASecondTapWhileTheDialogStillOpensPaysNothingMore) {
  SetList(ListOf({"a"}));
  // 25 coins would pay twice at 10 each, so a second charge would leave 5 instead of being stopped
  // by the balance.
  SetCoins(25);
  ASSERT_NE(OpenList(), nullptr);
  AtlasItem* cell = CellOf("a");
  ASSERT_NE(cell, nullptr);
  cell->OpenAtlasItem();
  // Offer() is not used here because it waits out the opening animation, the very time in which
  // the second tap must land.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<PurchaseAtlasView>(); }));
  PurchaseAtlasView* dialog = views->GetView<PurchaseAtlasView>();
  dialog->payBtn->onClick.Invoke();  // during its opening animation: it stays up
  dialog->payBtn->onClick.Invoke();
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 15);
  int bought = 0;
  // Adds one for each event whose name matches, so a purchase reported twice gives 2.
  for (const auto& name : Analytics::Events()) bought += name == "collection_buy";
  EXPECT_EQ(bought, 1);
  // Once open, a tap only closes it.
  FramesUntil([] { return false; }, 30);
  dialog->payBtn->onClick.Invoke();
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<PurchaseAtlasView>(); }, 60));
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 15);
}

}  // namespace
}  // namespace game
