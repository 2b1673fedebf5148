#pragma once
// Guarded execution for the framework's top-level helpers: a failure is logged as a warning
// (and handed to the caller's handler where one is given) and never escapes.
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class MavoFoundation {
 public:
  using ErrorHandler = std::function<void(std::exception_ptr)>;

  // Runs `action`; a failure goes to `onError` first, then to the warning "[SafeRun] Error: <message>".
  static void SafeRun(const std::function<void()>& action, const ErrorHandler& onError = {});

  // The function's result, or `onErrorReturn` after the warning "[SafeInvoke] Error: <message>".
  template <class F, class T>
  static T SafeInvoke(F&& func, T onErrorReturn) {
    try {
      return std::forward<F>(func)();
    } catch (...) {
      WarnFailure("[SafeInvoke] Error: ", std::current_exception());
      return onErrorReturn;
    }
  }

  // Awaits the task the function starts; a failure becomes the warning "[SafeAsync] Error: <message>"
  // and the returned task completes normally.
  static engine::Task<void> SafeAsync(std::function<engine::Task<void>()> asyncFunc);
  // Fire and forget: a failure goes to `onError`, and "[SafeAsync] Error: <message>" to standard output.
  static void SafeAsync(std::function<engine::Task<void>()> action, ErrorHandler onError);

  // The failure's own message ("unknown exception" for a non-standard one).
  static std::string MessageOf(std::exception_ptr error);

 private:
  static void WarnFailure(const char* prefix, std::exception_ptr error) noexcept;
};

}  // namespace mavo::sdk::framework
