/*
 * Sizes the settings list for the device and decides whether it needs to scroll.
 * SetScrollViewByDevice sets the width, SetSafeOffset moves the list and remembers the bottom
 * offset, and SetBottomInfo compares the content with the free height and reports the result
 * through OnCheckRange. SetSafeOffset has to come before SetBottomInfo, which uses the remembered
 * offset.
 */
#include <cmath>

#include "engine/ui/layout/ComponentSchema.h"

#include "engine/ui/LayoutRebuilder.h"
#include "uikit/Settings/UISettingsPage.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui {

void UISettingsScrollView::Init() {
  if (!_rectTrans) _rectTrans = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GetGameObject()));
  if (!_scrollRect) _scrollRect = engine::Ref<engine::ScrollRect>(GetComponent<engine::ScrollRect>());
}

void UISettingsScrollView::SetScrollViewByDevice() {
  if (!_rectTrans) return;
  const DeviceType type = UIUtils::GetDeviceType();
  if (type == DeviceType::Pad) {
    const float design = UIUtils::GetDesignResolution().x;
    // Guards the division. A design width of 1000 and a fixed width of 1500 give 1500 * 1204 /
    // 1000 = 1806.
    if (design > 0)
      _rectTrans->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                            UIUtils::GetFixedResolution().x * kPadWidthAtDesign / design);
  } else if (type == DeviceType::Phone) {
    _rectTrans->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, kPhoneWidth);
  }
}

void UISettingsScrollView::SetBottomInfo() {
  if (!_rectTrans || !_content) return;
  const float top = _rectTrans->offsetMax().y;
  const float left = _rectTrans->offsetMin().x;
  // Rebuilt first, since the height read next could otherwise miss row changes still waiting for
  // layout.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(_content.Get());
  const float height = _content->Size().y;
  // A design height of 1920 and a top offset of -200 leave 1920 - 200 - 224 = 1496; content of
  // exactly 1496 still fits.
  const float limit = UIUtils::GetDesignResolution().y - std::fabs(top) - kFooterRoom;
  const bool fits = height <= limit;
  if (!fits) _rectTrans->SetOffsetMin({left, _botOffset});
  if (_scrollRect) _scrollRect->SetEnabled(!fits);
  if (OnCheckRange) OnCheckRange(fits);
}

std::vector<UISettingItemBase*> UISettingsScrollView::GetItems() const {
  if (!_content) return {};
  return _content->GetGameObject()->GetComponentsInChildren<UISettingItemBase>();
}

std::vector<UISettingsSpliter*> UISettingsScrollView::GetSpliters() const {
  if (!_content) return {};
  return _content->GetGameObject()->GetComponentsInChildren<UISettingsSpliter>();
}

void UISettingsScrollView::SetSafeOffset(float top, float bot) {
  // Subtracts from the current position, so a second call moves the list again.
  if (_rectTrans) _rectTrans->anchoredPosition.y -= top;
  _botOffset = bot;
}

void UISettingsScrollView::Describe(engine::ComponentSchema& schema) {
  schema.Field("_rectTrans", &UISettingsScrollView::_rectTrans)
      .Field("_scrollRect", &UISettingsScrollView::_scrollRect)
      .Field("_content", &UISettingsScrollView::_content);
}
SPOTDIFF_COMPONENT(UISettingsScrollView, "UISettingsScrollView");

}  // namespace mavo::ui
