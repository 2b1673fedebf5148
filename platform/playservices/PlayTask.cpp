/*
 * Brings a task's single outcome and its listeners together, whichever comes first. Succeed and
 * Fail both go through Finish, which stores the outcome and takes the waiting listeners; Add
 * queues a listener or, when its outcome is already there, delivers to it directly. Both do their
 * bookkeeping under the task's mutex and call Deliver after releasing it, so a listener may use
 * the same task again.
 */
#include "platform/playservices/PlayTask.h"

#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"

namespace platform::playservices {
namespace {

using native::JavaObject;
using native::JavaValue;

class TaskState : public native::JavaState {
 public:
  std::mutex mutex;
  std::optional<bool> succeeded;
  JavaValue outcome;
  std::vector<JavaObject> onSuccess, onFailure;
};

void Deliver(std::vector<JavaObject> listeners, const char* method, JavaValue value) {
  auto run = [listeners = std::move(listeners), method, value] {
    for (const JavaObject& listener : listeners) listener.CallWith(method, {value});
  };
  // Without a current engine there is no main thread to post to, so the listeners run at once on
  // the calling thread.
  if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->PostToMain(std::move(run));
  else run();
}

void Finish(const PlayTask::Pending& pending, bool success, JavaValue value) {
  auto state = std::static_pointer_cast<TaskState>(pending.state);
  std::vector<JavaObject> listeners;
  {
    std::lock_guard lock(state->mutex);
    // The first outcome wins; a second Succeed or Fail changes nothing and calls nobody.
    if (state->succeeded) return;
    state->succeeded = success;
    state->outcome = value;
    listeners = success ? state->onSuccess : state->onFailure;
    // Both lists are emptied, since listeners for the other outcome can no longer be called.
    state->onSuccess.clear();
    state->onFailure.clear();
  }
  Deliver(std::move(listeners), success ? "onSuccess" : "onFailure", std::move(value));
}

JavaObject Add(TaskState& self, const JavaObject& listener, bool forSuccess) {
  std::optional<bool> done;
  JavaValue outcome;
  {
    std::lock_guard lock(self.mutex);
    done = self.succeeded;
    outcome = self.outcome;
    if (!done) (forSuccess ? self.onSuccess : self.onFailure).push_back(listener);
  }
  // done was read under the same lock as the push, so a matching listener is either queued for
  // Finish or delivered here, not both. One for the other outcome is dropped.
  if (done && *done == forSuccess) Deliver({listener}, forSuccess ? "onSuccess" : "onFailure", outcome);
  return JavaObject();
}

}  // namespace

void PlayTask::Register() {
  native::JavaClassBuilder<TaskState>(kClassName)
      .Method("addOnSuccessListener", [](TaskState& self, JavaObject listener) { return Add(self, listener, true); })
      .Method("addOnFailureListener", [](TaskState& self, JavaObject listener) { return Add(self, listener, false); })
      .Method("isComplete", [](TaskState& self) {
        std::lock_guard lock(self.mutex);
        return self.succeeded.has_value();
      })
      .Register();
}

PlayTask::Pending PlayTask::Create() {
  auto state = std::make_shared<TaskState>();
  return {native::JavaClass::Find(kClassName).Wrap(state), state};
}

void PlayTask::Succeed(const Pending& pending, JavaValue result) { Finish(pending, true, std::move(result)); }

void PlayTask::Fail(const Pending& pending, JavaObject exception) { Finish(pending, false, JavaValue(std::move(exception))); }

namespace {
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&PlayTask::Register);
}  // namespace

}  // namespace platform::playservices
