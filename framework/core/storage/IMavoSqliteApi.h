#pragma once
// The call interface of the SQLite bridge: one named method call with its arguments, answered
// later by the platform's SQLite plug-in.
//
//   engine::Task<int64_t> rowId = api.InvokeMethod<int64_t>("insert", NativeMap{{"sql", sql}, {"arguments", args}, {"id", id}});
//
// The task completes with an answer of exactly T (T's empty value for none), or fails with
// `SqlitePlatformException` ("code: message"; "internal" when the call could not be handed over
// or got no answer in time), `SqliteFormatException` for an answer of another type, or
// `SqliteNotImplementedException`. It completes on the thread that answers, except that a
// continuation suspended on the main thread resumes there.
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Task.h"
#include "framework/core/storage/MethodCall.h"
#include "framework/core/storage/SqliteResultCallback.h"

namespace mavo::sdk::framework::storage {

class IMavoSqliteApi {
 public:
  virtual ~IMavoSqliteApi() = default;

  template <class T>
  engine::Task<T> InvokeMethod(std::string method, NativeValue arguments = {}) {
    auto callback = std::make_shared<SqliteResultCallback<T>>();
    engine::Task<T> task = callback->Task();
    Invoke(MethodCall{std::move(method), std::move(arguments)}, std::move(callback));
    return task;
  }

  // Hands one call over; the callback is completed once, on whatever thread answers. Never throws.
  virtual void Invoke(MethodCall call, std::shared_ptr<IResultCallback> callback) = 0;
};

}  // namespace mavo::sdk::framework::storage
