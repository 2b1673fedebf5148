/*
 * Keeps one provider per type key and owns it jointly with whoever resolved it. A null provider or
 * a type already taken is refused with an exception, and a failed lookup gives null.
 */
#include "devtools/diagnostics/AssistantProviderResolver.h"

#include "uikit/UIToolkit/Binding.h"

namespace devtools {

void AssistantProviderResolver::Add(std::type_index type, std::shared_ptr<IAssistantProvider> provider,
                                    const std::string& typeName) {
  if (!provider) throw mavo::ui::toolkit::ArgumentNullError("provider");
  if (_providers.count(type)) throw std::logic_error("Assistant provider '" + typeName + "' is already registered.");
  _providers.emplace(type, std::move(provider));
}

std::shared_ptr<IAssistantProvider> AssistantProviderResolver::Find(std::type_index type) const {
  auto it = _providers.find(type);
  return it == _providers.end() ? nullptr : it->second;
}

void AssistantProviderResolver::Dispose() {
  // The map is emptied first, so a lookup made while a provider is being disposed finds nothing,
  // and a repeated call disposes nothing twice.
  auto providers = std::move(_providers);
  _providers.clear();
  for (auto& [type, provider] : providers) provider->Dispose();
}

}  // namespace devtools
