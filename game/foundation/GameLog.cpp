/*
 * Builds the log lines and hands them to engine::Log::Write. Both writers take their time stamp
 * from GetLogTime, the tagged one by way of GetLogText. InitLog sets the lowest level that passes.
 */
#include "game/foundation/GameLog.h"

#include <fmt/args.h>

#include "engine/core/Engine.h"
#include "framework/core/LegacySDKProxy.h"

namespace game::detail {

std::string GameLogCore::GetLogTime() {
  engine::CivilTime now;
  if (engine::Engine* live = engine::Engine::TryCurrent()) {
    now = live->GetClock().LocalNow();
  } else {
    // Used while no engine is live, so lines can be stamped outside its lifetime too. Built on
    // first need and then shared.
    static engine::Clock systemClock;
    now = systemClock.LocalNow();
  }
  return fmt::format("{:04}-{:02}-{:02}-{:02}-{:02}-{:02}", now.year, now.month, now.day, now.hour, now.minute,
                     now.second);
}

std::string GameLogCore::GetLogText(std::string_view tag, std::string_view message) {
  std::string line = GetLogTime();
  line += " [";
  line += tag;
  line += "]::";
  line += message;
  return line;
}

void GameLogCore::Write(engine::LogLevel level, std::string_view message) {
  std::string line = "> ";
  line += GetLogTime();
  line += message;
  engine::Log::Write(level, line);
}

void GameLogCore::WriteTagged(engine::LogLevel level, std::string_view tag, std::string_view message) {
  engine::Log::Write(level, "> " + GetLogText(tag, message));
}

void GameLogCore::InitLog() {
  bool debug = mavo::sdk::framework::LegacySDKProxy::IsDebug();
  engine::Log::SetMinimumLevel(debug ? engine::LogLevel::Info : engine::LogLevel::Error);
}

std::string GameLogCore::Format(std::string_view format, const std::vector<std::string>& args) {
  try {
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const auto& arg : args) store.push_back(arg);
    return fmt::vformat(format, store);
  } catch (const std::exception&) {
    // fmt throws when a placeholder has no argument: "{0} {2}" with two arguments comes back
    // unchanged, so a bad format still yields a line.
    return std::string(format);
  }
}

}  // namespace game::detail
