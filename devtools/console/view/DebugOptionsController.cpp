/*
 * Keeps the debug console's pages as lists of row models and draws one of them at a time through
 * the console root. Adding or deleting a row changes only the data; ShowOptions and RenderPage put
 * a page on screen, while RefreshCurrentPage redraws the last drawn one in place. Row views and
 * widgets belong to the root, which may be absent, so drawing code checks for it and the page data
 * works without it. UI events arrive in OnUIEvent, which turns them into calls that switch tabs or
 * swap the options page with the monitor. Deleted models go to a pool and are filled again by
 * Init.
 */
#include "devtools/console/view/DebugOptionsController.h"

#include "devtools/console/view/AdStatusMonitorView.h"
#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/console/view/GlobalVars.h"
#include "devtools/console/view/UIOptionBaseItemView.h"
#include "devtools/console/view/VButton.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/Application.h"
#include "framework/core/log/Log.h"

namespace mavo::varozu::debugger {
namespace {

using mavo::sdk::framework::Log;
using Events = GlobalVars::Events;
constexpr const char* kTag = "MavoDebugger";
constexpr const char* kSelfClickButton = "btn_self_click";

// The constant exists so that Register runs during static initialization. A reset drops the
// subscribers but keeps the event objects, so references to them stay valid.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  DebugOptionsController::OnClosed().Clear();
  DebugOptionsController::BeforeTabPageRender().Clear();
  DebugOptionsController::OnTabClosed().Clear();
});

}  // namespace

sdk::framework::MulticastAction<>& DebugOptionsController::OnClosed() {
  // Never destroyed: views that outlive static destruction (the process's last frames) still unsubscribe.
  static auto* event = new sdk::framework::MulticastAction<>();
  return *event;
}

sdk::framework::MulticastAction<const std::string&>& DebugOptionsController::BeforeTabPageRender() {
  // Never destroyed: views that outlive static destruction (the process's last frames) still unsubscribe.
  static auto* event = new sdk::framework::MulticastAction<const std::string&>();
  return *event;
}

sdk::framework::MulticastAction<const std::string&>& DebugOptionsController::OnTabClosed() {
  // Never destroyed: views that outlive static destruction (the process's last frames) still unsubscribe.
  static auto* event = new sdk::framework::MulticastAction<const std::string&>();
  return *event;
}

std::pair<std::string, std::string> DebugOptionsController::SplitOptionUri(const std::string& uri) {
  // Only the first slash splits, so later ones stay in the option name. The defaults cover a
  // missing slash or an empty option, not an empty tab: "/x" gives ("", "x").
  const std::size_t slash = uri.find('/');
  if (slash == std::string::npos) return {GlobalVars::Consts::DefaultTabName, GlobalVars::Consts::DefaultOptionName};
  std::string option = uri.substr(slash + 1);
  if (option.empty()) option = GlobalVars::Consts::DefaultOptionName;
  return {uri.substr(0, slash), std::move(option)};
}

DebugOptionsController::DebugOptionsController(IDebuggerProxy* proxy) {
  // Room for five pages before the vector has to move its elements.
  _optionViewModels.reserve(5);
  // The handler captures this, so the handle is kept for the destructor to remove it.
  _uiEventHandle =
      Events::OnUIEvent().Add([this](const std::string& event, const std::any& data) { OnUIEvent(event, data); });
  // Instance gives null when the console cannot be created, for example outside developer builds.
  // The controller then still keeps pages and rows, and the drawing calls return early.
  DebuggerViewRoot* root = DebuggerViewRoot::Instance();
  _viewRoot = engine::Ref<DebuggerViewRoot>(root);
  // The presenter hides the monitor the new root shows: after this nothing of the console is shown.
  _monitor.Init(proxy, root ? root->AdStatusMonitor() : nullptr, [this] { OnMonitorClicked(); });
}

// The event is shared and outlives the controller; a handler left in it would call into a
// destroyed object.
DebugOptionsController::~DebugOptionsController() { Events::OnUIEvent().Remove(_uiEventHandle); }

DebuggerViewRoot* DebugOptionsController::ViewRoot() const { return _viewRoot.Get(); }

// --- pages ---

DebugOptionsController::Page* DebugOptionsController::FindPage(const std::string& tabName) {
  // The used flag has to be tested as well as the name: a freed slot has an empty name and would
  // otherwise match a search for "".
  for (Page& page : _optionViewModels)
    if (page.used && page.name == tabName) return &page;
  return nullptr;
}

const DebugOptionsController::Page* DebugOptionsController::FindPage(const std::string& tabName) const {
  // The cast only lets both overloads share one search, which changes nothing.
  return const_cast<DebugOptionsController*>(this)->FindPage(tabName);
}

