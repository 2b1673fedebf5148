#include "engine/render/LineBreaks.h"

#include <unicode/ubrk.h>
#include <unicode/utypes.h>

#include <map>
#include <memory>

namespace engine {
namespace {

struct BreakIteratorClose {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorClose>;

// Japanese lines break between phrases (words with their particles), as readers expect.
std::string IcuLocale(std::string_view language) {
  std::string locale(language.substr(0, language.find_first_of("-_")));
  if (locale == "ja") locale += "@lw=phrase";
  return locale;
}

// One iterator per locale and thread: opening one loads its rules, setting a text is cheap.
UBreakIterator* IteratorFor(const std::string& locale) {
  thread_local std::map<std::string, BreakIterator> iterators;
  auto it = iterators.find(locale);
  if (it != iterators.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  BreakIterator opened(ubrk_open(UBRK_LINE, locale.c_str(), nullptr, 0, &status));
  if (U_FAILURE(status)) opened.reset();
  return iterators.emplace(locale, std::move(opened)).first->second.get();
}

}  // namespace

std::vector<uint8_t> LineBreaks(std::u32string_view text, std::string_view language) {
  std::vector<uint8_t> breaks;
  if (text.empty()) return std::vector<uint8_t>{1};
  UBreakIterator* iterator = IteratorFor(IcuLocale(language));
  if (!iterator) return breaks;
  // UTF-16 for ICU, with the code point each unit belongs to.
  std::u16string units;
  std::vector<int> pointOf;
  units.reserve(text.size());
  pointOf.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      c -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
      pointOf.push_back(static_cast<int>(i));
      pointOf.push_back(static_cast<int>(i));
    } else {
      units.push_back(static_cast<char16_t>(c));
      pointOf.push_back(static_cast<int>(i));
    }
  }
  pointOf.push_back(static_cast<int>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  ubrk_setText(iterator, reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()), &status);
  if (U_FAILURE(status)) return breaks;
  breaks.assign(text.size() + 1, 0);
  breaks[0] = 1;
  for (int32_t at = ubrk_next(iterator); at != UBRK_DONE; at = ubrk_next(iterator))
    breaks[static_cast<std::size_t>(pointOf[static_cast<std::size_t>(at)])] = 1;
  breaks[text.size()] = 1;
  // The iterator keeps no pointer into this call's text.
  static const UChar kNone[1] = {0};
  status = U_ZERO_ERROR;
  ubrk_setText(iterator, kNone, 0, &status);
  return breaks;
}

}  // namespace engine
