/*
 * Declares a switch behind a small interface and a group that knows its members only through that
 * interface. Each toggle keeps its own value and id; the group keeps the list, hands out the ids
 * and reports a selection by id. The group does not own its toggles, so each entry also carries a
 * way to tell whether the toggle still exists.
 */
#pragma once
// A switch with two looks, and the exclusive group of such switches.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

// Lets the group drive any kind of toggle, including one that is not a scene component.
class IGToggle {
 public:
  virtual ~IGToggle() = default;
  virtual int Id() const = 0;
  virtual void SetId(int id) = 0;
  virtual bool Value() const = 0;
  virtual void SetValueProperty(bool value) = 0;  // the `Value` setter
  virtual void SetValue(bool value) = 0;
};

class GToggle : public engine::Behaviour<GToggle>, public IGToggle {
 public:
  int Id() const override { return _id; }
  void SetId(int id) override { _id = id; }
  bool Value() const override { return _value; }
  // Goes through the virtual SetValue, so an override there also sees changes made by the group.
  void SetValueProperty(bool value) override { SetValue(value); }
  void SetValue(bool value) override;
  virtual void Init(bool autoHideTrigger);
  virtual void OnClickTrigger();

  void Awake() override;
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> _btnTrigger;
  engine::Ref<engine::GameObject> _objectOn;
  engine::Ref<engine::GameObject> _objectOff;
  int _id = 0;
  bool _value = false;
  // Gets the new value, and only when it differs from the old one. May be left empty.
  std::function<void(bool)> OnValueChanged;
};

class GToggleGroup : public engine::Behaviour<GToggleGroup> {
 public:
  // Ten is room set aside, not a limit.
  GToggleGroup() { _toggles.reserve(10); }
  // A copy starts with no entries, ids from 0 and no selection handler, because the original's
  // entries point at the original's toggles.
  GToggleGroup(const GToggleGroup& other) : Behaviour(other) { _toggles.reserve(10); }

  void Awake() override;
  void RegisterToggle(IGToggle* toggle);
  void OnToggleSelected(IGToggle* toggle);
  static void Describe(engine::ComponentSchema& schema);

  // Gets the id of the selected toggle, even if that toggle was already on.
  std::function<void(int)> OnItemSelected;

 private:
  int _toggleIndex = 0;
  // A toggle destroyed before its group is skipped.
  struct Entry {
    IGToggle* toggle;
    // Kept beside `alive` because an empty reference alone could not tell a destroyed component
    // from a toggle that never was one.
    engine::Component* component;  // null for a toggle that is no component
    engine::Ref<engine::Component> alive;
  };
  std::vector<Entry> _toggles;
};

}  // namespace mavo::ui
