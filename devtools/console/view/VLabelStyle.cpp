#include "devtools/console/view/VLabelStyle.h"

#include "engine/ui/Text.h"

namespace mavo::varozu::debugger {

VLabelStyle VLabelStyle::CreateByText(const engine::Text& text) {
  // The best-fit ceiling is the size a label draws at; it is what a style sets.
  return VLabelStyle(text.resizeTextForBestFit ? text.resizeTextMaxSize : text.fontSize, text.fontStyle, text.color,
                     text.alignment);
}

void VLabelStyle::ApplyTo(engine::Text& text) const {
  if (FontSize) {
    text.fontSize = *FontSize;
    text.resizeTextMaxSize = *FontSize;
  }
  if (FontStyle) text.fontStyle = *FontStyle;
  if (Color) text.color = *Color;
  if (Alignment) text.alignment = *Alignment;
}

}  // namespace mavo::varozu::debugger
