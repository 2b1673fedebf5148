/*
 * Lists the app's stored properties on a diagnostics page and lets a user refresh, copy or delete
 * them. The provider turns stored rows into sorted display items, the view model holds them with a
 * loading flag as observable state, and the view redraws its rows whenever that state is set.
 * InitializeAsync must run first, because it resolves the provider that refresh and delete need. A
 * successful delete reloads from the store instead of editing the list in place. After each wait
 * the view model checks for disposal before it touches its state again.
 */
#include "devtools/diagnostics/AssistantAppPropertyPage.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "devtools/diagnostics/AssistantUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AppProperty.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;
using namespace mavo::ui::toolkit;
using mavo::sdk::framework::Log;
namespace storage = mavo::sdk::framework::storage;

namespace {
std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char may hold for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The key object of a stored row: its registered definition, else one read from "group@name".
storage::PropertyKey KeyOf(const std::string& stored) {
  if (auto registered = storage::PropertyKey::Registered(stored)) return *registered;
  storage::PropertyEntity entity;
  entity.k = stored;
  const auto at = stored.find('@');
  // For "account@token" the group becomes "account" while entity.k keeps the full text. Without an
  // '@' the group is empty.
  entity.g = at == std::string::npos ? std::string() : stored.substr(0, at);
  return storage::PropertyKey::From(entity);
}
}  // namespace

// Keeps the original key object beside the display strings, since deletion works from that object
// and not from the texts. Value stays unmasked here; masking happens when the view builds its
// rows.
AssistantAppPropertyItem AssistantAppPropertyItem::From(const storage::PropertyKey& key, std::string value, int64_t updatedAt) {
  AssistantAppPropertyItem item;
  item.PropertyKey = key;
  item.Key = key.Name();
  item.Value = std::move(value);
  item.UpdatedAt = updatedAt;
  item.Scope = key.IsDeviceSharedProperty() ? "device" : "isolation";
  item.Usage = Lower(key.Usage() == storage::PropertyUsage::Setting ? "Setting" : "General");
  // The fallback words are for display only: an item showing "default" or "none" still carries its
  // blank group or tag in PropertyKey.
  item.Group = IsBlank(key.Group()) ? "default" : key.Group();
  item.Tag = IsBlank(key.Tag()) ? "none" : key.Tag();
  return item;
}

engine::Task<std::vector<AssistantAppPropertyItem>> AssistantAppPropertyProvider::LoadAllAsync() {
  std::vector<AssistantAppPropertyItem> items;
  try {
    auto records = co_await storage::AppProperty::Instance().LoadAllPropertyRecords();
    for (auto& r : records) {
      // The inner try confines a bad key to its own row. Otherwise the outer handler would catch
      // it, as std::invalid_argument derives from std::exception, and empty the whole list.
      try {
        items.push_back(AssistantAppPropertyItem::From(KeyOf(r.key), std::move(r.value), r.updatedAt));
      } catch (const std::invalid_argument&) {
        // A row whose key names no group and name is no property of this store's making.
      }
    }
  } catch (const std::exception& e) {
    Log::W(std::string("[AssistantAppPropertyProvider] load all app property records failed. ") + e.what(),
           "AssistantAppProperty");
    // A failure midway may leave some rows already added; they are dropped so that a partial list
    // is not shown as complete.
    items.clear();
  }
  // Plain string comparison, so case matters: "Zoom" sorts before "alpha".
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.Key < b.Key; });
  co_return items;
}

// The item is read again after the wait, so the caller must keep it alive until the task ends. A
// refusal by the store becomes an exception, which the view model turns into a toast.
engine::Task<void> AssistantAppPropertyProvider::DeleteAsync(const AssistantAppPropertyItem* item) {
  if (!item) throw ArgumentNullError("item");
  const bool removed = co_await storage::AppProperty::Instance().Remove(item->PropertyKey);
  if (!removed) throw std::runtime_error("the store kept " + item->PropertyKey.Key());
}

