#pragma once
// Shows a term of the localisation table in the text widget of its object, so a layout's
// fixed texts follow the game language like the texts the screens set from code. The text is
// set when the component awakes and again on every language change.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class EventChangeLanguage;

class TermText : public engine::Behaviour<TermText> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  std::string Term;  // the term key; the widget keeps its own text when this is empty

  void Awake() override;
  void OnDestroy() override;
  void Apply();

 private:
  void OnChangeLanguage(const EventChangeLanguage&);
  engine::Ref<engine::Text> _text;
  bool _listening = false;
};

}  // namespace game
