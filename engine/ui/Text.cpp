/*
 * Measures a label for layout and picks the size it is drawn at, handing the text work to the
 * current TextMeasurer. Measure serves both preferred sizes and keeps its last four answers, while
 * DrawnFontSize keeps one best-fit answer of its own. Both caches compare every input plus the
 * measurer's generation, so a changed field or a newly installed measurer misses by itself and
 * nothing has to be invalidated by hand. Const calls write these caches without a lock, so calls
 * on one label must not overlap.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/UiFingerprint.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

Vector2 Text::Measure(int size, float width, bool wrap) const {
  uint64_t generation = TextMeasurer::Generation();
  for (const auto& entry : _cache) {
    // Width counts only when wrapping: unwrapped calls with widths 0 and 300 share one entry.
    if (entry.valid && entry.generation == generation && entry.size == size && entry.wrap == wrap &&
        (!wrap || entry.width == width) && entry.style == fontStyle && entry.lineSpacing == lineSpacing &&
        entry.richText == supportRichText && entry.font == font && entry.text == text)
      return entry.result;
  }
  TextMeasureRequest request;
  request.text = text;
  request.font = font;
  request.fontSize = size;
  request.style = fontStyle;
  request.lineSpacing = lineSpacing;
  request.richText = supportRichText;
  request.wrap = wrap;
  request.width = wrap ? width : 0;
  Vector2 result = TextMeasurer::Current().Measure(request);
  // Slots are overwritten in turn, 0, 1, 2, 3, then 0 again, whether or not the oldest was used
  // lately.
  CacheEntry& slot = _cache[_cacheNext];
  _cacheNext = (_cacheNext + 1) % _cache.size();
  // Filled by position, so the values must follow the member order of CacheEntry; swapping the two
  // neighbouring bools would still compile.
  slot = {generation, text, font, size, fontStyle, lineSpacing, wrap ? width : 0, wrap, supportRichText, true, result};
  return result;
}

void Text::AddLook(UiFingerprint& look) const {
  Graphic::AddLook(look);
  look.Add(text).Add(font).Add(fontSize).Add(fontStyle).Add(alignment).Add(horizontalOverflow).Add(verticalOverflow);
  look.Add(resizeTextForBestFit).Add(resizeTextMinSize).Add(resizeTextMaxSize).Add(lineSpacing).Add(supportRichText);
  look.Add(visualOrder);
}

float Text::PreferredWidth() const { return Measure(fontSize, 0, false).x; }

// Reads the current rectangle, so the width has to be settled before the height is asked for.
float Text::PreferredHeight() const {
  float width = GetRectTransform()->GetRect().width;
  return Measure(fontSize, width, Wraps()).y;
}

int Text::DrawnFontSize() const {
  if (!resizeTextForBestFit) return fontSize;
  const Vector2 box = GetRectTransform()->GetRect().Size();
  const uint64_t generation = TextMeasurer::Generation();
  FitEntry& fit = _fit;
  // fontSize is no part of the key because best fit ignores it: with bounds 28 and 40 the answer
  // is the same whether fontSize is 20 or 60.
  if (fit.valid && fit.generation == generation && fit.box == box && fit.minSize == resizeTextMinSize &&
      fit.maxSize == resizeTextMaxSize && fit.wrap == Wraps() && fit.style == fontStyle &&
      fit.lineSpacing == lineSpacing && fit.richText == supportRichText && fit.font == font && fit.text == text)
    return fit.size;
  TextMeasureRequest request;
  request.text = text;
  request.font = font;
  request.style = fontStyle;
  request.lineSpacing = lineSpacing;
  request.richText = supportRichText;
  request.wrap = Wraps();
  request.width = Wraps() ? box.x : 0;
  // The request carries only the box width; the height limit reaches the measurer through `box`.
  const int size = TextMeasurer::Current().BestFitSize(request, box, resizeTextMinSize, resizeTextMaxSize);
  fit = {generation, text, font, box, resizeTextMinSize, resizeTextMaxSize, fontStyle, lineSpacing, Wraps(),
         supportRichText, true, size};
  return size;
}

void Text::Describe(ComponentSchema& schema) {
  Graphic::Describe(schema);
  schema.Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Enum("fontStyle", &Text::fontStyle,
            {{"Normal", FontStyle::Normal},
             {"Bold", FontStyle::Bold},
             {"Italic", FontStyle::Italic},
             {"BoldAndItalic", FontStyle::BoldAndItalic}})
      .Enum("alignment", &Text::alignment, TextAnchorNames())
      .Enum("horizontalOverflow", &Text::horizontalOverflow,
            {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}})
      .Enum("verticalOverflow", &Text::verticalOverflow,
            {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}})
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("supportRichText", &Text::supportRichText)
      .Field("visualOrder", &Text::visualOrder);
}
SPOTDIFF_COMPONENT(Text, "Text");

}  // namespace engine
