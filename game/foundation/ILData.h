#pragma once
// One text per language for a name that arrives with downloaded configuration (a picture
// collection's name, for example), chosen by the current game language without the term
// table. The field names are the members of its JSON form.
#include <optional>
#include <string>

#include "engine/storage/Json.h"

namespace game {

struct ILData {
  std::optional<std::string> fr;  // French
  std::optional<std::string> jp;  // Japanese
  std::optional<std::string> ko;  // Korean
  std::optional<std::string> pt;  // Portuguese
  std::optional<std::string> es;  // Spanish
  std::optional<std::string> de;  // German
  std::optional<std::string> ru;  // Russian
  std::optional<std::string> it;  // Italian
  std::optional<std::string> zh_CN;  // Chinese
  std::optional<std::string> zh_TW;  // ChineseTW
  std::optional<std::string> nl;  // Dutch
  std::optional<std::string> vi;  // Vietnamese
  std::optional<std::string> tr;  // Turkish
  std::optional<std::string> id;  // Indonesian
  std::optional<std::string> pl;  // Polish
  std::optional<std::string> ms;  // Malay
  std::optional<std::string> th;  // Thai
  std::optional<std::string> el;  // Greek
  std::optional<std::string> ar;  // Arabic (reversed when read)
  std::optional<std::string> he;  // Hebrew (reversed when read)
  std::optional<std::string> sv;  // Swedish
  std::optional<std::string> da;  // Danish
  std::optional<std::string> no;  // Norwegian
  std::optional<std::string> fi;  // Finnish
  std::optional<std::string> _is;  // Icelandic
  std::optional<std::string> en;  // English and every language without a field

  // The text for ILTranslate::CurrentLanguage: the language's own field as stored (nullopt
  // when absent; no fall-back to `en`), Arabic and Hebrew reversed into display order, `en`
  // for the languages without a field.
  std::optional<std::string> GetIL() const;
};

SPOTDIFF_JSON_FIELDS(ILData, fr, jp, ko, pt, es, de, ru, it, zh_CN, zh_TW, nl, vi, tr, id, pl, ms, th, el, ar, he, sv, da, no, fi, _is, en)

}  // namespace game
