/*
 * Looks up a layout's templates by name and makes active copies of them. CloneTemplate goes
 * through Template, so a missing or destroyed template is logged there and comes back as null.
 */
#include "engine/ui/layout/LayoutInstance.h"

#include "engine/core/Log.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

GameObject* LayoutInstance::Template(std::string_view name) const {
  for (const auto& [templateName, object] : _templates) {
    if (templateName != name) continue;
    // The table does not keep templates alive: an entry can outlast its object, and Get() then
    // gives null.
    if (GameObject* live = object.Get()) return live;
    Log::Error("layout '" + _layoutName + "': the template '" + templateName + "' was destroyed");
    return nullptr;
  }
  Log::Error("layout '" + _layoutName + "': no template named '" + std::string(name) + "'");
  return nullptr;
}

GameObject* LayoutInstance::CloneTemplate(std::string_view name, GameObject* parent) const {
  GameObject* original = Template(name);
  if (!original) return nullptr;
  GameObject* copy = Instantiate(original, parent ? parent : original->Parent());
  // A template is kept inactive, so the copy is switched on here while the original stays hidden.
  if (copy) copy->SetActive(true);
  return copy;
}

std::vector<std::string> LayoutInstance::TemplateNames() const {
  std::vector<std::string> names;
  names.reserve(_templates.size());
  for (const auto& [name, object] : _templates) names.push_back(name);
  return names;
}

LayoutInstance* LayoutInstance::Of(const GameObject* object) {
  return object ? object->GetComponentInParent<LayoutInstance>() : nullptr;
}

void LayoutInstance::Describe(ComponentSchema& schema) {
  // Both fields must be described for a cloned tree to carry its name and templates over.
  schema.Internal("layoutName", &LayoutInstance::_layoutName).Internal("templates", &LayoutInstance::_templates);
}
// Added by the loader, never named by a file.
SPOTDIFF_COMPONENT(LayoutInstance, "");

}  // namespace engine
