/*
 * Turns an object into a log tag by running typeid on it, then forwards the line to GameLog. Each
 * level has two overloads: one passes the message through untouched, the other renders its
 * arguments to text and fills them into the format first. The error overloads compile in every
 * build, while Log and LogWarning exist only under ENABLE_LOG, so code that must build both ways
 * reaches them through the two macros at the end.
 */
#pragma once
// Tagged game-log lines for any object, the tag being the full name of its class. Info and
// warning lines go through SPOTDIFF_LOG_OF / SPOTDIFF_LOG_WARNING_OF (removed without ENABLE_LOG).
#include <string>
#include <typeinfo>
#include <vector>

#include "game/foundation/GameLog.h"
#include "game/foundation/TypeNames.h"

namespace game {

inline namespace SPOTDIFF_GAME_LOG_ABI {

class GameLogExtension {
 public:
  template <class O>
  static void LogError(const O& obj, detail::LogText message) {
    // For a class with virtual functions typeid gives the object's dynamic type, so a call through
    // a base reference is tagged with the derived class; otherwise the tag is the static type.
    GameLog::LogError(TypeNames::FullName(typeid(obj)), message);
  }
  // Naming arg0 apart from the pack keeps this overload out of calls that pass just a message, so
  // a plain message never goes through Fill.
  template <class O, class A0, class... A>
  static void LogError(const O& obj, detail::LogText format, const A0& arg0, const A&... args) {
    GameLog::LogError(TypeNames::FullName(typeid(obj)), Fill(format, arg0, args...));
  }

#ifdef ENABLE_LOG
  template <class O>
  static void Log(const O& obj, detail::LogText message) {
    GameLog::Log(TypeNames::FullName(typeid(obj)), message);
  }
  template <class O, class A0, class... A>
  static void Log(const O& obj, detail::LogText format, const A0& arg0, const A&... args) {
    GameLog::Log(TypeNames::FullName(typeid(obj)), Fill(format, arg0, args...));
  }
  template <class O>
  static void LogWarning(const O& obj, detail::LogText message) {
    GameLog::LogWarning(TypeNames::FullName(typeid(obj)), message);
  }
  template <class O, class A0, class... A>
  static void LogWarning(const O& obj, detail::LogText format, const A0& arg0, const A&... args) {
    GameLog::LogWarning(TypeNames::FullName(typeid(obj)), Fill(format, arg0, args...));
  }
#endif

 private:
  template <class... A>
  static std::string Fill(detail::LogText format, const A&... args) {
    // The braces evaluate the ToText calls from left to right, so element 0 is the text of the
    // first argument.
    return detail::GameLogCore::Format(format.view, std::vector<std::string>{detail::GameLogCore::ToText(args)...});
  }
};

}  // namespace SPOTDIFF_GAME_LOG_ABI

}  // namespace game

#ifdef ENABLE_LOG
#define SPOTDIFF_LOG_OF(...) ::game::GameLogExtension::Log(__VA_ARGS__)
#define SPOTDIFF_LOG_WARNING_OF(...) ::game::GameLogExtension::LogWarning(__VA_ARGS__)
#else
// The arguments sit in the branch that is not taken: they are still compiled, so a variable used
// just for logging counts as used, but they are not evaluated at run time.
#define SPOTDIFF_LOG_OF(...) (true ? (void)0 : ::game::detail::Unevaluated(__VA_ARGS__))
#define SPOTDIFF_LOG_WARNING_OF(...) (true ? (void)0 : ::game::detail::Unevaluated(__VA_ARGS__))
#endif
