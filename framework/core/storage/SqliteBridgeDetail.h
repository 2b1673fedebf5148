#pragma once
// What the bridge's own files share: the lock under which calls outside a transaction are handed
// over, the call itself, and the platform's errors as the bridge raises them.
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "framework/core/storage/DatabaseException.h"
#include "framework/core/storage/IMavoSqliteApi.h"
#include "framework/core/storage/SqliteResultCallback.h"

namespace mavo::sdk::framework::storage::detail {

std::mutex& HandOverLock();
// The message stays "code: message"; the result keeps the code and the details (the "sql").
SqliteDatabaseException FromPlatform(const SqlitePlatformException& error);

// Holds a frame of a lockstep run until the answer has been handled: the code it resumes (the
// next statement of a chain, a post to the main thread) runs inside the completion.
class AwaitedCallback : public IResultCallback {
 public:
  AwaitedCallback(std::shared_ptr<IResultCallback> inner, engine::AwaitedWork::Ticket ticket)
      : _inner(std::move(inner)), _ticket(std::move(ticket)) {}
  void OnResult(NativeValue result) override {
    _inner->OnResult(std::move(result));
    _ticket.End();
  }
  void OnError(std::string code, std::string message, NativeValue details) override {
    _inner->OnError(std::move(code), std::move(message), std::move(details));
    _ticket.End();
  }
  void OnNotImplemented() override {
    _inner->OnNotImplemented();
    _ticket.End();
  }

 private:
  std::shared_ptr<IResultCallback> _inner;
  engine::AwaitedWork::Ticket _ticket;
};

// One call to the plug-in, as IMavoSqliteApi::InvokeMethod, counted as work the frames wait for.
template <class T>
engine::Task<T> Call(IMavoSqliteApi& api, std::string method, NativeValue arguments) {
  auto callback = std::make_shared<SqliteResultCallback<T>>();
  engine::Task<T> task = callback->Task();
  std::shared_ptr<IResultCallback> handler = callback;
  if (engine::Engine* live = engine::Engine::TryCurrent()) {
    handler = std::make_shared<AwaitedCallback>(std::move(handler), live->Awaited().Begin("sqlite " + method));
  }
  api.Invoke(MethodCall{std::move(method), std::move(arguments)}, std::move(handler));
  return task;
}

}  // namespace mavo::sdk::framework::storage::detail
