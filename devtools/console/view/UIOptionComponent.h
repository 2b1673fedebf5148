#pragma once
// The base of every console view element: a component made on an object of the console's
// template, which finds its parts by name there, caches its rectangle and then runs `OnCreated`.
//
//   VButton* button = UIOptionComponent::Create<VButton>(Instantiate(buttonTemplate, parent));
#include <cstdint>
#include <memory>
#include <string>

#include "devtools/console/OptionItemData.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class RectTransform;
}

namespace mavo::varozu::debugger {

class UIOptionComponent : public engine::Component {
 public:
  // Null for a null object.
  template <class T>
  static T* Create(engine::GameObject* object) {
    if (!object) return nullptr;
    T* element = object->AddComponent<T>();
    element->Made();
    return element;
  }

  std::uint64_t Gid = 0;

  virtual std::string ID() const { return std::to_string(Gid); }
  virtual void OnCreated() {}
  virtual void Refresh() {}
  virtual void ParseExtraData(const std::shared_ptr<ExtraDataMap>& extraData) {}

  engine::GameObject* Parent() const;
  // Moves the element under `parent` at local position zero.
  void SetParent(engine::GameObject* parent);
  engine::Vector2 Size() const;
  // The width of an element stretched across its parent stays the parent's.
  void SetSize(engine::Vector2 size);
  bool Active() const;
  void SetActive(bool active);
  engine::RectTransform* RectTransform() const { return _rect; }

 protected:
  // Finds the element's parts under its object.
  virtual void BindParts() {}

 private:
  void Made();

  engine::RectTransform* _rect = nullptr;  // the object's own
};

// The object at `path` under `root`, or null.
engine::GameObject* FindPart(const engine::GameObject* root, std::string_view path);
// The component of type T on the object at `path` under `root` ("" is the root), or null.
template <class T>
T* FindPart(const engine::GameObject* root, std::string_view path) {
  const engine::GameObject* object = path.empty() ? root : FindPart(root, path);
  return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace mavo::varozu::debugger
