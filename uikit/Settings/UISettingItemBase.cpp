/*
 * Does the layout work that settings rows share. Awake caches the row's rect and calls the virtual
 * Init, which records the children; a later pass turns those records into positions and then sets
 * the label's margins. The setters skip a reference that the template left empty, so a row kind
 * need not fill each field.
 */
#include "uikit/Settings/UISettingItemBase.h"

#include "engine/ui/layout/ComponentSchema.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::ui {

void UISettingItemBase::Awake() {
  // Cached before Init so that overrides of Init can already use it.
  _rectTransform = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GetGameObject()));
  Init();
}

void UISettingItemBase::Init() { InitChildrenPosList(); }

// Run this while the children still sit where they were authored: after a mirrored pass it would
// record the mirrored positions as the base. Clearing first keeps a repeated call from listing a
// child twice.
void UISettingItemBase::InitChildrenPosList() {
  _childrenPos.clear();
  for (engine::GameObject* child : GetGameObject()->Children()) {
    engine::RectTransform* rect = engine::RectTransform::Of(child);
    _childrenPos.emplace_back(engine::Ref<engine::RectTransform>(rect), rect->anchoredPosition);
  }
}

// A dir of 0 means the row's own direction. The offset pushes a child away from zero on its own
// side before mirroring: a recorded x of -300 with offset 10 gives -310 left to right and 310
// right to left. An x of 0 counts as positive.
void UISettingItemBase::ResortChildren(int dir, int offset) {
  if (dir == 0) dir = Direction();
  for (auto& [child, recorded] : _childrenPos) {
    if (!child) continue;
    const float sign = recorded.x < 0 ? -1.0f : 1.0f;
    child->anchoredPosition = {(recorded.x + sign * offset) * dir, recorded.y};
  }
}

int UISettingItemBase::UpdateLayout(int offset) {
  const int dir = Direction();
  ResortChildren(dir, offset);
  // Comes after the children are placed, so the label's insets win over the position
  // ResortChildren may have given it.
  OnResortTxtDesc();
  return dir;
}

// The wide trailing inset and the lead inset swap sides with the direction. With an icon the
// offsets are 152 and -198 left to right, 198 and -152 right to left; a label stretched over a
// 1000 wide row keeps 650 either way.
void UISettingItemBase::OnResortTxtDesc() {
  if (!_txtDesc) return;
  engine::RectTransform* rect = engine::RectTransform::Of(_txtDesc->GetGameObject());
  const float lead = IsShowIcon() ? kLabelInsetIcon : kLabelInsetNoIcon;
  if (!_isRTLLayout) {
    rect->SetOffsetMin({lead, rect->offsetMin().y});
    rect->SetOffsetMax({-kLabelInsetTrailing, rect->offsetMax().y});
    _txtDesc->alignment = engine::TextAnchor::MiddleLeft;
  } else {
    rect->SetOffsetMin({kLabelInsetTrailing, rect->offsetMin().y});
    rect->SetOffsetMax({-lead, rect->offsetMax().y});
    _txtDesc->alignment = engine::TextAnchor::MiddleRight;
  }
}

void UISettingItemBase::SetIsShowIcon(bool show) {
  if (!_iconTrans) {
    // Without an icon the flag stays false whatever was asked for, so the label takes the narrower
    // inset.
    _isShowIcon = false;
    return;
  }
  _isShowIcon = show;
  _iconTrans->GetGameObject()->SetActive(show);
}

void UISettingItemBase::SetTxtDesc(const std::string& text) {
  if (_txtDesc) _txtDesc->text = text;
}

void UISettingItemBase::SetTxtDescColor(engine::Color color) {
  if (_txtDesc) _txtDesc->color = color;
}

void UISettingItemBase::SetIconImage(std::shared_ptr<engine::Sprite> sprite) {
  if (!_iconTrans) return;
  if (auto* image = _iconTrans->GetComponent<engine::Image>()) image->sprite = std::move(sprite);
}

void UISettingItemBase::SetIconImageColor(engine::Color color) {
  if (!_iconTrans) return;
  if (auto* image = _iconTrans->GetComponent<engine::Image>()) image->color = color;
}

void UISettingItemBase::SetBackGroundRectTransformHeight(float height) {
  if (_backgroundRectTransform)
    _backgroundRectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void UISettingItemBase::SetBackGroundRectTransformWidth(float width) {
  if (_backgroundRectTransform)
    _backgroundRectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}

float UISettingItemBase::LaidOutHeight(engine::Text* text) {
  engine::RectTransform* rect = engine::RectTransform::Of(text->GetGameObject());
  // The rebuild is forced so the size read next reflects the current text and width and not an
  // earlier layout. The text must not be null.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  return rect->Size().y;
}

}  // namespace mavo::ui

namespace mavo::ui {
void UISettingItemBase::Describe(engine::ComponentSchema& schema) {
  schema.Field("_iconTrans", &UISettingItemBase::_iconTrans)
      .Field("_txtDesc", &UISettingItemBase::_txtDesc)
      .Field("_backgroundImage", &UISettingItemBase::_backgroundImage)
      .Field("_backgroundRectTransform", &UISettingItemBase::_backgroundRectTransform);
}
}  // namespace mavo::ui
