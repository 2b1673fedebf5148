#pragma once
// The game's front to the localisation table: it picks the game language from the device at
// start, switches the table and tells the game when the language changes, looks texts up by
// term key, and says whether the current language is written right to left.
//
// Right-to-left texts come back in display order, ready for a left-to-right renderer (letters
// joined, words reversed). A caller that builds a text from a translated word and a number
// therefore puts the number first in a right-to-left language, and shows such texts in a Text
// widget with `visualOrder` set (CurrentIsRTLLanguage).
//
// Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/foundation/ILLanguage.h"

namespace game {

class ILTranslate {
 public:
  // The catalogue key of the packaged term table.
  static constexpr std::string_view kTermTableKey = "Localization/Terms";

  // Language -> its name in the localisation table.
  static const std::map<ILLanguage, std::string>& LanguageMap();
  // Language -> its code, in ascending language order; lookups walk it in that order.
  static const std::vector<std::pair<ILLanguage, std::string>>& LanguageCodeMap();

  // English until InitGameLanguage runs; changed only through ChangeLanguage.
  inline static ILLanguage CurrentLanguage = ILLanguage::English;

  // Chooses the language from the device's system language and applies it. Not stored:
  // every start chooses again.
  static void InitGameLanguage();
  // Applies `language` and always raises EventChangeLanguage, also when it did not change.
  static void ChangeLanguage(ILLanguage language);
  // For a system language the device layer cannot name: the device's language code, matched
  // exactly against LanguageCodeMap; English when nothing matches.
  static void SetUnknownLanguage();
  // The term's text in the current language, its English text where the language has none;
  // empty (never an error) when the term is missing or the lookup fails.
  static std::string Translate(std::string_view termKey);
  static bool CurrentIsRTLLanguage();
  // Starts parsing the packaged table on a worker, so the first text shown finds it ready.
  static void PreloadTable();

  // The game language for an engine system language name ("ChineseTraditional" -> ChineseTW);
  // English for names without a game language of their own.
  static ILLanguage FromSystemLanguage(std::string_view systemLanguage);

 private:
  // Loads the packaged table on first need; a failed load is logged and tried again later.
  static bool EnsureTable();
};

}  // namespace game
