/*
 * Passes each log entry to every registered delegate, on the thread that logged. The list is never
 * changed in place: registering copies it, adds to the copy and swaps the pointer, while
 * `LogInternal` and `IsLoggable` work on the snapshot they loaded. A reset swaps in an empty list.
 */
#include "framework/core/log/logger/Logger.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::varozu::logger {
namespace {

struct Registration {
  LogDelegate delegate;
  LogLevelFilter filter;
};
using Delegates = std::vector<Registration>;

// Copied on registration so that logging threads read the list without a lock.
struct Registered {
  // Serializes writers: two registrations copying the same list at once would lose one of the two.
  std::mutex writeMutex;
  std::atomic<std::shared_ptr<const Delegates>> delegates{std::make_shared<const Delegates>()};
};

Registered& GetRegistered() {
  static Registered* registered = new Registered();  // never destroyed: platform kits may log during teardown
  return *registered;
}

// Registered during static initialization. An entry being delivered at that moment still finishes
// with its old list.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  Registered& registered = GetRegistered();
  std::lock_guard lock(registered.writeMutex);
  registered.delegates.store(std::make_shared<const Delegates>());
});

}  // namespace

Logger& Logger::Instance() {
  static Logger instance;
  return instance;
}

void Logger::AddLogDelegate(LogDelegate logDelegate, LogLevelFilter filter) {
  Registered& registered = GetRegistered();
  std::lock_guard lock(registered.writeMutex);
  auto next = std::make_shared<Delegates>(*registered.delegates.load());
  next->push_back({std::move(logDelegate), std::move(filter)});
  registered.delegates.store(std::move(next));
}

bool Logger::IsLoggable(int32_t level) const {
  const std::shared_ptr<const Delegates> delegates = GetRegistered().delegates.load();
  for (const Registration& registration : *delegates) {
    // An empty delegate takes no entries, so its filter must not count.
    if (!registration.delegate) continue;
    if (!registration.filter || registration.filter(level)) return true;
  }
  return false;
}

void Logger::Debug(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(1, message, tag, std::move(exception), nullptr);
}
void Logger::Info(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(2, message, tag, std::move(exception), nullptr);
}
void Logger::Warning(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(3, message, tag, std::move(exception), nullptr);
}
void Logger::Error(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(4, message, tag, std::move(exception), nullptr);
}

void Logger::LogInternal(int32_t level, std::string_view message, std::string_view tag, std::exception_ptr exception,
                         const LogExtras* extras) {
  // The snapshot keeps the list alive during the loop. A delegate registered meanwhile gets its
  // first entry with the next call.
  const std::shared_ptr<const Delegates> delegates = GetRegistered().delegates.load();
  for (const Registration& registration : *delegates) {
    // Filters are not asked here, so a delegate must drop unwanted levels itself, as the framework
    // log does. The exception is copied, not moved, so that each delegate receives it.
    if (registration.delegate) registration.delegate(level, message, tag, exception, extras);
  }
}

}  // namespace mavo::sdk::varozu::logger
