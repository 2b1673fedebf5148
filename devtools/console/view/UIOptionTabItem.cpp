/*
 * Joins a tab's selected state to the colour of its button and passes clicks on with the page
 * name. The button's click reaches OnTabClickedEvent through a reference that is checked first, so
 * a click after the tab is gone does nothing.
 */
#include "devtools/console/view/UIOptionTabItem.h"

#include "devtools/console/view/GlobalVars.h"
#include "devtools/console/view/VButton.h"

namespace mavo::varozu::debugger {
namespace {
constexpr const char* kButtonName = "_btn";
}  // namespace

void UIOptionTabItem::OnCreated() {
  _btn = Create<VButton>(FindPart(GetGameObject(), kButtonName));
  if (!_btn) return;
  engine::Ref<UIOptionTabItem> self(this);
  _btn->OnClicked = [self] {
    if (UIOptionTabItem* alive = self.Get()) alive->OnTabClickedEvent();
  };
}

void UIOptionTabItem::InitWithData(std::uint64_t gid, const std::string& label) {
  Gid = gid;
  GetGameObject()->SetName("tab_" + std::to_string(gid));
  if (_btn) _btn->GetGameObject()->SetName(kButtonName);
  if (!label.empty()) SetLabel(label);
}

void UIOptionTabItem::SetLabel(const std::string& label) {
  _label = label;
  if (_btn) _btn->SetLabel(label);
}

void UIOptionTabItem::SetSelected(bool selected) {
  _selected = selected;
  Refresh();
}

void UIOptionTabItem::Refresh() {
  if (_btn) _btn->SetColor(_selected ? GlobalVars::Colors::Purple : GlobalVars::Colors::Gray);
}

void UIOptionTabItem::OnTabClickedEvent() {
  _selected = !_selected;
  Refresh();
  // The handler runs as a copy because it may dispose this tab, which clears OnClicked. It may
  // also change the selection, so the look is drawn again afterwards.
  if (auto clicked = OnClicked) clicked(_label);
  Refresh();
}

void UIOptionTabItem::Dispose() {
  OnClicked = nullptr;
  if (auto recycle = OnRecycle) recycle(this);
}

}  // namespace mavo::varozu::debugger
