#pragma once
// The name editor: the player's display name, at most 15 bytes of UTF-8, with emoji-like
// characters refused as they are typed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class InputField;
class ComponentSchema;
}  // namespace engine

namespace game {

class SetNameView : public engine::Behaviour<SetNameView, ViewBase> {
 public:
  static constexpr std::size_t kMaxNameBytes = 15;

  static void Describe(engine::ComponentSchema& schema);


  // The input field's per-character check: the character to insert, or 0 to refuse it.
  static char32_t OnValidateInput(const std::string& text, int charIndex, char32_t addedChar);
  // True when any refusal pattern matches one of the string's UTF-16 units.
  static bool BEmoji(std::string_view str);

  void OnClaimBtnClick();
  void OnCloseBtnClick();

  engine::Ref<engine::InputField> _nameInput;
  engine::Ref<engine::Button> _btnClaim;
  engine::Ref<engine::Button> _btnClose;
  engine::Ref<engine::Button> _maskClose;
  // The refusal patterns, tried in order; a character is refused when any matches.
  std::vector<std::string> patten = {"\\p{Cs}", "\\p{Co}", "\\p{Cn}", "[\\u2702-\\u27B0]"};

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override {}
};

}  // namespace game
