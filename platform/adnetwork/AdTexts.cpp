/*
 * Looks up the ad screens' texts by term; the form that takes a value fills it in while the text
 * is in logical order and only then reorders it for a right-to-left language.
 */
#include "platform/adnetwork/AdTexts.h"

#include "engine/i18n/LocalizationTable.h"
#include "engine/i18n/RtlText.h"
#include "engine/ui/SystemSheet.h"

namespace platform::adnetwork::texts {

std::string Term(std::string_view term, std::string_view english) { return engine::sheet::Translate(term, english); }

std::string Term(std::string_view term, std::string_view english, std::string_view value) {
  const engine::LocalizationTable& table = engine::LocalizationTable::Instance();
  std::optional<std::string> logical;
  if (table.IsLoaded()) logical = table.GetTranslation(term, table.CurrentLanguage(), {.fixForRtl = false});
  std::string text = logical && !logical->empty() ? *logical : std::string(english);
  // Replaces the first "{0}" alone; a text without one comes back without the value.
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return RightToLeft() ? engine::RtlText::FixForLeftToRightRenderer(text) : text;
}

bool RightToLeft() { return engine::sheet::RightToLeft(); }

}  // namespace platform::adnetwork::texts
