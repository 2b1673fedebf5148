/*
 * Gives the platform kits static log calls by forwarding each one to the shared `Logger` with a
 * fixed level number and no extras. It keeps no state and filters nothing itself, so an entry's
 * fate rests with the registered delegates.
 */
#include "framework/core/log/logger/Log.h"

#include "framework/core/log/logger/Logger.h"

namespace mavo::sdk::varozu::logger {

void Log::Debug(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  Logger::Instance().LogInternal(1, message, tag, std::move(exception), nullptr);
}
void Log::Warning(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  Logger::Instance().LogInternal(3, message, tag, std::move(exception), nullptr);
}
void Log::Error(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  Logger::Instance().LogInternal(4, message, tag, std::move(exception), nullptr);
}
void Log::D(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) {
  Logger::Instance().LogInternal(1, message, tag, std::move(exception), nullptr);
}
// The one Info call here; the other three levels have a long and a short form that do the same.
void Log::I(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) {
  Logger::Instance().LogInternal(2, message, tag, std::move(exception), nullptr);
}
void Log::W(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) {
  Logger::Instance().LogInternal(3, message, tag, std::move(exception), nullptr);
}
void Log::E(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) {
  Logger::Instance().LogInternal(4, message, tag, std::move(exception), nullptr);
}

// Ask this before building a costly text; the log calls above do not check it.
bool Log::IsLoggable(int32_t level) { return Logger::Instance().IsLoggable(level); }

}  // namespace mavo::sdk::varozu::logger