AssistantAppPropertyEntryViewModel::AssistantAppPropertyEntryViewModel(std::shared_ptr<AssistantEntryContext> context)
    : AssistantEntryViewModel(std::move(context)) {
  _items = Bindings().Add(std::make_shared<State<std::vector<AssistantAppPropertyItem>>>(std::vector<AssistantAppPropertyItem>{}));
  _loading = Bindings().Add(std::make_shared<State<bool>>(false));
}

engine::Task<void> AssistantAppPropertyEntryViewModel::InitializeAsync() {
  if (_started || IsDisposed()) co_return;
  // Set before the provider is looked up, so a second call does nothing even when the first found
  // no provider.
  _started = true;
  _provider = TryResolveProvider<AssistantAppPropertyProvider>();
  if (!_provider) {
    Log::W("[AssistantAppPropertyEntryViewModel] app property provider is not registered.", "AssistantGate");
    co_return;
  }
  co_await RefreshAsync();
}

engine::Task<void> AssistantAppPropertyEntryViewModel::RefreshAsync() {
  if (!_provider || IsDisposed()) co_return;
  auto self = shared_from_this();  // alive until the load answers
  _loading->SetIfChanged(true);
  try {
    auto items = co_await _provider->LoadAllAsync();
    // The page may have been closed while the load was pending; a late result is then discarded.
    if (IsDisposed()) co_return;
    _items->Set(items);  // always tells the view, also for an equal list
  } catch (const std::exception& e) {
    Log::W(std::string("[AssistantAppPropertyEntryViewModel] refresh failed. ") + e.what(), "AssistantGate");
  }
  // Placed after the try block so that success and a caught failure both clear the flag. Left set,
  // it would keep the Refresh button disabled.
  if (!IsDisposed()) _loading->SetIfChanged(false);
}

// Takes the item by value so that the coroutine owns it: the pointer passed to the provider stays
// valid across the wait, even if the list is replaced meanwhile.
engine::Task<void> AssistantAppPropertyEntryViewModel::DeleteAsync(AssistantAppPropertyItem item) {
  if (!_provider || IsDisposed()) co_return;
  auto self = shared_from_this();
  bool deleted = false;
  try {
    co_await _provider->DeleteAsync(&item);
    deleted = true;
  } catch (const std::exception& e) {
    Log::W("[AssistantAppPropertyEntryViewModel] delete failed. key=" + item.Key + " " + e.what(), "AssistantGate");
  }
  if (IsDisposed()) co_return;
  // The reload runs outside the try block, so only a failed removal leads to the toast. In that
  // case the rows stay as they were.
  if (deleted) co_await RefreshAsync();
  else AssistantUidocumentHost::ShowToast("[" + item.Key + "] delete failed", AssistantToastKind::Error, 2);
}

AssistantAppPropertyEntryView::AssistantAppPropertyEntryView(std::shared_ptr<AssistantAppPropertyEntryViewModel> viewModel)
    : AssistantPageView("assistant-feature-app-property-root"), _viewModel(std::move(viewModel)) {
  name = "assistant-feature-app-property-root";
  auto* toolbar = Add<VisualElement>("assistant-feature-app-property-toolbar");
  toolbar->AddToClassList("assistant-feature-app-property-toolbar");
  auto* refresh = AddButton(*toolbar, "Refresh", "assistant-feature-app-property-refresh-button",
                            "assistant-feature-app-property-refresh-button");
  _empty = AddLabel(*this, "No app properties.", "assistant-feature-app-property-empty");
  _empty->name = "assistant-feature-app-property-empty";
  _list = AddList("assistant-feature-app-property-list", "assistant-feature-app-property-list-content");
  // Handlers hold a weak pointer, so a stored callback does not extend the view model's life, and
  // a press after its end does nothing.
  std::weak_ptr<AssistantAppPropertyEntryViewModel> weak = _viewModel;
  _binder.BindCommand(*refresh, [weak] {
    if (auto vm = weak.lock()) {
      auto t = vm->RefreshAsync();
      (void)t;
    }
  });
  // Disabling the button during a load keeps a second press from starting an overlapping one.
  _binder.BindState<bool>(_viewModel->IsLoadingState(), [refresh](const bool& loading) {
    refresh->text = loading ? "Loading" : "Refresh";
    refresh->SetEnabled(!loading);
  });
  _binder.BindState<std::vector<AssistantAppPropertyItem>>(
      _viewModel->ItemsState(), [this](const std::vector<AssistantAppPropertyItem>& items) { Rebuild(items); });
}

