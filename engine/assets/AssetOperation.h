#pragma once
// Internal to the asset module: the shared state behind load handles.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/AssetLoadHandle.h"
#include "engine/assets/DeferredWork.h"

namespace engine {

// One load call's reference; every copy of its handle shares it.
struct AssetHandleToken {
  bool released = false;
};

struct AssetOperation : std::enable_shared_from_this<AssetOperation> {
  std::string key;
  std::type_index type = typeid(void);
  bool done = false;
  AsyncOperationStatus status = AsyncOperationStatus::None;
  AssetObject result;
  std::string error;
  std::exception_ptr exception;
  int references = 0;
  std::shared_ptr<DeferredWork> job;
  // Group operations: their parts, finished before the group; released with it when owned.
  std::vector<AssetLoadHandle> parts;
  bool ownsParts = false;
  // Called once the last reference is given back (the catalogue drops its cache entry).
  std::function<void(AssetOperation&)> onLastRelease;
  TaskCompletionSource<AssetObject> completion;
  std::vector<std::pair<std::function<void(const AssetLoadHandle&)>, std::shared_ptr<AssetHandleToken>>> handlers;

  AssetLoadHandle NewHandle() {
    ++references;
    return AssetLoadHandle(shared_from_this(), std::make_shared<AssetHandleToken>());
  }
  // Sets the outcome, then runs the completion handlers and the task's continuations.
  void Complete(AssetObject value, std::string failure, std::exception_ptr thrown);
  void WaitForCompletion();
};

}  // namespace engine
