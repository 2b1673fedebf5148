/*
 * Carries the outcome of a load from the operation to its handles. Complete records the outcome
 * once, runs the queued handlers and then settles the task, while the handle methods read the
 * shared operation and fall back to empty values when there is none. Result also depends on the
 * handle's token, so a released handle loses the asset but can still report status and error.
 */
#include "engine/assets/AssetLoadHandle.h"

#include "engine/assets/AssetOperation.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
const AssetObject kNoAsset;
const std::string kNoText;
}  // namespace

// An empty failure text alone means success, so a failing caller must pass a reason. Setting done
// first makes a handler added during the loop run at once in OnCompleted.
void AssetOperation::Complete(AssetObject value, std::string failure, std::exception_ptr thrown) {
  if (done) return;
  done = true;
  status = failure.empty() ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed;
  // Nobody holds a reference any more (released before it finished): nothing keeps the asset.
  if (status == AsyncOperationStatus::Succeeded && references > 0) result = std::move(value);
  error = std::move(failure);
  exception = std::move(thrown);
  // Keeps the operation alive even if a handler drops the last handle to it.
  auto self = shared_from_this();
  auto list = std::move(handlers);
  handlers.clear();
  for (auto& [handler, token] : list) {
    try {
      handler(AssetLoadHandle(self, token));
    } catch (const std::exception& e) {
      Log::Error("Asset load of '" + key + "': a completion handler threw: " + e.what());
    } catch (...) {
      Log::Error("Asset load of '" + key + "': a completion handler threw");
    }
  }
  completion.TrySetResult(result);
}

void AssetOperation::WaitForCompletion() {
  if (done) return;
  // Parts finish before the job runs, since a group's outcome depends on them.
  for (auto& part : parts) part.WaitForCompletion();
  if (job) job->RunNow();
}

bool AssetLoadHandle::IsValid() const { return _operation && _token && !_token->released; }
bool AssetLoadHandle::IsDone() const { return _operation && _operation->done; }

AsyncOperationStatus AssetLoadHandle::Status() const {
  return _operation ? _operation->status : AsyncOperationStatus::None;
}

float AssetLoadHandle::PercentComplete() const {
  if (!_operation) return 0.0f;
  if (_operation->done) return 1.0f;
  if (_operation->parts.empty()) return 0.0f;
  std::size_t finished = 0;
  for (const auto& part : _operation->parts) finished += part.IsDone() ? 1 : 0;
  // The extra one stands for the operation's own completion: 2 of 4 parts done gives 2/5 = 0.4,
  // and all 4 give 0.8.
  return static_cast<float>(finished) / static_cast<float>(_operation->parts.size() + 1);
}

const std::string& AssetLoadHandle::Key() const { return _operation ? _operation->key : kNoText; }
const AssetObject& AssetLoadHandle::Result() const { return IsValid() ? _operation->result : kNoAsset; }
const std::string& AssetLoadHandle::Error() const { return _operation ? _operation->error : kNoText; }
std::exception_ptr AssetLoadHandle::OperationException() const { return _operation ? _operation->exception : nullptr; }

void AssetLoadHandle::OnCompleted(std::function<void(const AssetLoadHandle&)> handler) const {
  if (!_operation || !handler) return;
  // An exception from the handler reaches the caller here, whereas Complete catches and logs it.
  if (_operation->done) {
    handler(*this);
    return;
  }
  _operation->handlers.emplace_back(std::move(handler), _token);
}

Task<AssetObject> AssetLoadHandle::GetTask() const {
  if (!_operation) return FromResult(AssetObject{});
  return _operation->completion.GetTask();
}

const AssetObject& AssetLoadHandle::WaitForCompletion() const {
  if (!_operation) return kNoAsset;
  _operation->WaitForCompletion();
  return Result();
}

}  // namespace engine
