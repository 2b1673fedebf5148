// [EventTipView] the event's help sheet: "help_imp" once per showing and its seven elements
// appearing one after another, 0.325 s each, on the frame clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/collections/views/EventTipView.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

using NewEvent::EventTipView;

class EventTipViewTest : public testing::EventScreenTest {
 protected:
  // How many of the seven elements have fully appeared, in their order.
  static int Shown(EventTipView* tip) {
    const std::vector<engine::Component*> order = {tip->textTitle.Get(), tip->image1.Get(), tip->arrow1.Get(),
                                                   tip->image2.Get(),    tip->arrow2.Get(), tip->image3.Get(),
                                                   tip->textBottom.Get()};
    int n = 0;
    for (engine::Component* element : order) {
      if (!element || engine::RectTransform::Of(element->GetGameObject())->localScale.x < 0.999f) break;
      ++n;
    }
    return n;
  }
  int HelpImps() const {
    int n = 0;
    for (const auto& report : Analytics::EventReports()) n += report.name == "help_imp";
    return n;
  }
};

TEST_F(EventTipViewTest, SevenElementsAppearOneAfterAnotherOverAboutTwoPointThreeSeconds) {
  views->ShowView<EventTipView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<EventTipView>(); }, 1));
  EventTipView* tip = views->GetView<EventTipView>();
  EXPECT_EQ(HelpImps(), 1);
  EXPECT_EQ(Shown(tip), 0);
  EXPECT_EQ(tip->text1->color.a, 0);
  // About 0.33 s a step at 60 frames a second: all seven after about 2.3 s.
  struct Sample {
    int frames;
    int shown;
  };
  int frame = 0;
  for (const Sample& s : {Sample{10, 0}, Sample{30, 1}, Sample{70, 3}, Sample{110, 5}, Sample{130, 6},
                          Sample{150, 7}}) {
    for (; frame < s.frames; ++frame) Step(1.0f / 60);
    EXPECT_EQ(Shown(tip), s.shown) << s.frames << " frames";
  }
  EXPECT_EQ(tip->text3->color, engine::Color::White());
  EXPECT_EQ(HelpImps(), 1);
}

TEST_F(EventTipViewTest, ClosingStopsTheRevealAndEachShowingCountsOnce) {
  views->ShowView<EventTipView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<EventTipView>(); }, 1));
  Seconds(0.5f);
  views->GetView<EventTipView>()->button->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<EventTipView>(); }));
  views->ShowView<EventTipView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<EventTipView>(); }));
  EXPECT_EQ(HelpImps(), 2);
  EXPECT_EQ(Shown(views->GetView<EventTipView>()), 0) << "a new sheet starts from the first step";
}

}  // namespace
}  // namespace game
