/*
 * Walks a tree of packages, running each package's own step before its children's. The awaited
 * walks are nested coroutines, so an exception from one step passes up through every ancestor and
 * the siblings after it are not reached. The unawaited walk catches and logs per package instead
 * and carries on. The two initialisation walks sort the stored child list, and the session and
 * account walks just read that order.
 */
#include "framework/core/package/MavoPackage.h"

#include <algorithm>

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

MavoPackage::MavoPackage(std::string name, std::vector<std::shared_ptr<MavoPackage>> children, int priority)
    : _name(std::move(name)), _children(std::move(children)), _priority(priority) {
  // Null children are dropped here, so the walks can dereference every child without a check.
  std::erase(_children, nullptr);
}

engine::Task<void> MavoPackage::Initialize() { return engine::CompletedTask(); }
engine::Task<void> MavoPackage::InitializeAsync() { return engine::CompletedTask(); }
engine::Task<void> MavoPackage::ClearAccountData() { return engine::CompletedTask(); }
engine::Task<void> MavoPackage::SwitchSession(std::string, std::string) { return engine::CompletedTask(); }

void MavoPackage::SortChildren() {
  std::sort(_children.begin(), _children.end(),
            [](const auto& a, const auto& b) { return a->_priority > b->_priority; });
}

engine::Task<void> MavoPackage::DispatchSyncInitialize() {
  // On a package that no shared_ptr owns, lock() gives null and the walk still runs, where
  // shared_from_this() would throw.
  auto keep = weak_from_this().lock();  // a package owned by the tree stays alive across the walk
  co_await Initialize();
  SortChildren();
  // The loop runs over a copy because it suspends between children: another walk may sort the
  // member list meanwhile, which would upset iteration over it.
  const auto children = _children;
  for (const auto& child : children) {
    co_await engine::SwitchToMainThread();
    co_await child->DispatchSyncInitialize();
  }
}

void MavoPackage::DispatchAsyncInitialize() {
  // The catch takes what is thrown before a task exists, the callback what fails inside the task.
  // The callback holds a copy of the name, since it may run after this package is gone.
  try {
    engine::Forget(InitializeAsync(), [name = _name](std::exception_ptr error) {
      Log::E("Package " + name + " InitializeAsync failed", "MavoPackage", error);
    });
  } catch (...) {
    Log::E("Package " + _name + " InitializeAsync failed", "MavoPackage", std::current_exception());
  }
  SortChildren();
  const auto children = _children;
  for (const auto& child : children) child->DispatchAsyncInitialize();
}

engine::Task<void> MavoPackage::DispatchSwitchSession(std::string oldToken, std::string newToken) {
  auto keep = weak_from_this().lock();
  co_await SwitchSession(oldToken, newToken);
  const auto children = _children;
  for (const auto& child : children) co_await child->DispatchSwitchSession(oldToken, newToken);
}

engine::Task<void> MavoPackage::DispatchClearAccountData() {
  auto keep = weak_from_this().lock();
  co_await ClearAccountData();
  const auto children = _children;
  for (const auto& child : children) co_await child->DispatchClearAccountData();
}

}  // namespace mavo::sdk::framework
