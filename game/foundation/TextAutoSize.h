#pragma once
// Gives the text widget of its object a font size chosen by the game language, once, when the
// component awakes. A later language change does not resize the text.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class TextAutoSize : public engine::Behaviour<TextAutoSize> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Text> _text;  // the widget of the same object, found on awake

  // Font size per language; languages without a field of their own use English.
  float English = 0;
  float Chinese = 0;
  float ChineseTW = 0;
  float Japanese = 0;
  float Korean = 0;
  float French = 0;
  float German = 0;
  float Russian = 0;
  float Italian = 0;
  float Portuguese = 0;
  float Spanish = 0;
  float Dutch = 0;
  float Vietnamese = 0;
  float Turkish = 0;
  float Indonesian = 0;
  float Polish = 0;
  float Malay = 0;
  float Thai = 0;
  float Greek = 0;
  float Arabic = 0;
  float Hebrew = 0;
  float Swedish = 0;
  float Danish = 0;
  float Norwegian = 0;
  float Finnish = 0;
  float Icelandic = 0;

  // The size for ILTranslate::CurrentLanguage.
  float GetSize() const;

  void Awake() override;
};

}  // namespace game
