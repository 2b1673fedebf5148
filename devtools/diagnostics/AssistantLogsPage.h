#pragma once
// The "logs" page: the framework log's records of this run, oldest first and scrolled to the
// newest, filtered by tag chips and a keyword, and an upload of the offline log folder as one zip
// to the team's group-chat robot (its address a run setting; none built in).
#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "devtools/diagnostics/AssistantFeatureWidgets.h"
#include "devtools/diagnostics/AssistantLogsProvider.h"
#include "devtools/diagnostics/AssistantPageView.h"
#include "engine/ui/elements/ListView.h"

namespace devtools {

class AssistantLogsEntryViewModel : public AssistantEntryViewModel {
 public:
  static constexpr int64_t SearchDelayMilliseconds = 600;
  explicit AssistantLogsEntryViewModel(std::shared_ptr<AssistantEntryContext> context);
  ~AssistantLogsEntryViewModel() override;

  // The robot's send address ("https://...?key=..."), set by the app from its run settings.
  static void SetLogShareRobotUrl(std::string url);
  static std::string LogShareRobotUrl();

  engine::Task<void> InitializeAsync() override;
  engine::Task<void> RefreshAsync() override;
  void SetSearchKeyword(const std::string& text);
  void AddTag(const std::string& tag);
  void ReplaceTag(const std::string& current, const std::string& next);
  void RemoveTag(const std::string& tag);
  engine::Task<void> UploadLogsAsync();
  void Dispose() override;

  // The zip of the offline log folder in the cache folder; "" (with a warning) when there is none.
  static std::string CreateLogZip();

  using Strings = std::vector<std::string>;
  using Items = std::vector<AssistantLogItem>;
  mavo::ui::toolkit::State<Strings>& AvailableTagsState() { return *_availableTags; }
  mavo::ui::toolkit::State<Strings>& SelectedTagsState() { return *_selectedTags; }
  mavo::ui::toolkit::State<std::string>& SearchKeywordState() { return *_keyword; }
  mavo::ui::toolkit::State<Items>& VisibleLogsState() { return *_visible; }
  mavo::ui::toolkit::State<int32_t>& TotalCountState() { return *_total; }
  mavo::ui::toolkit::State<bool>& IsUploadingState() { return *_uploading; }

 private:
  void Reload();
  void RefreshVisibleLogs();
  void SetTags(Strings tags);

  std::shared_ptr<AssistantLogsProvider> _provider;
  Items _items;
  Strings _tags;
  AssistantDelayedSearch _search;
  bool _initialized = false;
  std::shared_ptr<mavo::ui::toolkit::State<Strings>> _availableTags, _selectedTags;
  std::shared_ptr<mavo::ui::toolkit::State<std::string>> _keyword;
  std::shared_ptr<mavo::ui::toolkit::State<Items>> _visible;
  std::shared_ptr<mavo::ui::toolkit::State<int32_t>> _total;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _uploading;
};

class AssistantLogsEntryView : public AssistantPageView {
 public:
  static constexpr float MenuOffsetY = 4;
  static constexpr float MenuFallbackWidth = 140;
  static constexpr float MenuFallbackHeight = 170;
  static constexpr float EdgeScrollThreshold = 24;

  explicit AssistantLogsEntryView(std::shared_ptr<AssistantLogsEntryViewModel> viewModel);
  ~AssistantLogsEntryView() override;
  void Dispose() override;
  engine::elements::ListView& List() { return *_list; }

 private:
  void RebuildChips(const std::vector<std::string>& tags);
  void OpenMenu(engine::elements::VisualElement& anchor, const std::string* current);
  void BindRow(engine::elements::VisualElement& row, int index);
  void UpdateNavigation();

  std::shared_ptr<AssistantLogsEntryViewModel> _viewModel;
  std::vector<AssistantLogItem> _items;
  std::string _keyword;
  engine::elements::VisualElement* _filter = nullptr;
  engine::elements::VisualElement* _strip = nullptr;
  engine::elements::Label* _empty = nullptr;
  engine::elements::ListView* _list = nullptr;
  engine::elements::Button* _top = nullptr;
  engine::elements::Button* _bottom = nullptr;
  std::unique_ptr<AssistantPendingList> _pending;
  AssistantChipMenu _menu;
  std::shared_ptr<engine::elements::ScheduledItem> _tick;
};

class AssistantLogsEntry {
 public:
  static constexpr const char* EntryId = "logs";
  static constexpr const char* TokenStyleSheetResourcePath = "Assistant/Theme/Tokens/AssistantTokens_Feature_Logs";
  static constexpr const char* FeatureStyleSheetResourcePath = "Assistant/Styles/Feature_Logs";
  static std::shared_ptr<AssistantEntryDescriptor> CreateDescriptor();
};

}  // namespace devtools
