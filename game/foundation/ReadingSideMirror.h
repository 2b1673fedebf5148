#pragma once
// Puts a corner control on the reading side's mirror: in a right-to-left language a dialog's close
// button sits at the top left, as the kit's dialogs and the settings page place theirs. The
// layout gives the left-to-right placement; the mirror follows language changes.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class EventChangeLanguage;

class ReadingSideMirror : public engine::Behaviour<ReadingSideMirror> {
 public:
  void Awake() override;
  void OnDestroy() override;
  // Places the rectangle for the current language.
  void Apply();

 private:
  void OnChangeLanguage(const EventChangeLanguage&);
  // The layout's own horizontal placement.
  engine::Vector2 _anchorsX{}, _pivotAndPositionX{};
  bool _recorded = false;
  bool _listening = false;
};

}  // namespace game
