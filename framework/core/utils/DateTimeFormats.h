/*
 * Names the patterns that DateTimeUtils::Format interprets, one run of equal letters at a time.
 * Case matters there: M is the month and m the minute.
 */
#pragma once
// The date and time patterns of the framework's texts (day numbers, log stamps, reports).
#include <string_view>

namespace mavo::sdk::framework {

struct DateTimeFormats {
  static constexpr std::string_view yyyyMMddDateFormat = "yyyyMMdd";
  static constexpr std::string_view yyMMddDateFormat = "yyMMdd";
  static constexpr std::string_view yyyyMMNormalDateFormat = "yyyy-MM";
  static constexpr std::string_view yyyyMMddNormalDateFormat = "yyyy-MM-dd";
  static constexpr std::string_view MMddNormalDateFormat = "MM.dd";
  static constexpr std::string_view StandardDatetimeFormat = "yyyy-MM-dd HH:mm:ss";
  static constexpr std::string_view StandardTimeFormat = "HH:mm:ss";
  // T is no pattern letter for Format and is copied, as in 20240305T140709.
  static constexpr std::string_view yyyyMMddTHHmmssDateTimeFormat = "yyyyMMddTHHmmss";
  static constexpr std::string_view yyyyMMDateFormat = "yyyyMM";
  static constexpr std::string_view MMMDateFormat = "MMM";
  static constexpr std::string_view MonthAbbreviatedFormat = "MMM";
  // Month, day and hour are unpadded: 14:07 on 5 March 2024 gives 3/5/2024 2:07 PM.
  static constexpr std::string_view HumanDateFormat = "M/d/yyyy h:mm tt";
};

}  // namespace mavo::sdk::framework
