#include "game/foundation/TextAutoSize.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ILTranslate.h"

namespace game {

void TextAutoSize::RegisterLayoutType() {
  engine::LayoutRegistry::Register<TextAutoSize>(
      "TextAutoSize",
      {
       engine::LayoutField("English", &TextAutoSize::English),
       engine::LayoutField("Chinese", &TextAutoSize::Chinese),
       engine::LayoutField("ChineseTW", &TextAutoSize::ChineseTW),
       engine::LayoutField("Japanese", &TextAutoSize::Japanese),
       engine::LayoutField("Korean", &TextAutoSize::Korean),
       engine::LayoutField("French", &TextAutoSize::French),
       engine::LayoutField("German", &TextAutoSize::German),
       engine::LayoutField("Russian", &TextAutoSize::Russian),
       engine::LayoutField("Italian", &TextAutoSize::Italian),
       engine::LayoutField("Portuguese", &TextAutoSize::Portuguese),
       engine::LayoutField("Spanish", &TextAutoSize::Spanish),
       engine::LayoutField("Dutch", &TextAutoSize::Dutch),
       engine::LayoutField("Vietnamese", &TextAutoSize::Vietnamese),
       engine::LayoutField("Turkish", &TextAutoSize::Turkish),
       engine::LayoutField("Indonesian", &TextAutoSize::Indonesian),
       engine::LayoutField("Polish", &TextAutoSize::Polish),
       engine::LayoutField("Malay", &TextAutoSize::Malay),
       engine::LayoutField("Thai", &TextAutoSize::Thai),
       engine::LayoutField("Greek", &TextAutoSize::Greek),
       engine::LayoutField("Arabic", &TextAutoSize::Arabic),
       engine::LayoutField("Hebrew", &TextAutoSize::Hebrew),
       engine::LayoutField("Swedish", &TextAutoSize::Swedish),
       engine::LayoutField("Danish", &TextAutoSize::Danish),
       engine::LayoutField("Norwegian", &TextAutoSize::Norwegian),
       engine::LayoutField("Finnish", &TextAutoSize::Finnish),
       engine::LayoutField("Icelandic", &TextAutoSize::Icelandic),
      });
}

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
    default: return English;
  }
}

void TextAutoSize::Awake() {
  engine::Text* text = GetGameObject() ? GetGameObject()->GetComponent<engine::Text>() : nullptr;
  _text = text;
  if (!text) return;
  // The fraction is dropped, as a cast to a whole size does.
  text->fontSize = static_cast<int>(GetSize());
}

}  // namespace game
