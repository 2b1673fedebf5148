// [Postcard] a postcard page: slot numbers over the whole event, the grid's cells, the lock rule
// with its "n/?" progress, and the fade as a postcard leaves to the left.
#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

using testing::EventScreenTest;

TEST(PostcardFade, APostcardFadesOnlyOnceItsPointIsLeftOfTheScreensCentre) {
  struct Case {
    float x;
    std::optional<float> alpha;
  };
  // A 1080-wide screen: w = 10.
  for (const Case& c : {Case{5.8f, std::nullopt}, Case{5.2f, 1.0f}, Case{0.0f, 1.0f}, Case{-0.6f, 0.7f},
                        Case{-1.6f, 0.2f}, Case{-3.0f, 0.0f}}) {
    std::optional<float> alpha = Postcard::FadeAlpha(c.x, 10);
    ASSERT_EQ(alpha.has_value(), c.alpha.has_value()) << c.x;
    if (alpha) EXPECT_NEAR(*alpha, *c.alpha, 1e-5f) << c.x;
  }
  EXPECT_NEAR(Postcard::CellSize(3), 314.6667f, 1e-3f);
}

class PostcardTest : public EventScreenTest {};

TEST_F(PostcardTest, SlotsAreNumberedAcrossTheThreePostcardsInCardAndSlotOrder) {
  StartEvent(WritePictures(4), Postcards({6, 9, 9}));
  ASSERT_NE(OpenEventView(), nullptr);
  int expected = 1;
  for (int card = 0; card < 3; ++card) {
    Postcard* postcard = Card(card);
    ASSERT_NE(postcard, nullptr);
    EXPECT_EQ(postcard->CardLevelCount(), card == 0 ? 6 : 9);
    for (const auto& slot : postcard->allPostcardLevelItems) EXPECT_EQ(slot->levelNumber, expected++);
    EXPECT_FLOAT_EQ(postcard->gridLayoutGroup->cellSize.x, Postcard::CellSize(3));
    EXPECT_EQ(postcard->gridLayoutGroup->constraintCount, 3);
  }
  EXPECT_EQ(expected, 25);
  EXPECT_EQ(Slot(1, 3)->coordinate, "21");
  EXPECT_EQ(Slot(1, 8)->coordinate, "40");
  // Two rows make a 3:2 postcard, three a square one, 960 wide.
  EXPECT_NEAR(Card(0)->card->sizeDelta.y, 651.33f, 0.01f);
  EXPECT_NEAR(Card(1)->card->sizeDelta.y, 960, 0.01f);
}

TEST_F(PostcardTest, ALockedPostcardShowsItsCoverReadsAQuestionMarkAndSelectsNoSlot) {
  StartEvent(WritePictures(4));
  ASSERT_NE(OpenEventView(), nullptr);
  EventGameData::Instance().SetPass(kEvent, 1, 9, 2, true);  // a slot won on a later card does not unlock it
  for (int card = 0; card < 3; ++card) Card(card)->Show();
  EXPECT_FALSE(Card(0)->ThisPageIsLock());
  EXPECT_EQ(Card(0)->progressText->text, "0/6");
  EXPECT_FALSE(Card(0)->mask->ActiveSelf());
  for (int card : {1, 2}) {
    EXPECT_TRUE(Card(card)->ThisPageIsLock());
    EXPECT_TRUE(Card(card)->mask->ActiveSelf());
    EXPECT_FALSE(Card(card)->bg->GetGameObject()->ActiveSelf());
  }
  EXPECT_EQ(Card(1)->progressText->text, "1/?");
  EXPECT_EQ(Card(2)->progressText->text, "0/?");

  NewEvent::EventView::selectLevelItem = {};
  Screen()->moveScrollRectScript->SetPageAnim(1, false);
  EXPECT_EQ(Screen()->CurrentPage(), Card(1));
  EXPECT_EQ(NewEvent::EventView::selectLevelItem.Get(), nullptr);
  EXPECT_FALSE(Screen()->playButton->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(Screen()->activeButton->GetGameObject()->ActiveSelf()) << "the jump to the current postcard";

  // Completing card 1 unlocks card 2 only.
  WinAllBut(0, -1);
  EXPECT_FALSE(Card(1)->ThisPageIsLock());
  EXPECT_TRUE(Card(2)->ThisPageIsLock());
}

}  // namespace
}  // namespace game
