#pragma once
// What the storage tests share: a fresh persistent folder and process state per test, the SQLite
// bridge's calls recorded on their way to the real plug-in, and a blocking wait for a task that
// the plug-in's threads complete (no engine runs, so nothing waits for the main thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AndroidSqliteApi.h"
#include "framework/core/storage/IMavoSqliteApi.h"
#include "framework/core/storage/Sqlite.h"
#include "framework/core/storage/SqliteDatabaseFactory.h"
#include "framework/tests/core/native/NativeTestSupport.h"

namespace mavo::sdk::framework::storage::testing {

using mavo::varozu::platform::native::testing::FailureOf;
using mavo::varozu::platform::native::testing::WaitFor;

// Hands every call on to the plug-in and keeps its method and arguments.
class RecordingApi : public IMavoSqliteApi {
 public:
  explicit RecordingApi(std::shared_ptr<IMavoSqliteApi> inner) : _inner(std::move(inner)) {}
  void Invoke(MethodCall call, std::shared_ptr<IResultCallback> callback) override {
    {
      std::lock_guard lock(_mutex);
      _calls.push_back(call);
    }
    _inner->Invoke(std::move(call), std::move(callback));
  }
  std::vector<MethodCall> Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
  }
  // The "sql" of every call that has one, in order.
  std::vector<std::string> Statements() const {
    std::vector<std::string> texts;
    for (const MethodCall& call : Calls())
      if (const NativeValue* sql = call.Arguments.Find("sql")) texts.push_back(sql->ToText());
    return texts;
  }
  int Count(std::string_view method) const {
    const auto calls = Calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const MethodCall& c) { return c.Method == method; }));
  }
  void Clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
  }

 private:
  std::shared_ptr<IMavoSqliteApi> _inner;
  mutable std::mutex _mutex;
  std::vector<MethodCall> _calls;
};

class StorageTest : public mavo::varozu::platform::native::testing::NativeCallTest {
 protected:
  StorageTest() : api(std::make_shared<RecordingApi>(std::make_shared<AndroidSqliteApi>())) {
    engine::Paths::SetPersistentDataPath(dir.Path());
    Sqlite::DatabaseFactory().SetApi(api);
  }
  ~StorageTest() override { Sqlite::DatabaseFactory().Reset(); }

  // The task's result once it completed (a failure fails the test and rethrows).
  template <class T>
  static T Await(const engine::Task<T>& task) {
    EXPECT_TRUE(WaitFor(task)) << "the task did not complete";
    return task.Result();
  }
  // The failure's text; "" when the task succeeded.
  template <class T>
  static std::string FailureText(const engine::Task<T>& task) {
    EXPECT_TRUE(WaitFor(task)) << "the task did not complete";
    if (!task.IsFaulted()) return "";
    try {
      std::rethrow_exception(task.Exception());
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  static bool Logged(std::string_view text) {
    const auto records = Log::DumpRecords();
    return std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.Message() == text; });
  }
  static bool LoggedStarting(std::string_view prefix) {
    const auto records = Log::DumpRecords();
    return std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.Message().starts_with(prefix); });
  }

  engine::TempDir dir{"storage-test"};
  std::shared_ptr<RecordingApi> api;
};

}  // namespace mavo::sdk::framework::storage::testing
