#include "engine/core/Task.h"

#include <memory>

#include "engine/core/Engine.h"

namespace engine::detail {

bool OnMainThread() {
  Engine* engine = Engine::TryCurrent();
  return engine && engine->IsMainThread();
}

void Dispatch(Continuation continuation) {
  if (!continuation) return;
  Engine* engine = Engine::TryCurrent();
  if (continuation.ResumeOnMain() && engine && !engine->IsMainThread()) {
    auto shared = std::make_shared<Continuation>(std::move(continuation));
    engine->PostToMain([shared] { shared->Run(); });
    return;
  }
  continuation.Run();
}

}  // namespace engine::detail
