/*
 * Builds the console's screen from a layout template and supplies the tabs, rows and widgets that
 * the controller asks for. BindParts finds the parts by path, OnCreated wires them up, and from
 * then on the options page and the monitor are switched on and off here. Tabs and rows move
 * between a displayed list and a pool, parked under an inactive node while unused; widgets inside
 * rows are copied from templates each time. Clicks on tabs and the close button are sent out as
 * shared UI events, and the controller decides what follows.
 */
#include "devtools/console/view/DebuggerViewRoot.h"

#include <algorithm>

#include "devtools/console/view/AdStatusMonitorView.h"
#include "devtools/console/view/GlobalVars.h"
#include "devtools/console/view/UIOptionBaseItemView.h"
#include "devtools/console/view/UIOptionTabItem.h"
#include "devtools/console/view/VButton.h"
#include "devtools/console/view/VDialog.h"
#include "devtools/console/view/VIcon.h"
#include "devtools/console/view/VInput.h"
#include "devtools/console/view/VLabel.h"
#include "devtools/console/view/VToggle.h"
#include "engine/assets/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/log/Log.h"

namespace mavo::varozu::debugger {
namespace {

using mavo::sdk::framework::Log;
constexpr const char* kTag = "MavoDebugger";
// A button is at least this wide, else as wide as its label and a margin.
constexpr float kButtonMinWidth = 120;
constexpr float kButtonLabelMargin = 40;

// Holds a reference that can be asked whether the root still lives, so Instance can tell when a
// new one is needed.
engine::Ref<DebuggerViewRoot>& Slot() {
  static engine::Ref<DebuggerViewRoot> root;
  return root;
}

// An active copy of `original` under `parent`, named `name`.
engine::GameObject* Copy(const engine::GameObject* original, engine::GameObject* parent, const std::string& name) {
  if (!original) return nullptr;
  engine::GameObject* copy = engine::Instantiate(original, parent);
  if (!copy) return nullptr;
  copy->SetName(name);
  if (!copy->ActiveSelf()) copy->SetActive(true);
  return copy;
}

// Moves a pooled element to the parking node.
void Park(UIOptionComponent* element, engine::GameObject* bin) {
  // The element's own active flag is left alone: the bin is inactive and hides whatever is under
  // it, so taking an element out again needs only a new parent.
  element->SetParent(bin);
}

}  // namespace

DebuggerViewRoot* DebuggerViewRoot::Instance() {
  // A root that is gone gives null here and is replaced. A failed creation stores null, so the
  // next call tries again and logs again.
  if (DebuggerViewRoot* live = Slot().Get()) return live;
  DebuggerViewRoot* made = CreateInstance();
  Slot() = engine::Ref<DebuggerViewRoot>(made);
  return made;
}

DebuggerViewRoot* DebuggerViewRoot::CreateInstance() {
  // Outside developer builds no root is made, and callers of Instance have to cope with null.
  if (!sdk::framework::LegacySDKProxy::IsDebug()) {
    Log::W("The debug console exists only in developer builds.", kTag);
    return nullptr;
  }
  const engine::GameObject* original = engine::Resources::LoadTemplate(TemplatePath);
  if (!original) {
    Log::E(std::string("The debug console's layout '") + TemplatePath + "' is missing.", kTag);
    return nullptr;
  }
  engine::GameObject* object = engine::Instantiate(original, nullptr);
  if (!object) return nullptr;
  // Keeps the console alive when scenes change; the slot can go on returning the same root.
  engine::DontDestroyOnLoad(object);
  object->SetName(InstanceName);
  if (!object->ActiveSelf()) object->SetActive(true);
  return Create<DebuggerViewRoot>(object);
}

// The paths must match the node names in the layout template. OnCreated and the build methods read
// these fields, so binding has to come first.
void DebuggerViewRoot::BindParts() {
  engine::GameObject* root = GetGameObject();
  _canvas = root->GetComponent<engine::Canvas>();
  _canvasGroup = root->GetComponent<engine::CanvasGroup>();
  _options = FindPart(root, "Options");
  _tabContent = FindPart(root, "Options/Tabs/Viewport/TabContent");
  _optContent = FindPart(root, "Options/Rows/Viewport/OptContent");
  _binNode = FindPart(root, "Bin");
  _dialog = Create<VDialog>(FindPart(root, "Dialog"));
  _btnClose = Create<VButton>(FindPart(root, "Options/Header/Close"));
  _adStatusMoniter = Create<AdStatusMonitorView>(FindPart(root, "ads_status"));
  _tabTemplate = FindPart(root, "Bin/Tab");
  _optionTemplate = FindPart(root, "Bin/Row");
  _buttonTemplate = FindPart(root, "Bin/Button");
  _labelTemplate = FindPart(root, "Bin/Label");
  _inputTemplate = FindPart(root, "Bin/Input");
  _toggleTemplate = FindPart(root, "Bin/Toggle");
  _iconTemplate = FindPart(root, "Bin/Icon");
}

void DebuggerViewRoot::OnCreated() {
  if (engine::Canvas* canvas = _canvas.Get()) canvas->UpdateRootLayout();
  // Templates are gathered under the bin before it is switched off, so they cannot appear on
  // screen themselves. Copy switches on the copies it makes where needed.
  if (_binNode) {
    for (engine::GameObject* element :
         {_tabTemplate, _optionTemplate, _buttonTemplate, _labelTemplate, _inputTemplate, _toggleTemplate, _iconTemplate})
      if (element && element->Parent() != _binNode) element->SetParent(_binNode);
    _binNode->SetActive(false);
  }
  // The callbacks hold a checked reference instead of this, because they may be called after the
  // root is gone.
  engine::Ref<DebuggerViewRoot> self(this);
  if (_btnClose) _btnClose->OnClicked = [self] {
    if (DebuggerViewRoot* alive = self.Get()) alive->OnCloseBtnEvent();
  };
  // An event system that already exists is used as it is; one is created under the root only if
  // there is none.
  if (engine::EventSystem* current = engine::EventSystem::Current()) {
    _eventSystem = current;
  } else {
    engine::GameObject* events = engine::GameObject::Create("EventSystem", GetGameObject());
    _eventSystem = events->AddComponent<engine::EventSystem>();
  }
  if (_dialog) _dialog->Hide();
  // Leaves the page hidden and the monitor shown; the controller's constructor then hands the
  // monitor to its presenter.
  HideOptions(true);
}

void DebuggerViewRoot::OnCloseBtnEvent() {
  // Sent as an event instead of calling HideOptions here, so that the controller hides the page
  // and raises its OnClosed.
  GlobalVars::Events::OnUIEvent().Invoke(GlobalVars::Events::EventCloseOptionAndOpenMonitor, std::any());
}

void DebuggerViewRoot::ShowOptions(bool autoCloseAdStatus) {
  if (_options) _options->SetActive(true);
  if (autoCloseAdStatus) SetAdStatusVisible(false);
}

void DebuggerViewRoot::HideOptions(bool autoOpenAdStatus) {
  if (_options) _options->SetActive(false);
  if (autoOpenAdStatus) SetAdStatusVisible(true);
}

void DebuggerViewRoot::SetAdStatusVisible(bool visible) {
  // Does nothing if the monitor is already in the wanted state, so repeated calls do not switch it
  // again.
  if (_adStatusMoniter && _adStatusMoniter->Active() != visible) _adStatusMoniter->SetActive(visible);
}

// --- tabs ---

void DebuggerViewRoot::RefreshTabs(const std::string& currentTab, const std::optional<std::vector<std::string>>& tabs) {
  // The names are collected before CleanTabs runs, because without a given list they are read from
  // the very tabs that it recycles.
  std::vector<std::string> names;
  if (tabs) {
    names = *tabs;
  } else {
    for (UIOptionTabItem* tab : _displayedTabs) names.push_back(tab->Label());
  }
  CleanTabs();
  engine::Ref<DebuggerViewRoot> self(this);
  for (const std::string& name : names) {
    UIOptionTabItem* tab = RegisterTab(name);
    if (!tab) continue;
    tab->SetSelected(name == currentTab);
    // BuildTab sets this for new tabs only; setting it here covers tabs from the pool as well.
    tab->OnClicked = [self](const std::string& clicked) {
      if (DebuggerViewRoot* alive = self.Get()) alive->OnTabClicked(clicked);
    };
  }
}

UIOptionTabItem* DebuggerViewRoot::RegisterTab(const std::string& name) {
  UIOptionTabItem* tab = GetTab(name);
  if (tab) _displayedTabs.push_back(tab);
  return tab;
}

UIOptionTabItem* DebuggerViewRoot::GetTab(const std::string& name) {
  if (_tabPools.empty()) return BuildTab(name);
  UIOptionTabItem* tab = _tabPools.front();
  _tabPools.pop_front();
  tab->SetLabel(name);
  tab->SetParent(_tabContent);
  // Position in the bar follows sibling order, so a tab from the pool goes behind those already
  // placed.
  tab->GetGameObject()->SetAsLastSibling();
  return tab;
}

UIOptionTabItem* DebuggerViewRoot::BuildTab(const std::string& tabName) {
  engine::GameObject* object = Copy(_tabTemplate, _tabContent, "tab");
  UIOptionTabItem* tab = Create<UIOptionTabItem>(object);
  if (!tab) return nullptr;
  tab->InitWithData(_tabIds, tabName);
  engine::Ref<DebuggerViewRoot> self(this);
  // Leads a disposed tab back to this root's pool. OnTabRecycle takes it off the displayed list
  // first, so it is never in both.
  tab->OnRecycle = [self](UIOptionTabItem* recycled) {
    if (DebuggerViewRoot* alive = self.Get()) alive->OnTabRecycle(recycled);
  };
  tab->OnClicked = [self](const std::string& clicked) {
    if (DebuggerViewRoot* alive = self.Get()) alive->OnTabClicked(clicked);
  };
  ++_tabIds;
  return tab;
}

void DebuggerViewRoot::OnTabClicked(const std::string& name) {
  GlobalVars::Events::OnUIEvent().Invoke(GlobalVars::Events::EventTabClicked, std::any(name));
}

void DebuggerViewRoot::OnTabRecycle(UIOptionTabItem* tab) {
  // Must run once per removal: a second call would put the same tab into the pool twice, and two
  // names could then share one view.
  std::erase(_displayedTabs, tab);
  Park(tab, _binNode);
  _tabPools.push_back(tab);
}

void DebuggerViewRoot::CleanTabs() {
  // Takes the front again on each pass instead of iterating, because Dispose can change the list
  // through the recycle callback.
  while (!_displayedTabs.empty()) {
    UIOptionTabItem* first = _displayedTabs.front();
    first->Dispose();
    // A tab whose recycling was taken away still leaves the bar.
    if (!_displayedTabs.empty() && _displayedTabs.front() == first) OnTabRecycle(first);
  }
}

// --- rows ---

UIOptionBaseItemView* DebuggerViewRoot::RegisterOption(const OptionModel& model) {
  UIOptionBaseItemView* row = GetOptionView();
  if (!row) return nullptr;
  row->InitWithData(model);
  _displayedOptions.push_back(row);
  return row;
}

UIOptionBaseItemView* DebuggerViewRoot::RegisterOption(std::size_t index, const OptionModel& model) {
  UIOptionBaseItemView* row = nullptr;
  // An index inside the list refills that view in place; any other index appends. Callers should
  // therefore count up from 0 without gaps: with 2 rows shown, index 1 reuses and index 2 adds a
  // third.
  if (index < _displayedOptions.size()) {
    row = _displayedOptions[index];
  } else {
    row = GetOptionView();
    if (!row) return nullptr;
    _displayedOptions.push_back(row);
  }
  row->InitWithData(model);
  return row;
}

UIOptionBaseItemView* DebuggerViewRoot::GetOptionView() {
  if (_optionsPool.empty()) return BuildOptionView();
  UIOptionBaseItemView* row = _optionsPool.front();
  _optionsPool.pop_front();
  row->SetParent(_optContent);
  // Placed last among its siblings, to match its place at the end of the displayed list.
  row->GetGameObject()->SetAsLastSibling();
  return row;
}

UIOptionBaseItemView* DebuggerViewRoot::BuildOptionView() {
  // The number counts views built, not rows shown: with _optIds at 3 the object is named "opt_3"
  // and the next one built gets 4. A row taken from the pool uses up no number.
  engine::GameObject* object = Copy(_optionTemplate, _optContent, "opt_" + std::to_string(_optIds));
  UIOptionBaseItemView* row = Create<UIOptionBaseItemView>(object);
  if (!row) return nullptr;
  row->Gid = _optIds;
  engine::Ref<DebuggerViewRoot> self(this);
  row->OnRecycle = [self](UIOptionBaseItemView* recycled) {
    if (DebuggerViewRoot* alive = self.Get()) alive->OnOptionRecycle(recycled);
  };
  ++_optIds;
  return row;
}

// The counterpart of OnTabRecycle, with the same rule of one call per removal. The controller also
// calls it directly when it trims surplus rows.
void DebuggerViewRoot::OnOptionRecycle(UIOptionBaseItemView* row) {
  std::erase(_displayedOptions, row);
  Park(row, _binNode);
  _optionsPool.push_back(row);
}

void DebuggerViewRoot::CleanOptions() {
  while (!_displayedOptions.empty()) {
    UIOptionBaseItemView* first = _displayedOptions.front();
    first->Dispose();
    // If Dispose did not take the row off the list, it is recycled here; otherwise the loop would
    // meet the same row forever.
    if (!_displayedOptions.empty() && _displayedOptions.front() == first) OnOptionRecycle(first);
  }
}

// Empties the screen into the pools; the root object and the pooled views remain.
void DebuggerViewRoot::Dispose() {
  CleanTabs();
  CleanOptions();
}

void DebuggerViewRoot::LayoutOptions() {
  if (!_optContent) return;
  // Stacks rows downward, where y is negative. If RowSpacing were 4, rows of height 40 and 60
  // would sit at 0 and -44, and the content height would be 108, including the gap after the last
  // row.
  float y = 0;
  for (UIOptionBaseItemView* row : _displayedOptions) {
    engine::RectTransform* rect = row->RectTransform();
    rect->anchoredPosition = {0, -y};
    y += rect->sizeDelta.y + RowSpacing;
  }
  engine::RectTransform::Of(_optContent)->sizeDelta.y = y;
}

void DebuggerViewRoot::LateUpdate() {
  // Positions are worked out anew each frame while the page is visible, so a row that changes
  // height moves those below it without any call. A hidden page costs nothing.
  if (_options && _options->ActiveInHierarchy()) LayoutOptions();
}

// --- widgets ---

void DebuggerViewRoot::AddOptionButton(UIOptionBaseItemView& row, const OptionButtonData& data) {
  // The widget is created under the row's base node, then handed to the row, whose ClearChildren
  // the controller calls before it draws the widgets again.
  row.AddChild(BuildButton(data.Name, data.Label, data.OnClicked, row.BaseRoot()));
}

void DebuggerViewRoot::AddOptionLabel(UIOptionBaseItemView& row, const OptionLabelData& data) {
  row.AddChild(BuildLabel(data.Name, data.Content, data.ContentDelegate, data.TextAnchor, data.Size, row.BaseRoot()));
}

void DebuggerViewRoot::AddOptionInput(UIOptionBaseItemView& row, const OptionInputData& data) {
  row.AddChild(BuildInput(data.Name, data.Content, data.OnInputSubmit, row.BaseRoot()));
}

void DebuggerViewRoot::AddOptionToggle(UIOptionBaseItemView& row, const OptionToggleData& data) {
  row.AddChild(BuildToggle(data.Name, data.Getter, data.Setter, data.Group, row.BaseRoot()));
}

void DebuggerViewRoot::AddOptionIcon(UIOptionBaseItemView& row, const OptionIconData& data) {
  row.AddChild(BuildIcon(data.Name, data.OnClicked, data.IconSprite, row.BaseRoot()));
}

VLabel* DebuggerViewRoot::BuildLabel(const std::string& labelName, const std::string& label, StringValueDelegate del,
                                     std::optional<engine::TextAnchor> anchor, std::optional<engine::Vector2> size,
                                     engine::GameObject* parent) {
  VLabel* widget = Create<VLabel>(Copy(_labelTemplate, parent, labelName));
  if (!widget) return nullptr;
  widget->SetText(label);
  // Without an anchor the text is aligned to the middle left; without a size the copy keeps that
  // of the template.
  widget->SetAlign(anchor.value_or(engine::TextAnchor::MiddleLeft));
  if (size) widget->SetSize(*size);
  widget->SetContent(std::move(del));
  // A row draws its widgets after refreshing its texts: a label made now shows its value at once.
  widget->Refresh();
  return widget;
}

VButton* DebuggerViewRoot::BuildButton(const std::string& btnName, const std::string& label,
                                       std::function<void()> onClick, engine::GameObject* parent) {
  VButton* widget = Create<VButton>(Copy(_buttonTemplate, parent, btnName));
  if (!widget) return nullptr;
  // The label has to be set before the width is measured below.
  widget->SetLabel(label);
  widget->OnClicked = std::move(onClick);
  // The width is the larger of 120 and the text width plus 40. A label measuring 60 needs 100 and
  // stays at 120; one measuring 150 gives 190. The height is kept.
  float width = kButtonMinWidth;
  if (engine::Text* text = FindPart<engine::Text>(widget->GetGameObject(), "Label"))
    width = std::max(width, text->Measure(text->resizeTextMaxSize, 0, false).x + kButtonLabelMargin);
  widget->SetSize({width, widget->Size().y});
  return widget;
}

VInput* DebuggerViewRoot::BuildInput(const std::string& inputName, const std::string& content,
                                     std::function<void(const std::string&)> onSubmit, engine::GameObject* parent) {
  VInput* widget = Create<VInput>(Copy(_inputTemplate, parent, inputName));
  if (!widget) return nullptr;
  // The widget reports two strings but the row's handler takes only the first, hence the wrapper.
  // It is set only for a real handler, since calling an empty std::function throws.
  if (onSubmit)
    widget->OnSubmit = [onSubmit = std::move(onSubmit)](const std::string& submitted, const std::string&) {
      onSubmit(submitted);
    };
  if (!content.empty()) widget->SetText(content);
  return widget;
}

VToggle* DebuggerViewRoot::BuildToggle(const std::string& toggleName, BoolValueDelegate initValueDel,
                                       std::function<void(bool)> onValueChanged, engine::ToggleGroup* group,
                                       engine::GameObject* parent) {
  VToggle* widget = Create<VToggle>(Copy(_toggleTemplate, parent, toggleName));
  if (!widget) return nullptr;
  widget->OnValueChanged = std::move(onValueChanged);
  // The getter is asked once, as the toggle is made. Without a getter the toggle stays as the
  // template has it.
  if (initValueDel) widget->SetValue(initValueDel());
  widget->SetToggleGroup(group);
  return widget;
}

VIcon* DebuggerViewRoot::BuildIcon(const std::string& iconName, std::function<void()> onClick,
                                   std::shared_ptr<engine::Sprite> icon, engine::GameObject* parent) {
  VIcon* widget = Create<VIcon>(Copy(_iconTemplate, parent, iconName));
  if (!widget) return nullptr;
  // Read before the move on the next line, after which onClick can no longer be relied on to tell
  // whether a handler was given. An icon without a handler does not take clicks.
  widget->SetClickEnabled(static_cast<bool>(onClick));
  widget->OnClicked = std::move(onClick);
  // Without a sprite the icon keeps the template's picture.
  if (icon) widget->SetIconSprite(std::move(icon));
  return widget;
}

void DebuggerViewRoot::ShowDialog(const std::string& title, const std::string& content, const std::string& okLabel,
                                  const std::optional<std::string>& cancelLabel, std::function<void(bool)> onResult) {
  // If the layout has no dialog, the request is dropped and onResult is not called.
  if (_dialog) _dialog->Show(title, content, okLabel, cancelLabel, std::move(onResult));
}

}  // namespace mavo::varozu::debugger
