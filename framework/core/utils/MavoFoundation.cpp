/*
 * Runs callables behind catch-all handlers, turning what they throw into a message instead of
 * passing it on. SafeRun and the awaitable SafeAsync report through WarnFailure, while the
 * SafeAsync overload with a handler starts AwaitReporting and drops its task. An empty callable
 * does nothing.
 */
#include "framework/core/utils/MavoFoundation.h"

#include <iostream>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

// Both parameters are taken by value so that the coroutine frame owns them: the caller may have
// returned while the action is still suspended.
engine::Task<void> AwaitReporting(std::function<engine::Task<void>()> action, MavoFoundation::ErrorHandler onError) {
  try {
    if (action) co_await action();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (onError) {
      try {
        // An exception from the handler is swallowed, so the original error is still printed
        // below.
        onError(error);
      } catch (...) {
      }
    }
    std::cout << "[SafeAsync] Error: " << MavoFoundation::MessageOf(error) << std::endl;
  }
}

}  // namespace

std::string MavoFoundation::MessageOf(std::exception_ptr error) {
  if (!error) return {};
  try {
    // An exception_ptr cannot be inspected directly, so it is rethrown here to reach its what()
    // text.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Building the text or logging it may throw; the catch-all keeps that from ending the process
// through noexcept.
void MavoFoundation::WarnFailure(const char* prefix, std::exception_ptr error) noexcept {
  try {
    Log::W(std::string(prefix) + MessageOf(error));
  } catch (...) {
  }
}

void MavoFoundation::SafeRun(const std::function<void()>& action, const ErrorHandler& onError) {
  try {
    if (action) action();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (onError) {
      // The handler is guarded too: nothing leaves SafeRun.
      try {
        onError(error);
      } catch (...) {
      }
    }
    WarnFailure("[SafeRun] Error: ", error);
  }
}

engine::Task<void> MavoFoundation::SafeAsync(std::function<engine::Task<void>()> asyncFunc) {
  try {
    if (asyncFunc) co_await asyncFunc();
  } catch (...) {
    WarnFailure("[SafeAsync] Error: ", std::current_exception());
  }
}

void MavoFoundation::SafeAsync(std::function<engine::Task<void>()> action, ErrorHandler onError) {
  // The task owns itself while it waits; nobody awaits it.
  (void)AwaitReporting(std::move(action), std::move(onError));
}

}  // namespace mavo::sdk::framework
