#pragma once
// The game's languages. The values are stable: other records and the developer options
// store them as numbers.
#include <array>
#include <string_view>

namespace game {

enum class ILLanguage : int {
  English = 0,
  Chinese = 1,
  ChineseTW = 2,
  Japanese = 3,
  Korean = 4,
  French = 5,
  German = 6,
  Russian = 7,
  Italian = 8,
  Portuguese = 9,
  Spanish = 10,
  Dutch = 11,
  Vietnamese = 12,
  Turkish = 13,
  Indonesian = 14,
  Polish = 15,
  Malay = 16,
  Thai = 17,
  Greek = 18,
  Arabic = 19,
  Hebrew = 20,
  Swedish = 21,
  Danish = 22,
  Finnish = 23,
  Icelandic = 24,
  Afrikaans = 25,
  Albanian = 26,
  Amharic = 27,
  Armenian = 28,
  Azerbaijani = 29,
  Bangla = 30,
  Basque = 31,
  Belarusian = 32,
  Bulgarian = 33,
  Burmese = 34,
  Catalan = 35,
  ChineseHK = 36,
  Croatian = 37,
  Czech = 38,
  Estonian = 39,
  FrenchCA = 40,
  Galician = 41,
  Georgian = 42,
  Gujarati = 43,
  Hindi = 44,
  Hungarian = 45,
  Kannada = 46,
  Kazakh = 47,
  Khmer = 48,
  Kyrgyz = 49,
  Lao = 50,
  Latvian = 51,
  Lithuanian = 52,
  Macedonian = 53,
  MalayMalaysia = 54,
  Malayalam = 55,
  Marathi = 56,
  Mongolian = 57,
  Nepali = 58,
  Norwegian = 59,
  Persian = 60,
  PortugueseBR = 61,
  Punjabi = 62,
  Romanian = 63,
  Serbian = 64,
  Sinhala = 65,
  Slovak = 66,
  Slovenian = 67,
  SpanishUS = 68,
  Swahili = 69,
  Tagalog = 70,
  Tamil = 71,
  Telugu = 72,
  Ukrainian = 73,
  Urdu = 74,
  Zulu = 75,
};

inline constexpr int kILLanguageCount = 76;

// Each language with its name in the localisation table and its language code, in ascending order.
struct ILLanguageInfo {
  ILLanguage language;
  std::string_view member;       // the value's name: "ChineseTW"
  std::string_view packageName;  // "Chinese (Traditional)"
  std::string_view code;         // "zh-TW"
};

const std::array<ILLanguageInfo, kILLanguageCount>& ILLanguageTable();

// The value's name ("ChineseTW"); "" for a value outside the table.
std::string_view ILLanguageName(ILLanguage language);

}  // namespace game
