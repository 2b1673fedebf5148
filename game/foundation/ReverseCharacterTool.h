#pragma once
// Puts Arabic and Hebrew texts of ILData into display order for a left-to-right renderer.
#include <string>
#include <string_view>

#include "engine/scene/Singleton.h"

namespace game {

class ReverseCharacterTool : public engine::Singleton<ReverseCharacterTool> {
 public:
  // The characters of `text` from the last to the first; empty text for empty input. A
  // character outside the 16-bit range (an emoji, say) moves as one, so the result stays
  // valid text.
  std::string ReverseCharacter(std::string_view text) const;
};

}  // namespace game
