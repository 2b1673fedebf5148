// [EventLoadingView] waits for the running event's bundle with a check each second and opens the
// event screen at the first check that finds it ready; without it, it waits as long as it is shown.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/collections/views/EventLoadingView.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

using NewEvent::EventLoadingView;

class EventLoadingViewTest : public testing::EventScreenTest {};

TEST_F(EventLoadingViewTest, ABundleReadyAfterTwoAndAHalfSecondsOpensTheEventScreenAtTheThirdCheck) {
  StartEvent(WritePictures(4), Postcards(), kEvent, /*load=*/false);
  views->ShowView<EventLoadingView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<EventLoadingView>(); }, 1));
  const double opened = engine.Time().time;
  auto advance = [&](double until) {
    while (engine.Time().time - opened < until - 1e-6) Step(1.0f / 60);
  };
  advance(2.5);
  LoadEvent();  // a few frames of its own
  EXPECT_FALSE(views->IsViewShow<NewEvent::EventView>());
  advance(2.95);
  EXPECT_FALSE(views->IsViewShow<NewEvent::EventView>()) << "not before the next check";
  advance(3.2);
  EXPECT_TRUE(views->IsViewShow<NewEvent::EventView>());
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<EventLoadingView>(); }, 30)) << "it closes itself";
}

TEST_F(EventLoadingViewTest, WithoutTheBundleItWaitsWithoutEndUntilClosed) {
  StartEvent(WritePictures(4), Postcards(), kEvent, /*load=*/false);
  views->ShowView<EventLoadingView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<EventLoadingView>(); }, 1));
  Seconds(120);
  EXPECT_TRUE(views->IsViewShow<EventLoadingView>());
  EXPECT_FALSE(views->IsViewShow<NewEvent::EventView>());
  views->GetView<EventLoadingView>()->closeButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<EventLoadingView>(); }));
  LoadEvent();
  Seconds(2);
  EXPECT_FALSE(views->IsViewShow<NewEvent::EventView>()) << "a closed loading screen checks no more";
}

}  // namespace
}  // namespace game
