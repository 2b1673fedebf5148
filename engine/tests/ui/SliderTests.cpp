/*
 * Checks a slider's value rules and its visible parts. Each requested value is limited to the
 * range, rounded if whole numbers are wanted, and reported only if the result differs. Pointer
 * positions are turned into values along the slider's width, and the value then moves the anchors
 * of the fill and handle or sets a filled image's amount.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetSlider = WidgetTest;

TEST_F(WidgetSlider, ClampsRoundsAndReportsChangesOnce) {
  auto* slider = Rect("slider", {200, 20})->GetGameObject()->AddComponent<Slider>();
  const struct {
    float min, max;
    bool whole;
    float set, expected;
  } cases[] = {
      {0, 1, false, 0.4f, 0.4f}, {0, 1, false, 2, 1},     {0, 1, false, -3, 0},
      {0, 10, true, 3.4f, 3},    {0, 10, true, 3.6f, 4},  {-5, 5, true, -7, -5},
      {0, 5, false, std::nanf(""), 0},
  };
  for (const auto& c : cases) {
    // Resetting without notification gives each case the same starting value, so nothing carries
    // over from the previous range.
    slider->SetValueWithoutNotify(0);
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetWholeNumbers(c.whole);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValueWithoutNotify(0);
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  slider->SetValue(2.2f);
  slider->SetValue(1.9f);  // rounds to the same value: no change
  slider->SetValue(8);
  slider->SetValueWithoutNotify(5);
  // Setting 2.2 reports the rounded 2, and 8 is reported as is; the silent 5 changes the value
  // without an entry.
  EXPECT_EQ(changes, (std::vector<float>{2, 8}));
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
}

TEST_F(WidgetSlider, PlacesFillAndHandleAndFollowsDrags) {
  auto* object = Rect("slider", {200, 20})->GetGameObject();
  auto* slider = object->AddComponent<Slider>();
  auto* fillArea = Rect("fill area", {0, 0}, object);
  // The areas are stretched over the slider, so the anchors of the fill and handle are fractions
  // of its full width.
  fillArea->Stretch();
  auto* fill = Rect("fill", {0, 0}, fillArea->GetGameObject());
  auto* handleArea = Rect("handle area", {0, 0}, object);
  handleArea->Stretch();
  auto* handle = Rect("handle", {20, 20}, handleArea->GetGameObject());
  slider->fillRect = Ref<RectTransform>(fill);
  slider->handleRect = Ref<RectTransform>(handle);
  slider->SetValue(0.25f);
  EXPECT_EQ(fill->anchorMax, (Vector2{0.25f, 1}));
  EXPECT_EQ(handle->anchorMin, (Vector2{0.25f, 0}));
  EXPECT_EQ(handle->anchorMax, (Vector2{0.25f, 1}));

  // The slider spans screen x 440..640: a press on the track jumps there, a drag follows.
  auto press = Pointer({590, 960});
  // The press lies 150 pixels into a 200 pixel track, which gives 0.75.
  slider->OnPointerDown(press);
  EXPECT_NEAR(slider->Value(), 0.75f, 1e-4f);
  press.position = {460, 960};
  slider->OnDrag(press);
  EXPECT_NEAR(slider->Value(), 0.1f, 1e-4f);
  // Past the right end at 640 the value stays at the maximum.
  press.position = {900, 960};
  slider->OnDrag(press);
  EXPECT_FLOAT_EQ(slider->Value(), 1);

  // Reversed, a point 20 pixels from the left is 1 - 0.1 = 0.9, and the fill now grows from the
  // right, starting at 0.1.
  slider->direction = Slider::Direction::RightToLeft;
  press.position = {460, 960};
  slider->OnDrag(press);
  EXPECT_NEAR(slider->Value(), 0.9f, 1e-4f);
  EXPECT_NEAR(fill->anchorMin.x, 0.1f, 1e-4f);

  // A filled image as fill shows the value as its amount and keeps its anchors.
  auto* fillImage = fill->GetGameObject()->AddComponent<Image>();
  fillImage->type = Image::Type::Filled;
  slider->direction = Slider::Direction::LeftToRight;
  slider->SetValue(0.4f);
  EXPECT_FLOAT_EQ(fillImage->FillAmount(), 0.4f);
  EXPECT_EQ(fill->anchorMax, (Vector2{1, 1}));

  slider->SetInteractable(false);
  // This is the left end, which would set 0 if the slider still took input.
  press.position = {440, 960};
  slider->OnPointerDown(press);
  EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
}