// Returns the existing page untouched, or sets up a new one; capacity counts only for the latter.
// The reference points into the vector, so it must not be kept across a call that may add another
// page.
DebugOptionsController::Page& DebugOptionsController::EnsurePage(const std::string& tabName, std::size_t capacity) {
  if (Page* existing = FindPage(tabName)) return *existing;
  Page* page = nullptr;
  if (!_freeSlots.empty()) {
    // With pages A, B, C and B removed, slot 1 is free; a new page D takes it, and TabNames then
    // gives A, D, C.
    page = &_optionViewModels[_freeSlots.back()];
    _freeSlots.pop_back();
  } else {
    page = &_optionViewModels.emplace_back();
  }
  page->name = tabName;
  page->rows.clear();
  page->rows.reserve(capacity);
  page->used = true;
  return *page;
}

// The element stays in the vector and is only marked free, so the indexes of the other pages and
// those in _freeSlots remain right.
void DebugOptionsController::RemovePage(Page& page) {
  page.used = false;
  page.name.clear();
  page.rows.clear();
  // The slot index is the distance from the first element, so page must be a reference into
  // _optionViewModels and not to a copy.
  _freeSlots.push_back(static_cast<std::size_t>(&page - _optionViewModels.data()));
}

std::vector<std::string> DebugOptionsController::TabNames() const {
  std::vector<std::string> names;
  for (const Page& page : _optionViewModels)
    if (page.used) names.push_back(page.name);
  return names;
}

// The pointer leads into the page itself: adding or deleting pages or rows can invalidate it or
// what was read through it.
const std::vector<std::shared_ptr<OptionModel>>* DebugOptionsController::Rows(const std::string& tabName) const {
  const Page* page = FindPage(tabName);
  return page ? &page->rows : nullptr;
}

std::shared_ptr<OptionModel> DebugOptionsController::AddOption(const std::string& uri,
                                                               StringValueDelegate contentDelegate,
                                                               std::function<void()> clickHandler,
                                                               std::shared_ptr<ExtraDataMap> extraData) {
  auto [tab, option] = SplitOptionUri(uri);
  return AddOptionByData(tab, option, std::move(contentDelegate), std::move(clickHandler), std::move(extraData),
                         DebugOptionType::Option);
}

std::shared_ptr<OptionModel> DebugOptionsController::AddOption(const std::string& uri, const std::string& content,
                                                               std::function<void()> clickHandler,
                                                               std::shared_ptr<ExtraDataMap> extraData) {
  StringValueDelegate contentDelegate;
  // The text is captured by copy because the row outlives the argument. An empty text leaves the
  // delegate unset.
  if (!content.empty()) contentDelegate = [content] { return content; };
  return AddOption(uri, std::move(contentDelegate), std::move(clickHandler), std::move(extraData));
}

std::shared_ptr<OptionModel> DebugOptionsController::AddOptionByData(
    const std::string& tabName, const std::string& title, StringValueDelegate contentDelegate,
    std::function<void()> clickHandler, std::shared_ptr<ExtraDataMap> extraData, DebugOptionType optionType) {
  // Creates the page before the row is checked, so the tab exists even if the row is refused. It
  // also means the capacity of 10 applies on this path; the 20 in TryToAddOption counts only when
  // that method is called directly for a new tab.
  EnsurePage(tabName, 10);
  // The model may come from the pool, where it was disposed, so Init has to supply its values
  // before it is compared with other rows.
  std::shared_ptr<OptionModel> model = GetOptionModel();
  model->Init(tabName, title, std::move(contentDelegate), std::move(clickHandler), std::move(extraData), optionType);
  TryToAddOption(tabName, model);
  return model;
}

bool DebugOptionsController::TryToAddOption(const std::string& tabName, std::shared_ptr<OptionModel> model) {
  // Rows enter a page only through this method, so refusing null here lets the drawing and delete
  // loops dereference models without a check.
  if (!model) return false;
  if (Page* page = FindPage(tabName)) {
    for (const std::shared_ptr<OptionModel>& existing : page->rows) {
      if (!existing->IsEqual(*model)) continue;
      Log::E("[DEBUG] --- Option [" + existing->OptName + "] already exists -> " + model->OptName + "---", kTag);
      return false;
    }
  }
  EnsurePage(tabName, 20).rows.push_back(std::move(model));
  return true;
}

bool DebugOptionsController::DeleteOption(const std::string& uri) {
  auto [tab, option] = SplitOptionUri(uri);
  return TryDeleteOption(tab, option);
}

