#pragma once
// Right-to-left text prepared for a renderer that draws strictly left to right.
//
// The game's texts keep the convention of its localisation package: a right-to-left
// translation is handed out in display order, Arabic letters already in their joined
// (presentation) forms and mirrored brackets swapped, so that callers can compose it with
// numbers ("{number} {word}") and a plain left-to-right renderer shows it correctly. Our text
// engine draws such strings with TextSettings::Direction::Visual (the Text widget's
// `visualOrder`), which keeps their order.
#include <string>
#include <string_view>

namespace engine::RtlText {

// Display order of `logical`, line by line, with a right-to-left paragraph direction:
// bidi reordering, Arabic shaping and ligatures, mirroring. Digits keep their order and
// their form. Text without right-to-left characters comes back unchanged.
std::string FixForLeftToRightRenderer(std::string_view logical);

// Whether the text holds a character of a right-to-left script (Hebrew, Arabic, Syriac,
// Thaana, N'Ko... and their presentation forms).
bool ContainsRightToLeft(std::string_view text);

}  // namespace engine::RtlText
