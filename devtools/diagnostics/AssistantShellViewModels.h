#pragma once
// The view models of the panel's shell: the toolbox (its entries, whether it shows, the opened
// entry), the floating button (whether it shows; it toggles the toolbox) and the window (the
// opened page's view model, created on opening and exited and disposed on closing).
#include <functional>
#include <memory>
#include <vector>

#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "uikit/UIToolkit/Binding.h"

namespace devtools {

using AssistantDescriptorPtr = std::shared_ptr<const AssistantEntryDescriptor>;
using AssistantDescriptorList = std::vector<AssistantDescriptorPtr>;

class AssistantToolboxViewModel : public mavo::ui::toolkit::IDisposable {
 public:
  AssistantToolboxViewModel();
  mavo::ui::toolkit::State<bool>& IsToolboxVisibleState() { return *_visible; }
  mavo::ui::toolkit::State<AssistantDescriptorList>& EntriesState() { return *_entries; }
  mavo::ui::toolkit::State<AssistantDescriptorPtr>& OpenedEntryState() { return *_opened; }
  const std::shared_ptr<mavo::ui::toolkit::State<bool>>& VisibleStatePtr() const { return _visible; }
  const std::shared_ptr<mavo::ui::toolkit::State<AssistantDescriptorPtr>>& OpenedStatePtr() const { return _opened; }

  // Only an entry of the current list opens; opening hides the toolbox.
  void OpenEntry(const AssistantDescriptorPtr& descriptor);
  // An opened entry that left the list is closed; an empty list also hides the toolbox.
  void SetEntries(AssistantDescriptorList entries);
  void HideToolbox() { _visible->SetIfChanged(false); }
  void ClearOpenedEntry() { _opened->SetIfChanged(nullptr); }
  void Dispose() override { _bindings.Dispose(); }

 private:
  mavo::ui::toolkit::BindingScope _bindings;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _visible;
  std::shared_ptr<mavo::ui::toolkit::State<AssistantDescriptorList>> _entries;
  std::shared_ptr<mavo::ui::toolkit::State<AssistantDescriptorPtr>> _opened;
};

class AssistantGateViewModel : public mavo::ui::toolkit::IDisposable {
 public:
  AssistantGateViewModel(std::shared_ptr<mavo::ui::toolkit::IWritableState<bool>> toolboxVisibleState,
                         std::function<void()> prepareToolbox);
  mavo::ui::toolkit::State<bool>& IsFloatingVisibleState() { return *_floating; }
  mavo::ui::toolkit::IReadOnlyState<bool>& ToolboxVisibleState() { return *_toolboxVisibleState; }
  // Runs the prepare step first, so the toolbox opens over fresh entries.
  void ShowToolbox();
  void HideToolbox() { _toolboxVisibleState->SetIfChanged(false); }
  void ToggleToolbox();
  void SetFloatingVisible(bool visible) { _floating->SetIfChanged(visible); }
  void Dispose() override { _bindings.Dispose(); }

 private:
  mavo::ui::toolkit::BindingScope _bindings;
  std::shared_ptr<mavo::ui::toolkit::IWritableState<bool>> _toolboxVisibleState;
  std::function<void()> _prepareToolbox;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _floating;
};

class AssistantWindowShellViewModel : public mavo::ui::toolkit::IDisposable {
 public:
  using Creator = std::function<std::shared_ptr<AssistantEntryViewModel>(const AssistantDescriptorPtr&)>;
  AssistantWindowShellViewModel(std::shared_ptr<mavo::ui::toolkit::State<AssistantDescriptorPtr>> openedEntryState,
                                Creator createEntryViewModel);
  mavo::ui::toolkit::State<std::shared_ptr<AssistantEntryViewModel>>& CurrentEntryViewModelState() { return *_current; }
  mavo::ui::toolkit::State<bool>& HasActiveEntryState() { return *_hasActive; }
  mavo::ui::toolkit::State<bool>& IsWindowVisibleState() { return *_windowVisible; }

  void SyncEntry(const AssistantDescriptorPtr& descriptor);
  // Closes the page (exited and disposed) and the window.
  void HideWindow();
  void Dispose() override;

 private:
  mavo::ui::toolkit::BindingScope _bindings;
  std::shared_ptr<mavo::ui::toolkit::State<AssistantDescriptorPtr>> _openedEntryState;
  Creator _createEntryViewModel;
  std::shared_ptr<AssistantEntryViewModel> _active;
  std::shared_ptr<mavo::ui::toolkit::State<std::shared_ptr<AssistantEntryViewModel>>> _current;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _hasActive;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _windowVisible;
};

}  // namespace devtools
