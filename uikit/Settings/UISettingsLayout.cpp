/*
 * Lays out a row by widths and not by recorded child positions: the label is fitted to its text
 * and one spacer takes the width that remains. The direction is applied to the arrow alone.
 * Separately, CreateLayoutItem builds a plain object with a similar run of spacers, icon and texts
 * under the same parent.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/ui/layout/ComponentSchema.h"
#include "uikit/Settings/UISettingsRows.h"

namespace mavo::ui {

namespace {
// An empty reference counts as 0, so the space of a part the template lacks goes to the spacer.
float Width(const engine::Ref<engine::RectTransform>& rect) { return rect ? rect->Size().x : 0; }
}  // namespace

void UISettingsLayout::Init() {
  InitChildrenPosList();
  // The listener checks OnClickItem on each tap, so the callback can be set after Init.
  if (_btnItem) _btnItem->onClick.AddListener([this] {
    if (OnClickItem) OnClickItem();
  });
}

int UISettingsLayout::UpdateLayout() {
  const int dir = Direction();
  if (_arrowTrans) _arrowTrans->localScale = {static_cast<float>(dir), 1, 1};
  float labelWidth = 0;
  if (_txtDesc) {
    engine::RectTransform* label = engine::RectTransform::Of(_txtDesc->GetGameObject());
    // Width is set before height, because the height wrapped text asks for can depend on its
    // width.
    label->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, _txtDesc->PreferredWidth());
    label->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, _txtDesc->PreferredHeight());
    labelWidth = label->Size().x;
  }
  if (_splitRighrMiddle && _rectTransform) {
    // The label must be sized before this sum. With a row of 1000, spacers of 40, 20 and 30, an
    // icon of 80, a label of 300 and an arrow of 50, the remaining spacer gets 480.
    const float rest = _rectTransform->Size().x - Width(_splitLeft) - Width(_iconTrans) - Width(_splitLeftMiddle) -
                       labelWidth - Width(_arrowTrans) - Width(_splitRight);
    _splitRighrMiddle->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, rest);
  }
  return dir;
}

UISettingsLayout* UISettingsLayout::CreateLayoutItem(const std::string& itemName, const std::string&,
                                                     const std::string&, const std::string&, const std::string&) {
  engine::GameObject* item = engine::GameObject::Create(itemName, GetGameObject()->Parent());
  auto* layout = item->AddComponent<engine::HorizontalLayoutGroup>();
  layout->childAlignment = engine::TextAnchor::MiddleLeft;
  // The group positions its children but leaves their sizes alone; forced expansion spreads the
  // spare room between them.
  layout->childControlWidth = layout->childControlHeight = false;
  layout->childScaleWidth = layout->childScaleHeight = false;
  layout->childForceExpandWidth = layout->childForceExpandHeight = true;
  // Creation order matters here, since a horizontal group places its children in sibling order.
  engine::GameObject::Create("LGO", item);
  engine::GameObject::Create("icon", item)->AddComponent<engine::Image>();
  engine::GameObject::Create("LMGO", item);
  engine::GameObject::Create("content", item)->AddComponent<engine::Text>();
  engine::GameObject::Create("RMGO", item);
  engine::GameObject::Create("toggle", item)->AddComponent<engine::Text>();
  engine::GameObject::Create("RGO", item);
  return this;
}

void UISettingsLayout::Describe(engine::ComponentSchema& schema) {
  UISettingItemBase::Describe(schema);
  schema.Field("_arrowTrans", &UISettingsLayout::_arrowTrans)
      .Field("_btnItem", &UISettingsLayout::_btnItem)
      .Field("_splitLeft", &UISettingsLayout::_splitLeft)
      .Field("_splitLeftMiddle", &UISettingsLayout::_splitLeftMiddle)
      .Field("_splitRight", &UISettingsLayout::_splitRight)
      .Field("_splitRighrMiddle", &UISettingsLayout::_splitRighrMiddle);
}
SPOTDIFF_COMPONENT(UISettingsLayout, "UISettingsLayout");

}  // namespace mavo::ui
