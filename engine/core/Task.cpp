#include "engine/core/Task.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/LastMainThread.h"

namespace engine::detail {

bool OnMainThread() {
  Engine* engine = Engine::TryCurrent();
  return engine && engine->IsMainThread();
}

// Main-thread code never runs on another thread: once the engine is gone (a test's engine, or
// the app's at exit while a database answer still arrives), what waited to resume on its main
// thread is dropped, as the engine drops its own pending waits when it stops.
void Dispatch(Continuation continuation) {
  if (!continuation) return;
  if (continuation.ResumeOnMain()) {
    Engine* engine = Engine::TryCurrent();
    if (engine && !engine->IsMainThread()) {
      auto shared = std::make_shared<Continuation>(std::move(continuation));
      engine->PostToMain([shared] { shared->Run(); });
      return;
    }
    if (!engine && !OnLastMainThread()) return;
  }
  continuation.Run();
}

}  // namespace engine::detail
