#pragma once
// What the native call tests share: the platform kits' lines as they were logged (level, tag,
// text, thread), and a blocking wait for a task that another thread completes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/Task.h"
#include "framework/core/log/logger/Logger.h"
#include "framework/core/native/NativeValue.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::varozu::platform::native {
// How test failures show a value.
inline void PrintTo(const NativeValue& value, std::ostream* out) { *out << value.TypeName() << " " << value.ToText(); }
}  // namespace mavo::varozu::platform::native

namespace mavo::varozu::platform::native::testing {

struct KitLine {
  int32_t level;
  std::string tag;
  std::string text;
  std::string thread;
};

// Records the platform kits' entries from its creation on; `keepDebug` false makes debug entries
// count as not kept (as at runtime level Info), so texts built only for them are skipped.
class KitLog {
 public:
  explicit KitLog(bool keepDebug = true) : _shared(std::make_shared<Shared>()) {
    _shared->keepDebug = keepDebug;
    std::weak_ptr<Shared> weak = _shared;
    mavo::sdk::varozu::logger::Logger::Instance().AddLogDelegate(
        [weak](int32_t level, std::string_view message, std::string_view tag, std::exception_ptr, const auto*) {
          if (auto shared = weak.lock()) {
            std::lock_guard lock(shared->mutex);
            shared->lines.push_back({level, std::string(tag), std::string(message), engine::CurrentThread::Name()});
          }
        },
        [weak](int32_t level) {
          auto shared = weak.lock();
          return shared && (level > 1 || shared->keepDebug);
        });
  }

  std::vector<KitLine> Lines() const {
    std::lock_guard lock(_shared->mutex);
    return _shared->lines;
  }
  bool Has(int32_t level, std::string_view tag, std::string_view text) const {
    const auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const KitLine& line) { return line.level == level && line.tag == tag && line.text == text; });
  }
  // Lines whose text begins with `prefix`.
  std::vector<KitLine> Starting(std::string_view prefix) const {
    std::vector<KitLine> found;
    for (const auto& line : Lines())
      if (line.text.starts_with(prefix)) found.push_back(line);
    return found;
  }
  int Count(std::string_view text) const {
    const auto lines = Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const KitLine& l) { return l.text == text; }));
  }
  void Clear() {
    std::lock_guard lock(_shared->mutex);
    _shared->lines.clear();
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::vector<KitLine> lines;
    bool keepDebug = true;
  };
  std::shared_ptr<Shared> _shared;
};

// The native calls complete on other threads with no engine to come back to: the framework
// fixture without one (its process state is reset before the members are made, so a log recorder
// registers with the reset state, and again after they are gone).
class NativeCallTest : public mavo::sdk::framework::FrameworkProcessTest {
 protected:
  // Only once the gates and loopers of the members have stopped.
  void TearDown() override {}
};

// Blocks until the task completes (on whatever thread completes it); false after 10 s, which
// only a hung call reaches. Not for tasks awaited on a live engine's main thread.
template <class T>
bool WaitFor(const engine::Task<T>& task) {
  auto done = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
  auto flag = std::make_shared<bool>(false);
  task.OnCompleted([done, flag] {
    {
      std::lock_guard lock(done->first);
      *flag = true;
    }
    done->second.notify_all();
  });
  std::unique_lock lock(done->first);
  return done->second.wait_for(lock, std::chrono::seconds(10), [&] { return *flag; });
}

// The error a failed task holds, as E; null when it did not fail with one.
template <class E, class T>
std::shared_ptr<E> FailureOf(const engine::Task<T>& task) {
  if (!task.IsFaulted()) return nullptr;
  try {
    std::rethrow_exception(task.Exception());
  } catch (const E& error) {
    return std::make_shared<E>(error);
  } catch (...) {
  }
  return nullptr;
}

}  // namespace mavo::varozu::platform::native::testing
