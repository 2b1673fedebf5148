/*
 * Sizes a text widget from a table of per-language font sizes. Describe exposes the table's fields
 * to the schema under their own names, so a layout can fill them in. Awake then looks up the
 * widget on the same object, asks GetSize for the entry of the current language and writes it to
 * the widget. Nothing here listens for language changes, so the fields and the language must be
 * set before Awake runs.
 */
#include "game/foundation/TextAutoSize.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ILTranslate.h"

namespace game {

// Each string names the member beside it. A further language needs an entry here as well as a
// field and a case in GetSize.
void TextAutoSize::Describe(engine::ComponentSchema& schema) {
  // The font size per language.
  schema
      .Field("English", &TextAutoSize::English)
      .Field("Chinese", &TextAutoSize::Chinese)
      .Field("ChineseTW", &TextAutoSize::ChineseTW)
      .Field("Japanese", &TextAutoSize::Japanese)
      .Field("Korean", &TextAutoSize::Korean)
      .Field("French", &TextAutoSize::French)
      .Field("German", &TextAutoSize::German)
      .Field("Russian", &TextAutoSize::Russian)
      .Field("Italian", &TextAutoSize::Italian)
      .Field("Portuguese", &TextAutoSize::Portuguese)
      .Field("Spanish", &TextAutoSize::Spanish)
      .Field("Dutch", &TextAutoSize::Dutch)
      .Field("Vietnamese", &TextAutoSize::Vietnamese)
      .Field("Turkish", &TextAutoSize::Turkish)
      .Field("Indonesian", &TextAutoSize::Indonesian)
      .Field("Polish", &TextAutoSize::Polish)
      .Field("Malay", &TextAutoSize::Malay)
      .Field("Thai", &TextAutoSize::Thai)
      .Field("Greek", &TextAutoSize::Greek)
      .Field("Arabic", &TextAutoSize::Arabic)
      .Field("Hebrew", &TextAutoSize::Hebrew)
      .Field("Swedish", &TextAutoSize::Swedish)
      .Field("Danish", &TextAutoSize::Danish)
      .Field("Norwegian", &TextAutoSize::Norwegian)
      .Field("Finnish", &TextAutoSize::Finnish)
      .Field("Icelandic", &TextAutoSize::Icelandic);
}
SPOTDIFF_COMPONENT(TextAutoSize, "TextAutoSize");

// Returns the chosen field as it stands: one left at its initial 0 gives 0, and the English size
// is not put in its place.
float TextAutoSize::GetSize() const {
  switch (ILTranslate::CurrentLanguage) {
    case ILLanguage::Chinese: return Chinese;
    case ILLanguage::ChineseTW: return ChineseTW;
    case ILLanguage::Japanese: return Japanese;
    case ILLanguage::Korean: return Korean;
    case ILLanguage::French: return French;
    case ILLanguage::German: return German;
    case ILLanguage::Russian: return Russian;
    case ILLanguage::Italian: return Italian;
    case ILLanguage::Portuguese: return Portuguese;
    case ILLanguage::Spanish: return Spanish;
    case ILLanguage::Dutch: return Dutch;
    case ILLanguage::Vietnamese: return Vietnamese;
    case ILLanguage::Turkish: return Turkish;
    case ILLanguage::Indonesian: return Indonesian;
    case ILLanguage::Polish: return Polish;
    case ILLanguage::Malay: return Malay;
    case ILLanguage::Thai: return Thai;
    case ILLanguage::Greek: return Greek;
    case ILLanguage::Arabic: return Arabic;
    case ILLanguage::Hebrew: return Hebrew;
    case ILLanguage::Swedish: return Swedish;
    case ILLanguage::Danish: return Danish;
    case ILLanguage::Norwegian: return Norwegian;
    case ILLanguage::Finnish: return Finnish;
    case ILLanguage::Icelandic: return Icelandic;
    // English has no case of its own and arrives here together with the languages that have no
    // field.
    default: return English;
  }
}

void TextAutoSize::Awake() {
  engine::Text* text = GetGameObject() ? GetGameObject()->GetComponent<engine::Text>() : nullptr;
  _text = text;
  // Without a text widget the reference stays empty and no size is looked up. With one, a Korean
  // size of 27.8 under Korean sets 27.
  if (!text) return;
  // The fraction is dropped, as a cast to a whole size does.
  text->fontSize = static_cast<int>(GetSize());
}

}  // namespace game
