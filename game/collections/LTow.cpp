/*
 * Picks the title text that matches the game's current language.
 */
#include "game/collections/LTow.h"

#include "game/foundation/ILTranslate.h"

namespace game {

// Returns a reference into this record, so it must not be used after the LTow is gone. The
// language is read at each call, so callers must ask again after a language change. An empty field
// is returned as it is; English stands in only for languages that have no case here.
const std::string& LTow::GetIL() const {
  switch (ILTranslate::CurrentLanguage) {
    case ILLanguage::Chinese: return zh;
    case ILLanguage::ChineseTW: return zh_TW;
    case ILLanguage::Japanese: return ja;
    case ILLanguage::Korean: return ko;
    case ILLanguage::French: return fr;
    case ILLanguage::German: return de;
    case ILLanguage::Russian: return ru;
    case ILLanguage::Italian: return it;
    case ILLanguage::Portuguese: return pt;
    case ILLanguage::Spanish: return es;
    case ILLanguage::Dutch: return nl;
    case ILLanguage::Vietnamese: return vi;
    case ILLanguage::Turkish: return tr;
    case ILLanguage::Indonesian: return id;
    case ILLanguage::Polish: return pl;
    case ILLanguage::Malay: return ms;
    case ILLanguage::Thai: return th;
    case ILLanguage::Greek: return el;
    case ILLanguage::Arabic: return ar;
    case ILLanguage::Hebrew: return he;
    case ILLanguage::Swedish: return sv;
    case ILLanguage::Danish: return da;
    case ILLanguage::Finnish: return fi;
    case ILLanguage::Icelandic: return _is;
    case ILLanguage::Norwegian: return no;
    default: return en;
  }
}

}  // namespace game
