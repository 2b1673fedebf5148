#pragma once
// The handle of one asset load: done flag, status, result, the failure, a completion
// event, a task to await and a blocking wait. Copies share one reference to the loaded
// asset, which AssetCatalogue::Release gives back.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetObject.h"
#include "engine/core/Task.h"

namespace engine {

enum class AsyncOperationStatus { None, Succeeded, Failed };

struct AssetOperation;
struct AssetHandleToken;

class AssetLoadHandle {
 public:
  AssetLoadHandle() = default;

  // False for a default handle and once released.
  bool IsValid() const;
  bool IsDone() const;
  AsyncOperationStatus Status() const;
  float PercentComplete() const;
  const std::string& Key() const;
  // Empty until done, on failure and once released.
  const AssetObject& Result() const;
  template <class T>
  std::shared_ptr<T> ResultAs() const {
    return Result().template As<T>();
  }
  // Why it failed; empty otherwise.
  const std::string& Error() const;
  std::exception_ptr OperationException() const;

  // Runs on the main thread once the load is done; at once when it already is.
  void OnCompleted(std::function<void(const AssetLoadHandle&)> handler) const;
  // Completes with the result (empty on failure) when the load is done.
  Task<AssetObject> GetTask() const;
  // Main thread: finishes the load now (blocking on a worker that is reading it) and gives the result.
  const AssetObject& WaitForCompletion() const;

  bool operator==(const AssetLoadHandle& other) const { return _token == other._token; }

 private:
  friend class AssetCatalogue;
  friend struct AssetOperation;
  AssetLoadHandle(std::shared_ptr<AssetOperation> operation, std::shared_ptr<AssetHandleToken> token)
      : _operation(std::move(operation)), _token(std::move(token)) {}

  std::shared_ptr<AssetOperation> _operation;
  std::shared_ptr<AssetHandleToken> _token;
};

}  // namespace engine
