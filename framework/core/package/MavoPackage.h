#pragma once
// One optional feature module of the framework, in a tree the application supplies. The start-up
// walks the tree pre-order twice: awaited (`DispatchSyncInitialize`, back on the main thread
// before each child) and started without waiting (`DispatchAsyncInitialize`); both visit siblings
// by descending priority (equal priorities in no fixed order). Account changes walk it in the
// order the last initialisation left. A failure ends an awaited walk where it happens.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class MavoPackage : public std::enable_shared_from_this<MavoPackage> {
 public:
  MavoPackage(std::string name, std::vector<std::shared_ptr<MavoPackage>> children, int priority);
  virtual ~MavoPackage() = default;
  MavoPackage(const MavoPackage&) = delete;
  MavoPackage& operator=(const MavoPackage&) = delete;

  // The package's own steps; each completes at once unless a package overrides it.
  virtual engine::Task<void> Initialize();
  virtual engine::Task<void> InitializeAsync();
  virtual engine::Task<void> ClearAccountData();
  virtual engine::Task<void> SwitchSession(std::string oldToken, std::string newToken);

  engine::Task<void> DispatchSyncInitialize();
  // Returns before any package's InitializeAsync has completed; their failures are logged.
  void DispatchAsyncInitialize();
  engine::Task<void> DispatchSwitchSession(std::string oldToken, std::string newToken);
  engine::Task<void> DispatchClearAccountData();

  // This package when it is a T, else the first match depth-first over the children in list order.
  template <class T>
  std::shared_ptr<T> ObtainPackage() {
    if (auto self = std::dynamic_pointer_cast<T>(weak_from_this().lock())) return self;
    if (auto* self = dynamic_cast<T*>(this)) return std::shared_ptr<T>(std::shared_ptr<T>{}, self);
    for (const auto& child : _children) {
      if (auto found = child->ObtainPackage<T>()) return found;
    }
    return nullptr;
  }

  const std::string& Name() const { return _name; }
  int Priority() const { return _priority; }
  const std::vector<std::shared_ptr<MavoPackage>>& Children() const { return _children; }

 private:
  void SortChildren();

  std::string _name;
  std::vector<std::shared_ptr<MavoPackage>> _children;
  int _priority;
};

// The root of the tree, named "root".
class MavoRoot : public MavoPackage {
 public:
  MavoRoot(std::vector<std::shared_ptr<MavoPackage>> children, int priority)
      : MavoPackage("root", std::move(children), priority) {}
};

}  // namespace mavo::sdk::framework
