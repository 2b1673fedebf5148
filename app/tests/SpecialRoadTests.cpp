// The special levels' road of the real game, driven by taps: the home screen's collections
// entry, then the collections screen's special levels entry, opens the special list with the
// sample content's thumbnails and the first start's states.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/views/SpecialLevelItem.h"
#include "game/catalogue/views/SpecialLevelRow.h"
#include "game/catalogue/views/SpecialList.h"
#include "game/catalogue/views/SpecialTipView.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/MainView.h"

#include "game/tests/GameRunFixture.h"
#include "app/tests/CollectionsScreen.h"

using namespace engine;

namespace {

// Walks from the home screen through the collections to the special list, then checks the list's
// rows, thumbnails and level states, and finally opens and closes the help panel. The fixture only
// sets the content root; the test itself calls StartReturning afterwards. Each screen change is
// awaited with Until before the next tap, and the fixed waits of 30 frames let opening animations
// settle so that the tapped rectangles are in their final place.
class SpecialRoadTest : public game::testing::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    game::FirebaseConst::SetCDNRoot(std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR);
  }
  void TapOn(GameObject* object) {
    ASSERT_NE(object, nullptr);
    // Corners 0 and 2 are diagonal opposites, so their average is the centre: x values of 100 and
    // 300 give a tap at 200.
    auto corners = RectTransform::Of(object)->GetWorldCorners();
    InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  }
};

TEST_F(SpecialRoadTest, TheHomeScreenLeadsThroughTheCollectionsToTheSpecialList) {
  StartReturning();

  TapOn(Views()->GetView<game::MainView>()->GetGameObject()->Find("SafeArea/BottomBar/Entries/AtlasSystem/SpecialButton"));
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::AtlasSystemView>(); }, 60), 0);
  Until([] { return false; }, 30);  // its opening animation
  engine::Button* freeCell = nullptr;
  // The cell may take far longer to become usable than a screen takes to open, hence 600 frames.
  // The assignment inside the condition keeps the button for the tap.
  ASSERT_GE(Until([&] { return (freeCell = game::testing::UsableCellButton(Views()->GetView<game::AtlasSystemView>(), 0)); }, 600), 0);
  TapOn(freeCell->GetGameObject());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SpecialView>(); }, 60), 0);

  game::SpecialView* special = Views()->GetView<game::SpecialView>();
  ASSERT_TRUE(special->_specialList && special->_specialList->_levelScroller);
  ListView& list = *special->_specialList->_levelScroller;
  EXPECT_EQ(list.ItemCount(), 5) << "10 sample special levels in rows of two";
  // Maps a level index to its row and slot: level 3 is row 3 / 2 = 1, slot 3 % 2 = 1. The result
  // is null while the list is not showing that row, so callers check it or wait first.
  auto item = [&](int level) -> game::SpecialLevelItem* {
    ListViewItem* row = list.GetShownItemByItemIndex(level / 2);
    if (!row) return nullptr;
    return row->GetGameObject()->GetComponent<game::SpecialLevelRow>()->RowItems[static_cast<std::size_t>(level % 2)].Get();
  };
  // The thumbnails come through the download queue from the content root.
  ASSERT_GE(Until([&] {
              // Both items are fetched again on every pass, as their row may appear later than the
              // view, and a texture is set only once its download is through.
              game::SpecialLevelItem* first = item(0);
              game::SpecialLevelItem* second = item(1);
              return first && second && first->thumbnail->texture && second->thumbnail->texture;
            }, 600),
            0);
  // The wait above has just proved both items non-null, so they are used here without a check. On
  // a first start only the first of these two is being unlocked; the second stays locked.
  EXPECT_EQ(item(0)->CurItemState(), game::ELevelItemState::Unlocking);
  EXPECT_EQ(item(1)->CurItemState(), game::ELevelItemState::Lock);
  EXPECT_EQ(item(0)->indexText->text, "1");

  // The help panel reveals its three steps and the bottom line, and its button closes it.
  Until([] { return false; }, 30);  // the list's opening animation
  TapOn(special->_specialTipBtn->GetGameObject());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SpecialTipView>(); }, 30), 0);
  game::SpecialTipView* tip = Views()->GetView<game::SpecialTipView>();
  // The parts grow to full size, so the scale is compared with a small tolerance rather than with
  // exactly 1.
  auto shownWhole = [](engine::Component* part) { return RectTransform::Of(part->GetGameObject())->localScale.x > 0.99f; };
  // Only the bottom line is waited for. The three steps are then checked at once, so they must
  // already be opaque when it reaches full size.
  ASSERT_GE(Until([&] { return shownWhole(tip->textBottom.Get()); }, 240), 0);
  for (const auto& text : {tip->text1, tip->text2, tip->text3}) {
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->text.empty());
    EXPECT_GT(text->color.a, 0.99f);
  }
  // Screenshots are optional: with SPOTDIFF_SHOTS unset nothing is drawn or saved here, and the
  // checks are the same either way.
  if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
    // Draws the current state first, so that the saved picture shows the panel as it was just
    // checked.
    scene->DrawFrame();
    renderer->SaveScreenshot(std::string(folder) + "/special-tip.png");
  }
  TapOn(tip->button->GetGameObject());
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::SpecialTipView>(); }, 60), 0);
}

}  // namespace
