/*
 * Picks one of the stored texts by switching on the game's current language at the moment of the
 * call. The result is a copy, so a caller that keeps it has to ask again after a language change.
 */
#include "game/foundation/ILData.h"

#include "game/foundation/ILTranslate.h"
#include "game/foundation/ReverseCharacterTool.h"

namespace game {

std::optional<std::string> ILData::GetIL() const {
  switch (ILTranslate::CurrentLanguage) {
    case ILLanguage::French: return fr;
    case ILLanguage::Japanese: return jp;
    case ILLanguage::Korean: return ko;
    case ILLanguage::Portuguese: return pt;
    case ILLanguage::Spanish: return es;
    case ILLanguage::German: return de;
    case ILLanguage::Russian: return ru;
    case ILLanguage::Italian: return it;
    case ILLanguage::Chinese: return zh_CN;
    case ILLanguage::ChineseTW: return zh_TW;
    case ILLanguage::Dutch: return nl;
    case ILLanguage::Vietnamese: return vi;
    case ILLanguage::Turkish: return tr;
    case ILLanguage::Indonesian: return id;
    case ILLanguage::Polish: return pl;
    case ILLanguage::Malay: return ms;
    case ILLanguage::Thai: return th;
    case ILLanguage::Greek: return el;
    case ILLanguage::Swedish: return sv;
    case ILLanguage::Danish: return da;
    case ILLanguage::Norwegian: return no;
    case ILLanguage::Finnish: return fi;
    case ILLanguage::Icelandic: return _is;
    // A missing text becomes an empty string before the reversal, so here, unlike in the cases
    // above, the absence itself is not passed on.
    case ILLanguage::Arabic: return ReverseCharacterTool::Instance().ReverseCharacter(ar.value_or(""));
    case ILLanguage::Hebrew: return ReverseCharacterTool::Instance().ReverseCharacter(he.value_or(""));
    case ILLanguage::English:
    // Regional values such as ChineseHK, FrenchCA, PortugueseBR and SpanishUS have no case, so
    // they get the English text and not that of the related language.
    default: return en;
  }
}

}  // namespace game
