#pragma once
// Binds a screen's or widget's fields to the objects of its instantiated layout by path:
//
//   LayoutBinder bind(GetGameObject(), "MainView");
//   SPOTDIFF_BIND(bind, _titleText, "Top/Title");          // Ref<Text> or Text*
//   bind.Bind(_playButton, "Bottom/Play", "_playButton");
//   bind.BindOptional(PanelAnimRoot, "Panel", "PanelAnimRoot");
//   if (!bind.Ok()) return;                                  // each failure was logged
//
// Paths start below the root ("" or "." is the root itself). A field can be a GameObject
// or any component type, as Ref<T> or T*. A missing object or component fails the binding
// with an error naming the layout, the owner, the field and what was missing; the field
// is left empty. Optional fields are emptied without an error.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class LayoutBinder {
 public:
  // `owner` names the binding class in messages; the layout name comes from the root's LayoutInstance.
  explicit LayoutBinder(GameObject* root, std::string owner = {});

  template <class T>
  LayoutBinder& Bind(Ref<T>& field, std::string_view path, std::string_view fieldName = {}) {
    field = Ref<T>(Lookup<T>(path, fieldName, false));
    return *this;
  }
  template <class T>
  LayoutBinder& Bind(T*& field, std::string_view path, std::string_view fieldName = {}) {
    field = Lookup<T>(path, fieldName, false);
    return *this;
  }
  template <class T>
  LayoutBinder& BindOptional(Ref<T>& field, std::string_view path, std::string_view fieldName = {}) {
    field = Ref<T>(Lookup<T>(path, fieldName, true));
    return *this;
  }
  template <class T>
  LayoutBinder& BindOptional(T*& field, std::string_view path, std::string_view fieldName = {}) {
    field = Lookup<T>(path, fieldName, true);
    return *this;
  }

  bool Ok() const { return _errors.empty(); }
  const std::vector<std::string>& Errors() const { return _errors; }
  const std::string& LayoutName() const { return _layoutName; }

 private:
  template <class T>
  T* Lookup(std::string_view path, std::string_view fieldName, bool optional) {
    GameObject* object = FindObject(path, fieldName, optional);
    if (!object) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return object;
    } else {
      T* component = object->GetComponent<T>();
      if (!component && !optional) MissingComponent(path, fieldName, TypeNameOf<T>());
      return component;
    }
  }
  GameObject* FindObject(std::string_view path, std::string_view fieldName, bool optional);
  void MissingComponent(std::string_view path, std::string_view fieldName, const std::string& typeName);
  void Fail(std::string_view fieldName, std::string_view path, const std::string& reason);

  GameObject* _root;  // not owning
  std::string _owner;
  std::string _layoutName;
  std::vector<std::string> _errors;
};

// Binds `field`, naming it after itself in messages.
#define SPOTDIFF_BIND(binder, field, path) (binder).Bind((field), (path), #field)

}  // namespace engine
