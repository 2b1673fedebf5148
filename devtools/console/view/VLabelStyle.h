#pragma once
// A text style as a set of optional values: only those present are applied.
#include <optional>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {
class Text;
}

namespace mavo::varozu::debugger {

class VLabelStyle {
 public:
  VLabelStyle() = default;
  VLabelStyle(std::optional<int> fontSize, std::optional<engine::FontStyle> fontStyle,
              std::optional<engine::Color> color, std::optional<engine::TextAnchor> alignment)
      : FontSize(fontSize), FontStyle(fontStyle), Color(color), Alignment(alignment) {}

  std::optional<int> FontSize;
  std::optional<engine::FontStyle> FontStyle;
  std::optional<engine::Color> Color;
  std::optional<engine::TextAnchor> Alignment;

  void SetFontSize(int size) { FontSize = size; }
  void SetFontStyle(engine::FontStyle style) { FontStyle = style; }
  void SetColor(engine::Color color) { Color = color; }
  void SetAlignment(engine::TextAnchor alignment) { Alignment = alignment; }

  // All four, as the text has them now.
  static VLabelStyle CreateByText(const engine::Text& text);
  void ApplyTo(engine::Text& text) const;
  VLabelStyle Copy() const { return *this; }
};

}  // namespace mavo::varozu::debugger