// Removes the first row with that title and stops; any later row with the same title stays.
bool DebugOptionsController::TryDeleteOption(const std::string& tabName, const std::string& optName) {
  Page* page = FindPage(tabName);
  if (!page) return false;
  for (auto it = page->rows.begin(); it != page->rows.end(); ++it) {
    if ((*it)->OptName != optName) continue;
    // Erasing destroys the page's own pointer and invalidates the iterator, so the model is held
    // here before it goes to the pool.
    std::shared_ptr<OptionModel> model = *it;
    page->rows.erase(it);
    SaveOptionModel(std::move(model));
    return true;
  }
  return false;
}

bool DebugOptionsController::DeleteTable(const std::string& tabName) {
  Page* page = FindPage(tabName);
  if (!page) return false;
  // Moving leaves null pointers in the list for a moment; RemovePage clears them right after.
  for (std::shared_ptr<OptionModel>& model : page->rows) SaveOptionModel(std::move(model));
  RemovePage(*page);
  return true;
}

std::shared_ptr<OptionModel> DebugOptionsController::GetOptionModel() {
  // The pool works first in, first out: the model deleted longest ago is used first.
  if (_optionModelPool.empty()) return std::make_shared<OptionModel>();
  std::shared_ptr<OptionModel> model = std::move(_optionModelPool.front());
  _optionModelPool.pop_front();
  return model;
}

void DebugOptionsController::SaveOptionModel(std::shared_ptr<OptionModel> model) {
  if (!model) return;
  // Disposed before pooling, so the next user starts from a cleared model. A caller that kept the
  // pointer from AddOption still points at this object, which a later row may take over.
  model->Dispose();
  _optionModelPool.push_back(std::move(model));
}

// --- drawing ---

void DebugOptionsController::ShowOptions(std::string tabName) {
  // An empty name means the first page in slot order. With no pages at all the method ends before
  // the event, so subscribers are never told of a page without a name.
  if (tabName.empty()) {
    const std::vector<std::string> names = TabNames();
    if (!names.empty()) tabName = names.front();
  }
  if (tabName.empty()) return;
  // Raised before the page is looked up, so a subscriber can still create or fill the page that
  // RenderPage then draws.
  BeforeTabPageRender().Invoke(tabName);
  RenderPage(tabName);
}

void DebugOptionsController::RenderPage(const std::string& tabName) {
  DebuggerViewRoot* root = _viewRoot.Get();
  if (tabName.empty() || !root) return;
  // Also hides the monitor, as the two surfaces take turns. Tabs are rebuilt and old rows recycled
  // before the lookup, so an unknown tab shows the bar with no rows.
  root->ShowOptions(true);
  root->RefreshTabs(tabName, TabNames());
  root->CleanOptions();
  Page* page = FindPage(tabName);
  if (!page) {
    Log::E("Tab [" + tabName + "] not found!", kTag);
    return;
  }
  // A row's action may change the page while it is drawn: draw a copy of the list.
  const std::vector<std::shared_ptr<OptionModel>> rows = page->rows;
  for (const std::shared_ptr<OptionModel>& model : rows) {
    UIOptionBaseItemView* row = root->RegisterOption(*model);
    if (!row) continue;
    // The row's own texts are refreshed first, then its widgets are built anew.
    row->Refresh();
    RefreshOption(row, *model);
  }
  // Set only after the rows are drawn; until then CurrentTab still names the previous page.
  _curTabName = tabName;
}

void DebugOptionsController::RefreshCurrentPage() {
  DebuggerViewRoot* root = _viewRoot.Get();
  if (!_curTabName || !root) return;
  Page* page = FindPage(*_curTabName);
  if (!page) {
    Log::E("Tab [" + *_curTabName + "] not found!", kTag);
    return;
  }
  // Copied for the same reason as in RenderPage: a row's callback may edit the page during the
  // loop.
  const std::vector<std::shared_ptr<OptionModel>> rows = page->rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Row i reuses the view already at position i, or appends one. With 5 views shown and 3
    // models, views 0 to 2 are refilled and the loop below removes the last two.
    UIOptionBaseItemView* row = root->RegisterOption(i, *rows[i]);
    if (!row) continue;
    row->Refresh();
    RefreshOption(row, *rows[i]);
  }
  // A page rebuilt shorter leaves no rows of its old self below its new ones.
  while (root->DisplayedOptions().size() > rows.size()) {
    UIOptionBaseItemView* extra = root->DisplayedOptions().back();
    extra->Dispose();
    // Dispose normally leads to OnOptionRecycle through the row's callback. If the row is still
    // last in the list, it is recycled here, so every pass shortens the list and the loop ends.
    if (!root->DisplayedOptions().empty() && root->DisplayedOptions().back() == extra) root->OnOptionRecycle(extra);
  }
}

