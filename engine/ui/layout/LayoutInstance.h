#pragma once
// Sits on the root of every instantiated layout: which layout the tree came from (for
// binding messages) and its templates by name. A template is kept inactive where the file
// put it; CloneTemplate makes an active copy, by default beside the template.
// Cloning the whole tree (Instantiate) carries the table over to the copy's own templates.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class ComponentSchema;

class LayoutInstance : public Behaviour<LayoutInstance> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  const std::string& LayoutName() const { return _layoutName; }
  // The template object, or null (with an error naming the layout) when there is no such template.
  GameObject* Template(std::string_view name) const;
  // An active copy of the template under `parent` (the template's own parent when null); null on failure.
  GameObject* CloneTemplate(std::string_view name, GameObject* parent = nullptr) const;
  std::vector<std::string> TemplateNames() const;

  // The instance that `object` belongs to: on it or on its nearest ancestor that has one.
  static LayoutInstance* Of(const GameObject* object);

  // Set by the loader.
  void SetLayoutName(std::string name) { _layoutName = std::move(name); }
  void AddTemplate(std::string name, GameObject* object) { _templates.emplace_back(std::move(name), Ref<GameObject>(object)); }

 private:
  std::string _layoutName;
  std::vector<std::pair<std::string, Ref<GameObject>>> _templates;
};

}  // namespace engine
