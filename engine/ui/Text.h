#pragma once
// A label: text laid out in its rectangle by the renderer's text engine. The label measures
// through TextMeasurer for layouts, content fitters and best fit.
#include <array>
#include <cstdint>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {

class ComponentSchema;

class Text : public Behaviour<Text, Graphic>, public ILayoutElement {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class HorizontalWrapMode { Wrap, Overflow };
  enum class VerticalWrapMode { Truncate, Overflow };

  std::string text;  // UTF-8
  std::string font = "NotoSans";
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Best fit: the label draws at the largest size from min to max that fits its rectangle.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  float lineSpacing = 1;
  bool supportRichText = true;  // markup tags are read, not shown
  // The text is already in display order (right-to-left text prepared for a left-to-right
  // renderer, see RtlText): drawn as it stands, without bidi reordering.
  bool visualOrder = false;

  // Width of the text on one line per paragraph, at `fontSize`.
  float PreferredWidth() const override;
  // Height of the text wrapped to the current width (when wrapping), at `fontSize`.
  float PreferredHeight() const override;
  float MinWidth() const override { return 0; }
  float MinHeight() const override { return 0; }
  Vector2 PreferredSize() const override { return {PreferredWidth(), PreferredHeight()}; }
  void AddLook(UiFingerprint& look) const override;
  // The size the renderer draws with: `fontSize`, or the best-fit size.
  int DrawnFontSize() const;
  // The text's extent at a font size, wrapped to `width` when `wrap`.
  Vector2 Measure(int size, float width, bool wrap) const;

 private:
  struct CacheEntry {
    uint64_t generation = 0;
    std::string text, font;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 0, width = 0;
    bool wrap = false, richText = false, valid = false;
    Vector2 result;
  };
  bool Wraps() const { return horizontalOverflow == HorizontalWrapMode::Wrap; }

  mutable std::array<CacheEntry, 4> _cache;
  // The last best-fit answer: the renderer asks every frame.
  struct FitEntry {
    uint64_t generation = 0;
    std::string text, font;
    Vector2 box;
    int minSize = 0, maxSize = 0;
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 1;
    bool wrap = false, richText = false, valid = false;
    int size = 0;
  };
  mutable FitEntry _fit;
  mutable std::size_t _cacheNext = 0;
};

}  // namespace engine