void AssistantAppPropertyEntryView::Rebuild(const std::vector<AssistantAppPropertyItem>& items) {
  UIToolkitElementUtils::SetDisplay(*_empty, items.empty());
  VisualElement& content = _list->contentContainer();
  // Rows are rebuilt from scratch on each change, so the old ones must go first or they would
  // appear twice.
  content.Clear();
  std::weak_ptr<AssistantAppPropertyEntryViewModel> weak = _viewModel;
  for (const auto& item : items) {
    auto* row = content.Add<VisualElement>("assistant-feature-app-property-row");
    row->AddToClassList("assistant-feature-app-property-row");
    auto* body = row->Add<VisualElement>("assistant-feature-app-property-row-content");
    body->AddToClassList("assistant-feature-app-property-row-content");
    auto* header = body->Add<VisualElement>("assistant-feature-app-property-header");
    header->AddToClassList("assistant-feature-app-property-header");
    // Lets a press on the header's own area reach the body, which carries the copy action.
    header->pickingMode = PickingMode::Ignore;
    AddLabel(*header, item.Key, "assistant-feature-app-property-key");
    AddLabel(*header, AssistantTimeFormatter::FormatUnixTimeOrUnknown("updated", item.UpdatedAt),
             "assistant-feature-app-property-updated-at");
    auto* meta = body->Add<VisualElement>("assistant-feature-app-property-metadata-labels");
    meta->AddToClassList("assistant-feature-app-property-metadata-labels");
    meta->pickingMode = PickingMode::Ignore;
    for (const auto& text : {"scope: " + item.Scope, "usage: " + item.Usage, "group: " + item.Group, "tag: " + item.Tag}) {
      auto* chip = AddLabel(*meta, text, "assistant-feature-app-property-metadata-label");
      // The whole text is the colour key, so "group: device" and "scope: device" count as
      // different keys.
      AssistantColorPoolIndex::ApplyByKey(*chip, text);
    }
    // Stored values hold sign-in secrets: they show (and copy) masked.
    const std::string shown = MaskStoredSecrets(item.Key, item.Value);
    AddLabel(*body, shown, "assistant-feature-app-property-value");
    // Copied because the closure outlives this loop, and the list behind the item reference may be
    // replaced by a later refresh.
    const std::string key = item.Key, value = shown;
    OnPressed(*body, [key, value] { CopyWithToast(key, value); });
    // Added to the row beside the body, not inside it, so pressing Delete does not also trigger
    // the body's copy action.
    auto* remove = AddButton(*row, "Delete", "assistant-feature-app-property-delete-button",
                             "assistant-feature-app-property-delete-button");
    // Captures the full item, since removal needs its PropertyKey and a failure message needs its
    // Key.
    remove->AddClickHandler([weak, item] {
      if (auto vm = weak.lock()) {
        auto t = vm->DeleteAsync(item);
        (void)t;
      }
    });
  }
}

// Supplies two factories: one builds the view model from the entry context, the other builds the
// view from that model after RequireViewModel has narrowed the base pointer to the type this page
// needs.
std::shared_ptr<AssistantEntryDescriptor> AssistantAppPropertyEntry::CreateDescriptor() {
  return AssistantEntryDescriptor::Create(
      EntryId, "app property",
      [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantAppPropertyEntryViewModel>(std::move(c)); },
      [](std::shared_ptr<AssistantEntryViewModel> vm) -> std::unique_ptr<VisualElement> {
        return std::make_unique<AssistantAppPropertyEntryView>(RequireViewModel<AssistantAppPropertyEntryViewModel>(vm));
      },
      200, {}, AssistantEntryWindowSize::Large, {TokenStyleSheetResourcePath, FeatureStyleSheetResourcePath});
}

}  // namespace devtools
