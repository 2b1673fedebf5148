#pragma once
// An on/off switch. A click flips it; in a toggle group, switching one on switches the others off.
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ComponentSchema;

class Graphic;
class ToggleGroup;

class Toggle : public Behaviour<Toggle, Selectable>, public IPointerClickHandler {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  // Runs once per change of the value, with the new value.
  UIEvent<bool> onValueChanged;
  // Enabled while the toggle is on (the check mark).
  Ref<Graphic> graphic;

  bool IsOn() const { return _isOn; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* Group() const { return _group.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();

  bool _isOn = false;
  Ref<ToggleGroup> _group;
};

}  // namespace engine
