#include <gtest/gtest.h>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskUtility.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetMask = WidgetTest;

TEST_F(WidgetMask, ClipRectIsTheIntersectionOfTheMasksAbove) {
  auto* outer = Rect("outer", {400, 400});
  outer->GetGameObject()->AddComponent<RectMask2D>()->padding = {10, 20, 30, 40};
  auto* inner = Rect("inner", {200, 200}, outer->GetGameObject(), {150, 0});
  inner->GetGameObject()->AddComponent<Image>();
  auto* mask = inner->GetGameObject()->AddComponent<Mask>();
  auto* item = Rect("item", {50, 50}, inner->GetGameObject());

  // Outer area: screen x 350..710, y 780..1120; inner: x 590..790, y 860..1060.
  auto clip = MaskUtility::ClipRectOf(item->GetGameObject());
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(*clip, (engine::Rect::MinMax(590, 860, 710, 1060)));
  auto innerClip = MaskUtility::ClipRectOf(inner->GetGameObject());  // its own mask does not clip it
  ASSERT_TRUE(innerClip.has_value());
  EXPECT_EQ(*innerClip, (engine::Rect::MinMax(350, 780, 710, 1120)));
  EXPECT_FALSE(MaskUtility::ClipRectOf(outer->GetGameObject()).has_value());

  // Pointer hits below the masks count only inside them.
  EXPECT_TRUE(MaskUtility::PassesMasks(item->GetGameObject(), {650, 960}));
  EXPECT_FALSE(MaskUtility::PassesMasks(item->GetGameObject(), {750, 960}));  // outside the outer area
  EXPECT_FALSE(mask->IsRaycastLocationValid({560, 960}));
  EXPECT_TRUE(mask->IsRaycastLocationValid({650, 960}));

  // A mask switched off, or without a graphic to give it a shape, clips nothing.
  mask->SetEnabled(false);
  EXPECT_EQ(*MaskUtility::ClipRectOf(item->GetGameObject()), (engine::Rect::MinMax(350, 780, 710, 1120)));
  EXPECT_TRUE(mask->IsRaycastLocationValid({560, 960}));
  auto* bare = Rect("bare", {10, 10}, item->GetGameObject())->GetGameObject()->AddComponent<Mask>();
  EXPECT_FALSE(bare->MaskEnabled());
}
