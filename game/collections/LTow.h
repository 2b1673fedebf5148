#pragma once
// A postcard event's title in every language, the bundle's "il_data" text.
#include <string>

#include "engine/storage/Json.h"

namespace game {

struct LTow {
  std::string en, zh, zh_TW, ja, ko, fr, de, ru, it, pt, es, nl, vi, tr, id, pl, ms, th, el, ar, he, sv, da, no, fi,
      _is, fil;

  // The title in the game's current language; English for a language without a field.
  const std::string& GetIL() const;
};

SPOTDIFF_JSON_FIELDS(LTow, en, zh, zh_TW, ja, ko, fr, de, ru, it, pt, es, nl, vi, tr, id, pl, ms, th, el, ar, he, sv, da,
                     no, fi, _is, fil)

}  // namespace game