void DebugOptionsController::RefreshOption(UIOptionBaseItemView* row, const OptionModel& model) {
  DebuggerViewRoot* root = _viewRoot.Get();
  if (!row || !root) return;
  row->ClearChildren();
  // A row with its own click handler becomes a single button labelled with its content, and its
  // Items are not drawn.
  if (model.SelfClickHandler) {
    row->AddChild(root->BuildButton(kSelfClickButton, model.GetContent(), model.SelfClickHandler, row->BaseRoot()));
    row->SetClickable(true);
    return;
  }
  // A row view reused in place may have been one button before.
  if (row->Clickable()) row->SetClickable(false);
  // The concrete type of each item selects the widget. Null items and types not named here are
  // skipped, so a new item type needs a branch of its own.
  for (const std::shared_ptr<OptionItemData>& item : model.Items) {
    if (!item) continue;
    if (const auto* button = dynamic_cast<const OptionButtonData*>(item.get())) {
      root->AddOptionButton(*row, *button);
    } else if (const auto* label = dynamic_cast<const OptionLabelData*>(item.get())) {
      root->AddOptionLabel(*row, *label);
    } else if (const auto* input = dynamic_cast<const OptionInputData*>(item.get())) {
      root->AddOptionInput(*row, *input);
    } else if (const auto* toggle = dynamic_cast<const OptionToggleData*>(item.get())) {
      root->AddOptionToggle(*row, *toggle);
    } else if (const auto* icon = dynamic_cast<const OptionIconData*>(item.get())) {
      root->AddOptionIcon(*row, *icon);
    }
  }
}

// --- showing and hiding ---

void DebugOptionsController::OnSelectTab(const std::string& tabName) {
  // A click on the open tab is ignored. Otherwise OnTabClosed is raised for the old tab before the
  // new one is drawn, while _curTabName still holds the old name.
  if (_curTabName && *_curTabName == tabName) return;
  if (_curTabName) OnTabClosed().Invoke(*_curTabName);
  ShowOptions(tabName);
}

void DebugOptionsController::HideOptions(bool autoOpenOptions) {
  if (DebuggerViewRoot* root = _viewRoot.Get()) root->HideOptions(autoOpenOptions);
  // Raised on every call, even without a root or when the page was already hidden.
  OnClosed().Invoke();
}

void DebugOptionsController::HideMonitor(bool autoOpenOptions) {
  if (DebuggerViewRoot* root = _viewRoot.Get()) root->SetAdStatusVisible(false);
  // The empty name opens the first page, not the one viewed last.
  if (autoOpenOptions) ShowOptions("");
}

// Hides the page and brings the monitor back as HideOptions(true) does, but without raising
// OnClosed.
void DebugOptionsController::Hide() {
  if (DebuggerViewRoot* root = _viewRoot.Get()) root->HideOptions(true);
}

// Calls this controller's own handler directly instead of the shared event, so other subscribers
// do not hear of it.
void DebugOptionsController::CloseAll() { OnUIEvent(Events::EventCloseAll, std::any()); }

void DebugOptionsController::OnMonitorClicked() { OnUIEvent(Events::EventCloseMonitorAndOpenOption, std::any()); }

void DebugOptionsController::SetSystemCopyBuffer(const std::string& content) {
  engine::Application::SetClipboardText(content);
}

void DebugOptionsController::ShowDialog(const std::string& title, const std::string& content,
                                        const std::string& okLabel, const std::optional<std::string>& cancelLabel,
                                        std::function<void(bool)> onResult) {
  // Without a root no dialog appears and onResult is never called.
  if (DebuggerViewRoot* root = _viewRoot.Get()) root->ShowDialog(title, content, okLabel, cancelLabel, std::move(onResult));
}

void DebugOptionsController::OnUIEvent(const std::string& event, const std::any& data) {
  if (event == Events::EventTabClicked) {
    // The pointer form of any_cast gives null instead of throwing when the payload is not a
    // std::string. The name is then empty, which ends in the first page being shown.
    const std::string* name = std::any_cast<std::string>(&data);
    OnSelectTab(name ? *name : std::string());
  } else if (event == Events::EventCloseOptionAndOpenMonitor) {
    HideOptions(true);
  } else if (event == Events::EventCloseOption) {
    HideOptions(false);
  } else if (event == Events::EventCloseMonitorAndOpenOption) {
    HideMonitor(true);
  } else if (event == Events::EventCloseMonitor) {
    HideMonitor(false);
  } else if (event == Events::EventCloseAll) {
    // Passing false keeps the monitor from returning as the page closes; the second call then
    // hides it in case it was the surface on screen.
    HideOptions(false);
    HideMonitor(false);
  }
}

}  // namespace mavo::varozu::debugger
