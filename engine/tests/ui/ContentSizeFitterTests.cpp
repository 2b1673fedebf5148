/*
 * Checks that a ContentSizeFitter resizes its own rectangle on the axes given a fit mode, first
 * over a vertical group's children and then over a Text on the same object.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetLayout = WidgetTest;

TEST_F(WidgetLayout, ContentSizeFitterFollowsTheContent) {
  auto* list = Rect("list", {300, 10});
  auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {0, 0, 10, 10};
  group->spacing = 4;
  auto* fitter = list->GetGameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // Padding 10 + 10, three rows of 40 and two gaps of 4 give 148, replacing the starting height of
  // 10.
  for (int i = 0; i < 3; ++i) Rect("row", {10, 10}, list->GetGameObject())->GetGameObject()->AddComponent<LayoutElement>()->preferredHeight = 40;
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(list->Size().y, 10 + 3 * 40 + 2 * 4 + 10);
  EXPECT_FLOAT_EQ(list->Size().x, 300);  // unconstrained

  // A wrapped label grows to its measured height, from the width the group gave it.
  auto* label = Rect("label", {10, 10}, list->GetGameObject());
  // The label has no LayoutElement, so its height comes from the Text: 60 characters break as 27 +
  // 27 + 6, and three lines in 72 units make 24 each.
  auto* text = label->GetGameObject()->AddComponent<Text>();
  text->fontSize = 20;
  text->text = std::string(60, 'x');  // 11 px each: 27 fit a 300 px line, so three lines
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(label->Size().y, 72);
  EXPECT_FLOAT_EQ(list->Size().y, 10 + 3 * 40 + 72 + 3 * 4 + 10);

  auto* badge = Rect("badge", {10, 10});
  auto* badgeFitter = badge->GetGameObject()->AddComponent<ContentSizeFitter>();
  badgeFitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  // Five characters at 11 px give the width of 55, while the minimum height of a Text is expected
  // to be 0.
  badgeFitter->verticalFit = ContentSizeFitter::FitMode::MinSize;
  auto* badgeText = badge->GetGameObject()->AddComponent<Text>();
  badgeText->text = "12345";
  badgeText->fontSize = 20;
  LayoutRebuilder::ForceRebuildLayoutImmediate(badge);
  ExpectNear(badge->Size(), {55, 0});
}
