#pragma once
// The game's log facade. Every line goes to the engine's log sink as "> ", the local
// time "yyyy-MM-dd-HH-mm-ss" and the message; a tagged line puts " [tag]::" between
// the time and the message. Info and warning calls go through the SPOTDIFF_LOG* macros:
// without ENABLE_LOG (the game is built with it) a call is removed whole, its arguments
// never evaluated, and the functions themselves do not exist. Any thread.
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/ExceptionInfo.h"

namespace game {

namespace detail {

// A text argument; a null pointer counts as empty.
struct LogText {
  LogText(const char* text) : view(text ? std::string_view(text) : std::string_view()) {}
  LogText(std::string_view text) : view(text) {}
  LogText(const std::string& text) : view(text) {}
  std::string_view view;
};

class GameLogCore {
 public:
  static std::string GetLogTime();
  static std::string GetLogText(std::string_view tag, std::string_view message);
  static void Write(engine::LogLevel level, std::string_view message);
  static void WriteTagged(engine::LogLevel level, std::string_view tag, std::string_view message);
  static void InitLog();
  // Fills numbered placeholders ({0}, {1}, ...); a format that does not fit is written as it is.
  static std::string Format(std::string_view format, const std::vector<std::string>& args);

  // The text form of any message object.
  template <class M>
  static std::string ToText(const M& message) {
    if constexpr (std::is_same_v<M, std::nullptr_t>) {
      return {};
    } else if constexpr (std::is_convertible_v<const M&, const char*>) {
      const char* text = message;
      return text ? std::string(text) : std::string();
    } else if constexpr (std::is_convertible_v<const M&, std::string_view>) {
      return std::string(std::string_view(message));
    } else if constexpr (std::is_base_of_v<std::exception, M>) {
      return engine::ExceptionInfo::From(message).FullText();
    } else if constexpr (std::is_same_v<M, std::exception_ptr>) {
      return engine::ExceptionInfo::From(message).FullText();
    } else if constexpr (std::is_same_v<M, bool>) {
      return message ? "True" : "False";
    } else {
      return fmt::format("{}", message);
    }
  }
};

}  // namespace detail

#ifdef ENABLE_LOG
#define SPOTDIFF_GAME_LOG_ABI log_enabled
#else
#define SPOTDIFF_GAME_LOG_ABI log_disabled
#endif

// The namespace keeps the two builds of the facade apart, so a file built without the switch links safely.
inline namespace SPOTDIFF_GAME_LOG_ABI {

class GameLog {
 public:
  static constexpr const char* PreFix = "> ";
  static constexpr const char* MACRO_LOG = "ENABLE_LOG";

  static std::string GetLogTime() { return detail::GameLogCore::GetLogTime(); }
  // The tagged line without the "> " prefix.
  static std::string GetLogText(detail::LogText tag, detail::LogText message) {
    return detail::GameLogCore::GetLogText(tag.view, message.view);
  }
  // Fixes which levels reach the sink: everything in a debug build, else errors only.
  static void InitLog() { detail::GameLogCore::InitLog(); }

  template <class M>
  static void LogError(const M& message) {
    detail::GameLogCore::Write(engine::LogLevel::Error, detail::GameLogCore::ToText(message));
  }
  static void LogError(detail::LogText tag, detail::LogText message) {
    detail::GameLogCore::WriteTagged(engine::LogLevel::Error, tag.view, message.view);
  }

#ifdef ENABLE_LOG
  template <class M>
  static void Log(const M& message) {
    detail::GameLogCore::Write(engine::LogLevel::Info, detail::GameLogCore::ToText(message));
  }
  static void Log(detail::LogText tag, detail::LogText message) {
    detail::GameLogCore::WriteTagged(engine::LogLevel::Info, tag.view, message.view);
  }
  template <class M>
  static void LogWarning(const M& message) {
    detail::GameLogCore::Write(engine::LogLevel::Warning, detail::GameLogCore::ToText(message));
  }
  static void LogWarning(detail::LogText tag, detail::LogText message) {
    detail::GameLogCore::WriteTagged(engine::LogLevel::Warning, tag.view, message.view);
  }
  // Writes nothing, whatever the condition.
  template <class... A>
  static void LogAssert(bool, const A&...) {}
#endif
};

}  // namespace SPOTDIFF_GAME_LOG_ABI

namespace detail {
// Names the arguments of a removed call so they still compile and count as used; never called.
template <class... A>
constexpr void Unevaluated(const A&...) {}
}  // namespace detail

}  // namespace game

#ifdef ENABLE_LOG
#define SPOTDIFF_LOG(...) ::game::GameLog::Log(__VA_ARGS__)
#define SPOTDIFF_LOG_WARNING(...) ::game::GameLog::LogWarning(__VA_ARGS__)
#define SPOTDIFF_LOG_ASSERT(...) ::game::GameLog::LogAssert(__VA_ARGS__)
#else
#define SPOTDIFF_LOG(...) (true ? (void)0 : ::game::detail::Unevaluated(__VA_ARGS__))
#define SPOTDIFF_LOG_WARNING(...) (true ? (void)0 : ::game::detail::Unevaluated(__VA_ARGS__))
#define SPOTDIFF_LOG_ASSERT(...) (true ? (void)0 : ::game::detail::Unevaluated(__VA_ARGS__))
#endif
