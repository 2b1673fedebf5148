#pragma once
// Text measurement for layout: the renderer's text engine installs an exact measurer; until
// then an estimate stands in (0.55 × font size per character, 1.2 × font size per line), so
// preferred sizes and best fit work headless and become exact once fonts are loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct TextMeasureRequest {
  std::string_view text;
  std::string_view font;
  int fontSize = 14;
  FontStyle style = FontStyle::Normal;
  float lineSpacing = 1;  // multiple of the line height between baselines
  bool richText = false;  // markup tags take no room
  bool wrap = false;      // break lines to fit `width`
  float width = 0;        // only read when wrapping
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width of the widest line and height of all lines. One line is one line height tall;
  // each further line adds line height × line spacing.
  virtual Vector2 Measure(const TextMeasureRequest& request) const = 0;
  // The size best fit draws the text at in `box`, within minSize..maxSize: here the largest that
  // Measure says fits (or minSize); a measurer that lays text out may prefer sizes that keep each
  // paragraph on one line or each word whole.
  virtual int BestFitSize(const TextMeasureRequest& request, Vector2 box, int minSize, int maxSize) const;

  // The measurer in use (the estimate when none is installed).
  static const TextMeasurer& Current();
  // Null restores the estimate.
  static void Install(std::shared_ptr<TextMeasurer> measurer);
  // Changes whenever a measurer is installed, so cached sizes can tell they are stale.
  static uint64_t Generation();
};

// The stand-in estimate.
class EstimatingTextMeasurer : public TextMeasurer {
 public:
  static constexpr float kAdvancePerSize = 0.55f;
  static constexpr float kLineHeightPerSize = 1.2f;
  Vector2 Measure(const TextMeasureRequest& request) const override;
};

// The text without markup tags (<b>, <i>, <color=...>, <size=...> and their closing tags).
std::string StripRichTextTags(std::string_view text);

}  // namespace engine
