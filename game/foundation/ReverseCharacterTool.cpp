/*
 * Reverses UTF-8 text by decoding it to whole characters and encoding them again from the back.
 */
#include "game/foundation/ReverseCharacterTool.h"

#include <exception>
#include <vector>

#include "engine/core/Utf8.h"
#include "game/foundation/GameLog.h"

namespace game {

std::string ReverseCharacterTool::ReverseCharacter(std::string_view text) const {
  if (text.empty()) return {};
  std::string result;
  try {
    const std::vector<char32_t> characters = engine::Utf8::Decode(text);
    result.reserve(text.size());
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) engine::Utf8::Append(result, *it);
  } catch (const std::exception& e) {
    // When Decode throws, `result` is still empty, so the caller gets an empty string.
    GameLog::LogError(detail::GameLogCore::ToText(e) + "颠倒阿拉伯语或者希伯来语出错" + std::string(text));
  }
  return result;
}

}  // namespace game
