/*
 * Lets the player edit the display name and stores it on claim. The input field passes each typed
 * character through OnValidateInput, which enforces the byte limit and the refused character
 * classes. OnShow loads the stored name, and OnClaimBtnClick saves the field's text, announces the
 * change and closes. Closing by the button or the mask discards the edit.
 */
#include "game/progression/views/SetNameView.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "engine/core/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TipView.h"

namespace game {
namespace {

// One UTF-16 unit against the patterns, in their order: surrogate, private use, unassigned,
// the dingbat block. A code point outside the first plane reaches here as its two halves.
bool Refused(char16_t unit) {
  // An emoji such as U+1F600 arrives as D83D and DE00, and the first half is already refused as a
  // surrogate. Within the first plane the last test refuses U+2713, while U+2600 lies below the
  // block and passes.
  const int8_t category = u_charType(unit);
  if (category == U_SURROGATE) return true;
  if (category == U_PRIVATE_USE_CHAR) return true;
  if (category == U_UNASSIGNED) return true;
  return unit >= 0x2702 && unit <= 0x27B0;
}

}  // namespace

void SetNameView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_nameInput", &SetNameView::_nameInput)
      .Field("_btnClaim", &SetNameView::_btnClaim)
      .Field("_btnClose", &SetNameView::_btnClose)
      .Field("_maskClose", &SetNameView::_maskClose);
}

bool SetNameView::BEmoji(std::string_view str) {
  const icu::UnicodeString units = icu::UnicodeString::fromUTF8(icu::StringPiece(str.data(), str.size()));
  for (int32_t i = 0; i < units.length(); ++i) {
    if (Refused(units.charAt(i))) return true;
  }
  return false;
}

char32_t SetNameView::OnValidateInput(const std::string& text, int /*charIndex*/, char32_t addedChar) {
  std::string added;
  engine::Utf8::Append(added, addedChar);
  // The limit counts bytes, not characters: after 14 bytes an "a" still fits but a two-byte "é" is
  // refused, and five three-byte characters fill the field.
  if (text.size() + added.size() > kMaxNameBytes) return 0;
  // A lone surrogate cannot be encoded (it comes out as U+FFFD): refuse it as its own category.
  if (addedChar >= 0xD800 && addedChar <= 0xDFFF) return 0;
  return BEmoji(added) ? 0 : addedChar;
}

void SetNameView::OnInitView() {
  engine::Ref<SetNameView> self(this);
  // The check is a static function and holds no view, so it needs no guard like the button
  // listeners below.
  if (_nameInput) _nameInput->onValidateInput = &SetNameView::OnValidateInput;
  if (_btnClaim) _btnClaim->onClick.AddListener([self] {
    if (self) self->OnClaimBtnClick();
  });
  for (const engine::Ref<engine::Button>& button : {_btnClose, _maskClose}) {
    if (button) button->onClick.AddListener([self] {
      if (self) self->OnCloseBtnClick();
    });
  }
}

void SetNameView::OnShow() {
  if (_nameInput) _nameInput->SetTextWithoutNotify(UserInfoManager::Instance().Data().Name());
}

void SetNameView::OnClaimBtnClick() {
  const std::string name = _nameInput ? _nameInput->GetText() : std::string();
  // An empty name leaves the editor open with a tip, and nothing is stored or announced.
  if (name.empty()) {
    TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipInvalidName));
    return;
  }
  // The name is stored before the event is raised, because a listener such as SettingView reads it
  // back from UserInfoManager, not from the event.
  UserInfoManager::Instance().Data().SetPlayerName(name, true);
  EventMgr::Instance().Raise(PlayerNameChangeEvent());
  CloseSelf();
}

void SetNameView::OnCloseBtnClick() { CloseSelf(); }

}  // namespace game
