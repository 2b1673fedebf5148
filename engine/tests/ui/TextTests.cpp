/*
 * Checks how a text label works out its size and font size. Without an installed measurer it uses
 * a per-character estimate that scales with the font size; with one, it passes on a request and
 * caches the answer. Best fit uses the same sizes to choose the largest font that fits the
 * rectangle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetText = WidgetTest;

TEST_F(WidgetText, EstimatesSizesAndPicksTheBestFit) {
  auto* rect = Rect("label", {70, 100});
  auto* text = rect->GetGameObject()->AddComponent<Text>();
  text->text = "hello world";
  text->fontSize = 20;  // 11 px per character, 24 px per line
  EXPECT_NEAR(text->PreferredWidth(), 121, 1e-3f);
  EXPECT_NEAR(text->PreferredHeight(), 48, 1e-3f);  // wraps into "hello" / "world"
  text->lineSpacing = 1.5f;
  // Spacing widens only the step between lines: 24 for the first plus 24 x 1.5 for the second
  // makes 60.
  EXPECT_NEAR(text->PreferredHeight(), 60, 1e-3f);
  text->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  EXPECT_NEAR(text->PreferredHeight(), 24, 1e-3f);
  text->text = "<b>ab</b><color=#ff0000>c</color>";
  // Tags take no width while rich text is on, so three characters of 11 remain. With it off, the
  // markup is measured as plain characters.
  EXPECT_NEAR(text->PreferredWidth(), 33, 1e-3f);
  text->supportRichText = false;
  EXPECT_GT(text->PreferredWidth(), 33 * 5);

  rect->sizeDelta = {100, 30};
  text->supportRichText = true;
  text->lineSpacing = 1;
  text->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
  text->text = "abcdefghij";
  EXPECT_EQ(text->DrawnFontSize(), 20);  // without best fit the set size
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 10;
  text->resizeTextMaxSize = 40;
  // At size 18 ten characters take 99 px; at 19 they would take 104.5.
  EXPECT_EQ(text->DrawnFontSize(), 18);  // 19 no longer fits ten characters on one 100 px line
  rect->sizeDelta = {10, 5};
  EXPECT_EQ(text->DrawnFontSize(), 10);  // nothing fits: the minimum
}

TEST_F(WidgetText, UsesTheInstalledMeasurer) {
  struct FixedMeasurer : TextMeasurer {
    // The recording fields are mutable because Measure is const.
    mutable std::vector<TextMeasureRequest> requests;
    mutable std::vector<std::string> texts;
    Vector2 Measure(const TextMeasureRequest& r) const override {
      requests.push_back(r);
      texts.emplace_back(r.text);
      return {7, 9};
    }
  };
  auto* text = Rect("label", {50, 40})->GetGameObject()->AddComponent<Text>();
  text->text = "words";
  // This read also fills the cache, so the next one shows that installing a measurer discards it.
  float estimated = text->PreferredHeight();
  auto measurer = std::make_shared<FixedMeasurer>();
  TextMeasurer::Install(measurer);
  EXPECT_FLOAT_EQ(text->PreferredHeight(), 9);  // a new measurer makes cached sizes stale
  EXPECT_FLOAT_EQ(text->PreferredHeight(), 9);
  ASSERT_EQ(measurer->requests.size(), 1u);     // the second ask came from the cache
  EXPECT_EQ(measurer->texts[0], "words");
  EXPECT_EQ(measurer->requests[0].font, "NotoSans");
  EXPECT_TRUE(measurer->requests[0].wrap);
  EXPECT_FLOAT_EQ(measurer->requests[0].width, 50);
  TextMeasurer::Install(nullptr);
  EXPECT_FLOAT_EQ(text->PreferredHeight(), estimated);
}
