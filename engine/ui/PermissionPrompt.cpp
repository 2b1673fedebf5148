/*
 * Builds the permission question as a card on a system-sheet overlay, with an icon, a message and
 * two buttons. Each button passes its answer to Permission::AnswerPrompt; nothing here removes the
 * sheet, and the root is returned to the caller.
 */
#include "engine/ui/PermissionPrompt.h"

#include <string_view>

#include "engine/device/Permission.h"
#include "engine/ui/SystemSheet.h"

namespace engine {
namespace {

std::string PromptText(std::string_view permission) {
  if (permission == Permission::kPostNotifications)
    return sheet::Translate("perm_notifications", "Allow this app to send you notifications?");
  // Other permissions have no wording of their own, so their raw name is shown.
  return std::string(permission);
}

}  // namespace

GameObject* ShowPermissionPrompt(const std::string& permission) {
  GameObject* root = sheet::CreateOverlay(Permission::kPromptName, 0.55f);
  // Room for a question of three lines (the longer languages) clear of the buttons.
  GameObject* card = sheet::AddCard(root, "Card", {900, 680}, {0, 0});
  sheet::AddIcon(card, "Icon", "UI/Logo", {120, 120}, {0, 240});  // the app's icon
  sheet::WrapBeforeShrinking(sheet::AddLabel(card, "Message", PromptText(permission), 44, {780, 220}, {0, 60}, true));
  // Taken as centre offsets, this button spans y -200 to -80, and the message above ends at -50.
  sheet::AddButton(card, "Allow", sheet::Translate("perm_allow", "Allow"), sheet::ButtonStyle::Primary, {780, 120},
                   {0, -140}, [] { Permission::AnswerPrompt(true); });
  sheet::AddButton(card, "DontAllow", sheet::Translate("perm_deny", "Don't allow"), sheet::ButtonStyle::Plain,
                   {780, 120}, {0, -270}, [] { Permission::AnswerPrompt(false); });
  return root;
}

}  // namespace engine
