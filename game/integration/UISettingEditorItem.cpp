/*
 * Runs a settings row made of a label, a name and an arrow, and lays it out for either reading
 * direction. `Init` connects the button to `OnClickItem`, `UpdateLayout` turns the arrow, and
 * `OnResortTxtDesc` places both texts. The component's references may be empty, and the code then
 * skips that part.
 */
#include "game/integration/UISettingEditorItem.h"

#include "engine/ui/TextAnchor.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {
namespace {

// Keeps the label's vertical offsets; sets its horizontal insets from the row's edges.
void Inset(engine::Text* text, float left, float right, engine::TextAnchor alignment) {
  // The right inset is stored negated because `offsetMax` is measured rightwards from the anchor:
  // an inset of 550 becomes -550.
  engine::RectTransform* rect = engine::RectTransform::Of(text->GetGameObject());
  rect->SetOffsetMin({left, rect->offsetMin().y});
  rect->SetOffsetMax({-right, rect->offsetMax().y});
  text->alignment = alignment;
}

}  // namespace

void UISettingEditorItem::Init() {
  UISettingItemBase::Init();
  // `OnClickItem` is read at the click, so it may be set or replaced after `Init`.
  if (_btnItem) _btnItem->onClick.AddListener([this] {
    if (OnClickItem) OnClickItem();
  });
}

int UISettingEditorItem::UpdateLayout() {
  const int dir = UISettingItemBase::UpdateLayout(0);
  // The direction serves as the horizontal scale, so a negative value mirrors the arrow.
  if (_arrowTrans) _arrowTrans->localScale = {static_cast<float>(dir), 1, 1};
  return dir;
}

void UISettingEditorItem::SetName(const std::string& name) {
  if (_txtName) _txtName->text = name;
}

void UISettingEditorItem::OnResortTxtDesc() {
  const bool rtl = IsRTLLayout();
  using engine::TextAnchor;
  // Right to left swaps the insets: the label goes from 50 and 550 to 550 and 50, the name from
  // 654 and 144 to 144 and 654. The alignments swap with them, so each text keeps to its outer
  // edge.
  if (_txtDesc) {
    Inset(_txtDesc.Get(), rtl ? kDescRight : kDescLeft, rtl ? kDescLeft : kDescRight,
          rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
  }
  if (_txtName) {
    Inset(_txtName.Get(), rtl ? kNameRight : kNameLeft, rtl ? kNameLeft : kNameRight,
          rtl ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
  }
}

void UISettingEditorItem::Describe(engine::ComponentSchema& schema) {
  UISettingItemBase::Describe(schema);
  schema.Field("_btnItem", &UISettingEditorItem::_btnItem).Field("_txtName", &UISettingEditorItem::_txtName)
      .Field("_arrowTrans", &UISettingEditorItem::_arrowTrans);
}
SPOTDIFF_COMPONENT(UISettingEditorItem, "UISettingEditorItem");

}  // namespace game
