/*
 * Holds the state behind the toolbox, the floating button and the page window. The toolbox
 * publishes its entries and the one opened; the window shell subscribes to an opened-entry state
 * and creates, enters, starts and disposes the page view model to match. At most one page is
 * active at a time, and the old one is torn down before the next is created. Views need only watch
 * the states.
 */
#include "devtools/diagnostics/AssistantShellViewModels.h"

#include <algorithm>

namespace devtools {

using namespace mavo::ui::toolkit;

AssistantToolboxViewModel::AssistantToolboxViewModel() {
  _visible = _bindings.Add(std::make_shared<State<bool>>(false));
  _entries = _bindings.Add(std::make_shared<State<AssistantDescriptorList>>(AssistantDescriptorList{}));
  _opened = _bindings.Add(std::make_shared<State<AssistantDescriptorPtr>>(nullptr));
}

void AssistantToolboxViewModel::OpenEntry(const AssistantDescriptorPtr& descriptor) {
  if (!descriptor) return;
  const auto& list = _entries->Value();
  // Only an entry now in the toolbox can be opened, so a descriptor kept from an earlier list is
  // ignored.
  if (std::find(list.begin(), list.end(), descriptor) == list.end()) return;
  _opened->SetIfChanged(descriptor);
  HideToolbox();
}

void AssistantToolboxViewModel::SetEntries(AssistantDescriptorList entries) {
  // The new list is published before the opened entry is checked, so anyone reacting to the
  // clearing already sees the current entries.
  _entries->SetIfChanged(entries);
  if (entries.empty()) {
    ClearOpenedEntry();
    HideToolbox();
    return;
  }
  const auto opened = _opened->Value();
  // Descriptors are compared by pointer: a rebuilt descriptor with the same id counts as a
  // different one and closes the open page.
  if (opened && std::find(entries.begin(), entries.end(), opened) == entries.end()) ClearOpenedEntry();
}

AssistantGateViewModel::AssistantGateViewModel(std::shared_ptr<IWritableState<bool>> toolboxVisibleState,
                                               std::function<void()> prepareToolbox)
    : _toolboxVisibleState(std::move(toolboxVisibleState)), _prepareToolbox(std::move(prepareToolbox)) {
  if (!_toolboxVisibleState) throw ArgumentNullError("toolboxVisibleState");
  if (!_prepareToolbox) throw ArgumentNullError("prepareToolbox");
  _floating = _bindings.Add(std::make_shared<State<bool>>(false));
}

void AssistantGateViewModel::ShowToolbox() {
  // Preparation comes first, so the toolbox is up to date when it becomes visible.
  _prepareToolbox();
  _toolboxVisibleState->SetIfChanged(true);
}

void AssistantGateViewModel::ToggleToolbox() {
  if (_toolboxVisibleState->Value()) HideToolbox();
  else ShowToolbox();
}

AssistantWindowShellViewModel::AssistantWindowShellViewModel(std::shared_ptr<State<AssistantDescriptorPtr>> openedEntryState,
                                                             Creator createEntryViewModel)
    : _openedEntryState(std::move(openedEntryState)), _createEntryViewModel(std::move(createEntryViewModel)) {
  if (!_openedEntryState) throw ArgumentNullError("openedEntryState");
  if (!_createEntryViewModel) throw ArgumentNullError("createEntryViewModel");
  _current = _bindings.Add(std::make_shared<State<std::shared_ptr<AssistantEntryViewModel>>>(nullptr));
  _hasActive = _bindings.Add(std::make_shared<State<bool>>(false));
  _windowVisible = _bindings.Add(std::make_shared<State<bool>>(false));
  // Subscribed last, because SyncEntry writes the three states created above.
  auto subscription = _openedEntryState->Observe().Subscribe([this](const AssistantDescriptorPtr& d) { SyncEntry(d); });
  _bindings.Add(std::make_shared<SubscriptionDisposable>(std::move(subscription)));
}

void AssistantWindowShellViewModel::SyncEntry(const AssistantDescriptorPtr& descriptor) {
  if (_bindings.IsDisposed()) return;
  // The same descriptor again only brings the window back; the page keeps its state and is not
  // initialised twice.
  if (_active && descriptor && &_active->Descriptor() == descriptor.get()) {
    _windowVisible->SetIfChanged(true);
    return;
  }
  if (_active) {
    // The member is cleared before the callbacks run, so code they call does not find the
    // departing page still active. The local pointer keeps it alive until both are done.
    auto previous = std::move(_active);
    _active = nullptr;
    previous->OnExit();
    previous->Dispose();
    _current->SetIfChanged(nullptr);
    _hasActive->SetIfChanged(false);
    _windowVisible->SetIfChanged(false);
  }
  if (!descriptor) return;
  _active = _createEntryViewModel(descriptor);
  // When no view model is created, the window stays hidden.
  if (!_active) return;
  _current->SetIfChanged(_active);
  _hasActive->SetIfChanged(true);
  // The page is entered before its initialisation starts, and the window is shown without waiting
  // for the loading to finish.
  _active->OnEnter();
  [[maybe_unused]] auto started = _active->InitializeAsync();  // not awaited: the page handles its own failures
  _windowVisible->SetIfChanged(true);
}

void AssistantWindowShellViewModel::HideWindow() {
  // Clearing the opened entry makes the subscription close and dispose the page. The line after it
  // also hides the window when no entry was open and nothing changed.
  _openedEntryState->SetIfChanged(nullptr);
  _windowVisible->SetIfChanged(false);
}

void AssistantWindowShellViewModel::Dispose() {
  // The active page is disposed first, while the states still exist; disposing the bindings then
  // ends the subscription, and SyncEntry ignores later calls.
  if (_active) {
    auto previous = std::move(_active);
    _active = nullptr;
    previous->Dispose();
  }
  _bindings.Dispose();
}

}  // namespace devtools
