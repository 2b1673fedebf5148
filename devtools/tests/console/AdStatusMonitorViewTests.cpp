// [AdStatusMonitorView] the floating monitor's touch behaviour on the frame clock: a tap runs the
// tap action and keeps the panel opaque for 5 s after the last touch, a drag moves it and is no tap.
#include "devtools/console/view/AdStatusMonitorView.h"

#include <gtest/gtest.h>

#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/tests/console/ConsoleTest.h"
#include "engine/ui/RectTransform.h"

namespace mavo::varozu::debugger {
namespace {

using testing::ConsoleTest;

class AdStatusMonitorViewTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    DebuggerViewRoot* root = DebuggerViewRoot::Instance();
    ASSERT_TRUE(root);
    monitor = root->AdStatusMonitor();
    monitor->OnClickHandler = [this] { ++taps; };
  }
  AdStatusMonitorView* monitor = nullptr;
  engine::PointerEventData pointer;
  int taps = 0;
};

TEST_F(AdStatusMonitorViewTest, ATouchKeepsThePanelOpaqueForFiveSecondsAfterTheLastOne) {
  EXPECT_FLOAT_EQ(monitor->Alpha(), 0.72f);
  monitor->OnPointerClick(pointer);
  EXPECT_EQ(taps, 1);
  EXPECT_FLOAT_EQ(monitor->Alpha(), 1);
  Frames(6, 0.5f);  // 3 s: a second tap starts the 5 s again
  monitor->OnPointerClick(pointer);
  Frames(9, 0.5f);
  EXPECT_FLOAT_EQ(monitor->Alpha(), 1) << "4.5 s after the last touch";
  Frames(2, 0.5f);
  EXPECT_FLOAT_EQ(monitor->Alpha(), 0.72f);
}

TEST_F(AdStatusMonitorViewTest, ADragMovesThePanelAndIsNoTap) {
  engine::RectTransform* rect = monitor->RectTransform();
  const engine::Vector2 start = rect->anchoredPosition;
  monitor->OnBeginDrag(pointer);
  EXPECT_FLOAT_EQ(monitor->Alpha(), 1);
  pointer.delta = {30, -12};
  monitor->OnDrag(pointer);
  monitor->OnDrag(pointer);
  monitor->OnPointerClick(pointer);  // a click while dragging
  EXPECT_EQ(taps, 0);
  monitor->OnEndDrag(pointer);
  EXPECT_FALSE(monitor->IsDragging());
  // The screen is the design size here: a pixel is a canvas unit.
  EXPECT_NEAR(rect->anchoredPosition.x - start.x, 60, 0.01);
  EXPECT_NEAR(rect->anchoredPosition.y - start.y, -24, 0.01);
  Frames(11, 0.5f);
  EXPECT_FLOAT_EQ(monitor->Alpha(), 0.72f) << "the end of a drag is a touch too";
}

}  // namespace
}  // namespace mavo::varozu::debugger
