#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
constexpr float kFitTolerance = 1e-3f;
}

Vector2 Text::Measure(int size, float width, bool wrap) const {
  uint64_t generation = TextMeasurer::Generation();
  for (const auto& entry : _cache) {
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
  CacheEntry& slot = _cache[_cacheNext];
  _cacheNext = (_cacheNext + 1) % _cache.size();
  slot = {generation, text, font, size, fontStyle, lineSpacing, wrap ? width : 0, wrap, supportRichText, true, result};
  return result;
}

float Text::PreferredWidth() const { return Measure(fontSize, 0, false).x; }

float Text::PreferredHeight() const {
  float width = GetRectTransform()->GetRect().width;
  return Measure(fontSize, width, Wraps()).y;
}

int Text::DrawnFontSize() const {
  if (!resizeTextForBestFit) return fontSize;
  int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
  int hi = std::max(lo, resizeTextMaxSize);
  Vector2 box = GetRectTransform()->GetRect().Size();
  auto fits = [&](int size) {
    Vector2 m = Measure(size, box.x, Wraps());
    return m.y <= box.y + kFitTolerance && m.x <= box.x + kFitTolerance;
  };
  if (!fits(lo)) return lo;
  // Larger sizes never take less room, so the largest fitting size is found by halving.
  while (lo < hi) {
    int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

}  // namespace engine
