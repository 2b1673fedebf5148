#pragma once
// The data sources of the panel's pages, one per provider type: a page asks for the type it
// reads and gets the one registered under that very type (not a subclass's).
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "devtools/diagnostics/AssistantGateContext.h"
#include "engine/scene/Component.h"

namespace devtools {

class IAssistantProvider {
 public:
  virtual ~IAssistantProvider() = default;
  virtual std::string Id() const = 0;
  virtual bool IsAvailable() const = 0;
  virtual void ApplyGateContext(const AssistantGateContext& context) = 0;
  virtual void Dispose() = 0;
};

class IAssistantProviderResolver {
 public:
  virtual ~IAssistantProviderResolver() = default;
  template <class T>
  std::shared_ptr<T> TryResolve() const {
    return std::dynamic_pointer_cast<T>(Find(typeid(T)));
  }
  template <class T>
  std::shared_ptr<T> Resolve() const {
    if (auto found = TryResolve<T>()) return found;
    throw std::out_of_range("Assistant provider '" + engine::Demangle(typeid(T).name()) + "' is not registered.");
  }

 protected:
  virtual std::shared_ptr<IAssistantProvider> Find(std::type_index type) const = 0;
};

class AssistantProviderResolver final : public IAssistantProviderResolver {
 public:
  ~AssistantProviderResolver() override { Dispose(); }
  template <class T>
  void Register(std::shared_ptr<T> provider) {
    Add(typeid(T), std::move(provider), engine::Demangle(typeid(T).name()));
  }
  // Disposes every provider, then forgets them.
  void Dispose();

 protected:
  std::shared_ptr<IAssistantProvider> Find(std::type_index type) const override;

 private:
  void Add(std::type_index type, std::shared_ptr<IAssistantProvider> provider, const std::string& typeName);
  std::map<std::type_index, std::shared_ptr<IAssistantProvider>> _providers;
};

}  // namespace devtools
