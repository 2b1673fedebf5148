/*
 * Declares the page from data source to screen: an item type, a provider that loads and fetches, a
 * view model holding the states, a view bound to them and a descriptor factory that ties the last
 * two together. The view model resolves its provider in InitializeAsync, and until that has
 * succeeded both refresh and fetch return without doing anything.
 */
#pragma once
// The "remote config" page: every remote-configuration value with its source and the last fetch
// time, and a forced fetch.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "devtools/diagnostics/AssistantPageView.h"
#include "engine/ui/elements/ListView.h"

namespace devtools {

enum class AssistantRemoteConfigSource { Remote = 0, Default = 1 };

struct AssistantRemoteConfigItem {
  std::string Key, Value;
  AssistantRemoteConfigSource Source = AssistantRemoteConfigSource::Default;
  // Empty when the last fetch time is unknown; the row then shows the formatter's text for an
  // unknown time.
  std::optional<std::chrono::system_clock::time_point> FetchTime;
  std::string SourceLabel() const { return Source == AssistantRemoteConfigSource::Remote ? "remote" : "default"; }
  bool operator==(const AssistantRemoteConfigItem&) const = default;
};

// Keeps no data of its own: every call reads the remote config manager afresh, so the gate context
// and disposal have nothing to act on. Loading and fetching are virtual, so a subclass can supply
// other data.
class AssistantRemoteConfigProvider : public IAssistantProvider {
 public:
  std::string Id() const override { return "assistant-remote-config-provider"; }
  bool IsAvailable() const override { return true; }
  void ApplyGateContext(const AssistantGateContext&) override {}
  void Dispose() override {}
  virtual engine::Task<std::vector<AssistantRemoteConfigItem>> LoadAllAsync();
  // True when the fetch's status is then known and a success.
  virtual engine::Task<bool> FetchAsync();
};

class AssistantRemoteConfigEntryViewModel : public AssistantEntryViewModel {
 public:
  explicit AssistantRemoteConfigEntryViewModel(std::shared_ptr<AssistantEntryContext> context);
  engine::Task<void> InitializeAsync() override;
  engine::Task<void> RefreshAsync() override;
  engine::Task<void> FetchAsync();
  // The returned references point into states this object holds, so they must not be kept beyond
  // its life.
  mavo::ui::toolkit::State<std::vector<AssistantRemoteConfigItem>>& ItemsState() { return *_items; }
  mavo::ui::toolkit::State<bool>& IsLoadingState() { return *_loading; }
  mavo::ui::toolkit::State<bool>& IsFetchingState() { return *_fetching; }

 private:
  // Null until InitializeAsync finds one, and null for good if none was registered by then, since
  // the lookup is not repeated.
  std::shared_ptr<AssistantRemoteConfigProvider> _provider;
  bool _started = false;
  // Created in the constructor and registered with the bindings, so the accessors above can be
  // used before initialisation.
  std::shared_ptr<mavo::ui::toolkit::State<std::vector<AssistantRemoteConfigItem>>> _items;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _loading, _fetching;
};

// Rows are virtualised: a config of a thousand keys binds only the rows in view.
class AssistantRemoteConfigEntryView : public AssistantPageView {
 public:
  explicit AssistantRemoteConfigEntryView(std::shared_ptr<AssistantRemoteConfigEntryViewModel> viewModel);
  engine::elements::ListView& List() { return *_list; }

 private:
  std::shared_ptr<AssistantRemoteConfigEntryViewModel> _viewModel;
  // The view's own copy of the last published items. List indices refer to this vector, so it and
  // the list's item count must change together.
  std::vector<AssistantRemoteConfigItem> _items;
  // Both pointers are borrowed: the elements belong to this view's element tree.
  engine::elements::Label* _empty = nullptr;
  engine::elements::ListView* _list = nullptr;
};

class AssistantRemoteConfigEntry {
 public:
  static constexpr const char* EntryId = "remoteConfig";
  static constexpr const char* TokenStyleSheetResourcePath = "Assistant/Theme/Tokens/AssistantTokens_Feature_RemoteConfig";
  static constexpr const char* FeatureStyleSheetResourcePath = "Assistant/Styles/Feature_RemoteConfig";
  static std::shared_ptr<AssistantEntryDescriptor> CreateDescriptor();
};

}  // namespace devtools
