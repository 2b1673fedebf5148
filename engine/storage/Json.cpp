#include "engine/storage/Json.h"

namespace engine {

bool JsonNestingExceeds(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > maxDepth) return true;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return false;
}

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  if (text.empty()) {
    json_detail::SetError(error, "empty text");
    return std::nullopt;
  }
  if (JsonNestingExceeds(text, kJsonMaxDepth)) {
    json_detail::SetError(error, "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    json_detail::SetError(error, e.what());
    return std::nullopt;
  }
}

std::string DumpJson(const Json& value, int indent) {
  try {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace engine
