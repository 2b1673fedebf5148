/*
 * Logs stream errors that no handler took, rethrowing each one locally to reach its message.
 */
#include "engine/reactive/Observable.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

void ReportUnhandledError(std::exception_ptr error) {
  try {
    // Rethrowing a null exception_ptr is undefined, so an empty error falls through to the plain
    // message.
    if (error) std::rethrow_exception(error);
    Log::Error("Reactive: a stream failed without an error handler");
  } catch (const std::exception& e) {
    Log::Error(std::string("Reactive: a stream failed without an error handler: ") + e.what());
  } catch (...) {
    Log::Error("Reactive: a stream failed without an error handler (unknown exception)");
  }
}

}  // namespace engine::detail
