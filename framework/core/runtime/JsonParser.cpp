/*
 * Writes a JSON value as text, turning an exception from the dump into a log entry and an empty
 * string, and holds the logging that the header's template shares.
 */
#include "framework/core/runtime/JsonParser.h"

#include "engine/core/Log.h"

namespace mavo::sdk::framework {

std::string JsonParser::ToJson(const nlohmann::json& value, bool prettyFormat) {
  try {
    return value.dump(prettyFormat ? 2 : -1);
  } catch (const std::exception& e) {
    LogFailure(e);
    return {};
  }
}

void JsonParser::LogFailure(const std::exception& failure) { engine::Log::Error(failure.what()); }

}  // namespace mavo::sdk::framework
