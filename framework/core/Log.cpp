/*
 * Formats a message, its tag and an optional exception into one text and passes it to the engine's
 * log, with all four levels sharing a single writer. Debug and info lines both go out at the
 * engine's Info level, so they cannot be told apart there.
 */
#include "framework/core/Log.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/ExceptionInfo.h"

namespace mavo::sdk::framework {
namespace {

void Write(engine::LogLevel level, std::string_view message, std::string_view tag,
           std::exception_ptr exception) noexcept {
  // Building the text can throw, for example when memory runs out, and an exception leaving a
  // noexcept function would end the program.
  try {
    std::string line = "[";
    line += tag;
    line += "] ";
    line += message;
    if (exception) {
      line += "\n";
      line += engine::ExceptionInfo::From(exception).FullText();
    }
    engine::Log::Write(level, line);
  } catch (...) {
  }
}

}  // namespace

void Log::D(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) noexcept {
  Write(engine::LogLevel::Info, message, tag, exception);
}

void Log::I(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) noexcept {
  Write(engine::LogLevel::Info, message, tag, exception);
}

void Log::W(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) noexcept {
  Write(engine::LogLevel::Warning, message, tag, exception);
}

void Log::E(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) noexcept {
  Write(engine::LogLevel::Error, message, tag, exception);
}

}  // namespace mavo::sdk::framework
