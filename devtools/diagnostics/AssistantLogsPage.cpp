/*
 * Turns a snapshot of log records into a filtered list on screen and sends the log folder off as a
 * zip. The view model loads records and tags through the provider, filters them by the selected
 * tags and keyword, and publishes the results as states. The view binds to those states and sends
 * clicks and typed text back as calls on the view model, so data flows one way round the loop. A
 * keyword filters after a delay, while tag changes and refreshes filter at once. The descriptor at
 * the end joins the two halves, and disposal stops the delayed search and the view's repeating
 * tick.
 */
#include "devtools/diagnostics/AssistantLogsPage.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "devtools/diagnostics/AssistantUtils.h"
#include "engine/core/Async.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/ZipArchive.h"
#include "framework/core/log/Log.h"
#include "framework/core/log/OfflineLog.h"
#include "framework/core/net/WeChatRobot.h"
#include "uikit/UIToolkit/MatchedTextElement.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;
using namespace mavo::ui::toolkit;
using mavo::sdk::framework::Log;

namespace {

std::mutex gRobotMutex;
// Callers must hold gRobotMutex for as long as they use the reference. The string is allocated
// once and not destroyed, so it stays valid for code that still runs during static destruction.
std::string& RobotUrl() {
  static auto* url = new std::string();
  return *url;
}

// Letters, digits, '.', '-' and '_' only: an app id never makes a path of its own.
std::string FileNamePart(const std::string& text) {
  std::string part = text;
  // Works byte by byte, so "my app/1" becomes "my_app_1". The cast matters because isalnum is
  // undefined for negative char values, which bytes above 127 can be.
  for (char& c : part)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return part;
}

bool ContainsTag(const std::vector<std::string>& tags, const std::string& tag) {
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return AssistantText::EqualsIgnoreCase(t, tag); });
}

}  // namespace

// ---- view model ----

AssistantLogsEntryViewModel::AssistantLogsEntryViewModel(std::shared_ptr<AssistantEntryContext> context)
    : AssistantEntryViewModel(std::move(context)) {
  // The states are created here, empty, because the header's accessors dereference them without a
  // check and may be called before InitializeAsync has loaded anything.
  _availableTags = Bindings().Add(std::make_shared<State<Strings>>(Strings{}));
  _selectedTags = Bindings().Add(std::make_shared<State<Strings>>(Strings{}));
  _keyword = Bindings().Add(std::make_shared<State<std::string>>(std::string()));
  _visible = Bindings().Add(std::make_shared<State<Items>>(Items{}));
  _total = Bindings().Add(std::make_shared<State<int32_t>>(0));
  _uploading = Bindings().Add(std::make_shared<State<bool>>(false));
}

AssistantLogsEntryViewModel::~AssistantLogsEntryViewModel() { _search.Cancel(); }

void AssistantLogsEntryViewModel::SetLogShareRobotUrl(std::string url) {
  std::lock_guard lock(gRobotMutex);
  RobotUrl() = std::move(url);
}

std::string AssistantLogsEntryViewModel::LogShareRobotUrl() {
  // The returned copy is made before the lock is released, so callers can keep using it while
  // another thread sets a new address.
  std::lock_guard lock(gRobotMutex);
  return RobotUrl();
}

void AssistantLogsEntryViewModel::Dispose() {
  // Stops a waiting search before the base class tears down. The destructor does the same for a
  // view model that is dropped without Dispose.
  _search.Cancel();
  AssistantEntryViewModel::Dispose();
}

engine::Task<void> AssistantLogsEntryViewModel::InitializeAsync() {
  // The flag is set only after a provider was found, so a call that fails to find one can be
  // repeated later. Once loading has succeeded, further calls do nothing and new records come in
  // through RefreshAsync.
  if (_initialized || IsDisposed()) co_return;
  _provider = TryResolveProvider<AssistantLogsProvider>();
  if (!_provider) {
    Log::W("[AssistantLogsEntryViewModel] logs provider is not registered.", "AssistantGate");
    co_return;
  }
  _initialized = true;
  Reload();
  RefreshVisibleLogs();
}

engine::Task<void> AssistantLogsEntryViewModel::RefreshAsync() {
  if (IsDisposed()) co_return;
  // Looks the provider up again, so a page opened before the provider was registered can recover
  // through a refresh.
  if (!_provider) _provider = TryResolveProvider<AssistantLogsProvider>();
  if (!_provider) {
    Log::W("[AssistantLogsEntryViewModel] logs provider is not registered.", "AssistantGate");
    co_return;
  }
  // The refresh below already filters with the current keyword, so a search still waiting would
  // just repeat the work.
  _search.Cancel();
  Reload();
  RefreshVisibleLogs();
}

void AssistantLogsEntryViewModel::Reload() {
  // No tags, offset 0 and the largest limit ask for every record the provider holds. Filtering
  // happens later on this copy, so changing a tag or keyword does not go back to the provider.
  auto slice = _provider->LoadSlice(AssistantLogQuery({}, 0, INT32_MAX));
  _items = std::move(slice.Items);
  _tags = std::move(slice.AvailableTags);
}

void AssistantLogsEntryViewModel::RefreshVisibleLogs() {
  if (IsDisposed()) return;
  // An item must pass both tests: its tag is among the selected ones (an empty selection lets all
  // through), and the keyword occurs in its tag, message or level name. With "Ads" selected and
  // the keyword "fail", an item tagged "ads" with the message "load failed" stays, while one
  // tagged "Net" with the same message is dropped at the first test.
  const Strings selected = _selectedTags->Value();
  const std::string keyword = _keyword->Value();
  Items visible;
  for (const auto& item : _items) {
    if (!selected.empty() && !ContainsTag(selected, item.Tag)) continue;
    if (!keyword.empty() && !AssistantText::ContainsIgnoreCase(item.Tag, keyword) &&
        !AssistantText::ContainsIgnoreCase(item.Message, keyword) &&
        !AssistantText::ContainsIgnoreCase(item.LevelName, keyword))
      continue;
    visible.push_back(item);
  }
  // The menu's choices come from the unfiltered snapshot, so tags whose records are hidden by the
  // current filter can still be picked.
  _availableTags->SetIfChanged(_tags);
  const auto count = static_cast<int32_t>(visible.size());
  _visible->Set(visible);
  _total->SetIfChanged(count);
}

void AssistantLogsEntryViewModel::SetSearchKeyword(const std::string& text) {
  if (IsDisposed()) return;
  const std::string keyword = AssistantText::NormalizeKeyword(text);
  // The keyword state changes at once, which lets the view update its highlighting, while the
  // filtering itself waits. A text that normalises to the present keyword leaves a running wait
  // alone.
  if (!_keyword->SetIfChanged(keyword)) return;
  _search.Cancel();
  // Clearing the box skips the delay and brings the whole list back immediately; the wait for the
  // previous keyword was cancelled just above.
  if (keyword.empty()) {
    RefreshVisibleLogs();
    return;
  }
  // A weak pointer keeps the waiting search from prolonging the view model's life.
  // shared_from_this needs an owning shared_ptr, which the descriptor's make_shared provides, so
  // this method must not be called from the constructor.
  std::weak_ptr<AssistantEntryViewModel> weak = shared_from_this();
  _search.Start(
      keyword, SearchDelayMilliseconds,
      [weak](const std::string& k) {
        auto self = std::static_pointer_cast<AssistantLogsEntryViewModel>(weak.lock());
        // Checks that the keyword waited for is still the current one, so an outdated search can
        // be told apart from the latest.
        return self && !self->IsDisposed() && AssistantText::EqualsIgnoreCase(self->_keyword->Value(), k);
      },
      [weak] {
        if (auto self = std::static_pointer_cast<AssistantLogsEntryViewModel>(weak.lock())) self->RefreshVisibleLogs();
      });
}

// The common end of the three tag edits below: publish the new selection, then filter with it. The
// order matters because RefreshVisibleLogs reads the selection back from the state. Callers have
// already checked IsDisposed.
void AssistantLogsEntryViewModel::SetTags(Strings tags) {
  _selectedTags->Set(tags);
  RefreshVisibleLogs();
}

void AssistantLogsEntryViewModel::AddTag(const std::string& tag) {
  const std::string t = AssistantText::Trim(tag);
  if (t.empty() || IsDisposed()) return;
  Strings tags = _selectedTags->Value();
  // Selected tags stay unique without regard to case: with "Ads" selected, adding " ads " changes
  // nothing.
  if (ContainsTag(tags, t)) return;
  tags.push_back(t);
  SetTags(std::move(tags));
}

void AssistantLogsEntryViewModel::ReplaceTag(const std::string& current, const std::string& next) {
  const std::string c = AssistantText::Trim(current), n = AssistantText::Trim(next);
  if (c.empty() || n.empty() || IsDisposed()) return;
  // The edit is made on a local copy, so each early return below leaves the published selection as
  // it was.
  Strings tags = _selectedTags->Value();
  auto it = std::find_if(tags.begin(), tags.end(), [&](const std::string& t) { return AssistantText::EqualsIgnoreCase(t, c); });
  if (it == tags.end()) return;
  *it = n;
  // Gives up when the new tag would appear twice. Replacing "Net" by "ads" in {"Net", "Ads"}
  // yields {"ads", "Ads"} and is dropped, while changing "Net" to "net" goes through because the
  // tag is compared with the other entries and not with itself.
  for (size_t i = 0; i < tags.size(); ++i)
    for (size_t j = i + 1; j < tags.size(); ++j)
      if (AssistantText::EqualsIgnoreCase(tags[i], tags[j])) return;
  SetTags(std::move(tags));
}

void AssistantLogsEntryViewModel::RemoveTag(const std::string& tag) {
  const std::string t = AssistantText::Trim(tag);
  if (t.empty() || IsDisposed()) return;
  Strings tags = _selectedTags->Value();
  std::erase_if(tags, [&](const std::string& s) { return AssistantText::EqualsIgnoreCase(s, t); });
  SetTags(std::move(tags));
}

// Works synchronously and reports every failure as an empty string. File errors are thrown inside
// the try block so that one handler logs them all; a missing log folder returns early with its own
// warning.
std::string AssistantLogsEntryViewModel::CreateLogZip() {
  try {
    const std::string root = mavo::offlinelog::OfflineLog::GetLogRootDir();
    if (root.empty() || !engine::FileSystem::IsDirectory(root)) {
      Log::W("[AssistantLogsEntryViewModel] log root directory is empty or missing.", "AssistantGate");
      return {};
    }
    std::string app = FileNamePart(AssistantText::Trim(engine::DeviceInfo::Instance().AppIdentifier()));
    if (app.empty()) app = "unknown";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The format gives 15 characters and a terminator, so 32 bytes are enough for four-digit
    // years.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    const std::filesystem::path folder = engine::Paths::TemporaryCachePath();
    const std::filesystem::path zip = folder / (app + "_" + stamp + "_assistant_log.zip");
    std::string error;
    if (!engine::FileSystem::CreateDirectories(folder, &error)) throw std::runtime_error(error);
    // The stamp counts whole seconds, so two zips made within one second share a name. The earlier
    // file is removed first, and failing to remove it ends the attempt.
    if (engine::FileSystem::Exists(zip) && !engine::FileSystem::DeleteFile(zip, &error)) throw std::runtime_error(error);
    if (!engine::ZipArchive::WriteFolder(root, zip, &error)) throw std::runtime_error(error);
    return zip.string();
  } catch (...) {
    Log::W("[AssistantLogsEntryViewModel] create log zip failed.", "AssistantGate", std::current_exception());
    return {};
  }
}

engine::Task<void> AssistantLogsEntryViewModel::UploadLogsAsync() {
  // The state doubles as the guard against a second upload while one is running. It is set before
  // the zip is made and before the coroutine can suspend.
  if (IsDisposed() || _uploading->Value()) co_return;
  // Keeps the view model alive across the co_await, since the code after it still touches members
  // even if the page has let go.
  auto self = shared_from_this();
  _uploading->SetIfChanged(true);
  // Starts from failure, so a refused send or an exception needs no code of its own; just a
  // confirmed send switches to the success text.
  std::string message = "Log upload failed.";
  AssistantToastKind kind = AssistantToastKind::Error;
  try {
    const std::string zip = CreateLogZip();
    if (zip.empty()) {
      message = "Log upload failed: no log file.";
    } else {
      const bool sent = co_await mavo::sdk::framework::WeChatRobotHelper::SendFile(LogShareRobotUrl(), zip);
      if (sent) {
        message = "Log uploaded to WeChat group.";
        kind = AssistantToastKind::Success;
      }
    }
  } catch (...) {
    Log::W("[AssistantLogsEntryViewModel] log upload failed.", "AssistantGate", std::current_exception());
  }
  AssistantUidocumentHost::ShowToast(message, kind, 2);
  // The page may have been disposed while the file was being sent. The toast is still shown, but
  // the state is then left alone.
  if (!IsDisposed()) _uploading->SetIfChanged(false);
}

// ---- view ----

AssistantLogsEntryView::AssistantLogsEntryView(std::shared_ptr<AssistantLogsEntryViewModel> viewModel)
    : AssistantPageView("assistant-feature-logs-root"),
      _viewModel(std::move(viewModel)),
      _menu({"assistant-feature-logs-tag-menu-dismiss", "assistant-feature-logs-tag-menu",
             "assistant-feature-logs-tag-menu-list", "assistant-feature-logs-tag-menu-item",
             "assistant-feature-logs-tag-menu-remove"},
            MenuFallbackWidth, MenuFallbackHeight) {
  // Tests the member, because the parameter was already moved from in the initialiser list.
  if (!_viewModel) throw ArgumentNullError("viewModel");
  name = "assistant-feature-logs-root";
  // The handlers that call the view model capture this weak pointer, so a click or keystroke
  // arriving after it is gone does nothing.
  std::weak_ptr<AssistantLogsEntryViewModel> weak = _viewModel;

  _filter = Add<VisualElement>("assistant-feature-logs-filter");
  _filter->AddToClassList("assistant-feature-logs-filter");
  auto* actions = _filter->Add<VisualElement>("assistant-feature-logs-action-row");
  actions->AddToClassList("assistant-feature-logs-action-row");
  auto* refresh = AddButton(*actions, "Refresh", "assistant-feature-logs-refresh-button", "assistant-feature-logs-refresh-button");
  auto* upload = AddButton(*actions, "Upload", "assistant-feature-logs-upload-button", "assistant-feature-logs-upload-button");
  auto* searchRow = _filter->Add<VisualElement>("assistant-feature-logs-search-row");
  searchRow->AddToClassList("assistant-feature-logs-search-row");
  BuildAssistantSearchBox(*searchRow, "assistant-feature-logs-search-input", "assistant-feature-logs-search-field",
                          "assistant-feature-logs-search-placeholder", "Filter Logcat", [weak](const std::string& text) {
                            if (auto vm = weak.lock()) vm->SetSearchKeyword(text);
                          });
  auto* tagRow = _filter->Add<VisualElement>("assistant-feature-logs-tag-row");
  tagRow->AddToClassList("assistant-feature-logs-tag-row");
  AddLabel(*tagRow, "Tag Filter", "assistant-feature-logs-tag-title");
  auto* strip = tagRow->Add<ScrollView>(ScrollViewMode::Horizontal);
  strip->name = "assistant-feature-logs-tag-strip";
  strip->AddToClassList("assistant-feature-logs-tag-strip");
  strip->SetScrollerVisibility(ScrollerVisibility::Hidden, ScrollerVisibility::Hidden);
  // Chips go into the scroll view's content container, which RebuildChips can empty while the
  // scroll view itself stays in place.
  _strip = &strip->contentContainer();
  _strip->style.flexDirection = FlexDirection::Row;
  auto* add = AddButton(*tagRow, "+", "assistant-feature-logs-add-tag-button", "assistant-feature-logs-add-tag-button");
  add->RemoveFromClassList("assistant-window-toolbar-button");
  add->AddClickHandler([this, add] { OpenMenu(*add, nullptr); });

  _empty = AddLabel(*this, "No logs.", "assistant-feature-logs-empty");
  _empty->name = "assistant-feature-logs-empty";

  auto* body = Add<VisualElement>("assistant-feature-logs-body");
  body->AddToClassList("assistant-feature-logs-body");
  // Growing from a basis of 0 makes the body take the space left by the filter, whatever its
  // content would ask for. The list inside is set up the same way.
  body->style.flexGrow = 1;
  body->style.flexBasis = 0;
  _list = static_cast<ListView*>(body->Add(std::make_unique<ListView>()));
  _list->name = "assistant-feature-logs-list";
  _list->AddToClassList("assistant-feature-logs-list");
  _list->scrollView().SetScrollerVisibility(ScrollerVisibility::Hidden, ScrollerVisibility::Hidden);
  _list->style.flexGrow = 1;
  _list->style.flexBasis = 0;
  _list->estimatedItemHeight = 34;
  // Builds an empty row; BindRow fills it later. The names "timestamp", "tag" and "message" are
  // the keys BindRow looks up and dereferences, so they must change in both places together.
  _list->makeItem = [] {
    auto row = std::make_unique<VisualElement>("assistant-feature-logs-item");
    row->AddToClassList("assistant-feature-logs-item");
    auto* header = row->Add<VisualElement>("assistant-feature-logs-item-header");
    header->AddToClassList("assistant-feature-logs-item-header");
    header->pickingMode = PickingMode::Ignore;
    auto* time = header->Add<Label>();
    time->name = "timestamp";
    time->AddToClassList("assistant-feature-logs-timestamp");
    auto* tag = header->Add<MatchedTextElement>("assistant-feature-logs-tag-label", "assistant-feature-logs-text-segment",
                                                "assistant-feature-logs-match-segment");
    tag->name = "tag";
    auto* message = row->Add<MatchedTextElement>("assistant-feature-logs-message", "assistant-feature-logs-text-segment",
                                                 "assistant-feature-logs-match-segment");
    message->name = "message";
    return row;
  };
  _list->bindItem = [this](VisualElement& row, int index) { BindRow(row, index); };
  _pending = std::make_unique<AssistantPendingList>(_list);

  _top = AddButton(*body, "↑", "assistant-feature-logs-nav-button", "assistant-feature-logs-nav-top");
  _top->RemoveFromClassList("assistant-window-toolbar-button");
  _top->AddToClassList("is-top");
  _top->AddClickHandler([this] {
    if (_list->itemCount() > 0) _list->ScrollToItem(0);
  });
  _bottom = AddButton(*body, "↓", "assistant-feature-logs-nav-button", "assistant-feature-logs-nav-bottom");
  _bottom->RemoveFromClassList("assistant-window-toolbar-button");
  _bottom->AddToClassList("is-bottom");
  _bottom->AddClickHandler([this] {
    if (_list->itemCount() > 0) _list->ScrollToItem(-1);
  });
  // Both buttons start hidden; UpdateNavigation shows them once there is something to scroll.
  UIToolkitElementUtils::SetDisplay(*_top, false);
  UIToolkitElementUtils::SetDisplay(*_bottom, false);

  _binder.BindCommand(*refresh, [this, weak] {
    _pending->CancelFirstScroll();
    if (auto vm = weak.lock()) engine::Forget(vm->RefreshAsync());
  });
  _binder.BindCommand(*upload, [weak] {
    if (auto vm = weak.lock()) engine::Forget(vm->UploadLogsAsync());
  });
  _binder.BindState<bool>(_viewModel->IsUploadingState(), [upload](const bool& on) {
    upload->text = on ? "Uploading" : "Upload";
    upload->SetEnabled(!on);
  });
  _binder.BindState<std::vector<std::string>>(_viewModel->SelectedTagsState(),
                                              [this](const std::vector<std::string>& tags) {
                                                // The menu is closed first because it may be
                                                // anchored to a chip that RebuildChips is about to
                                                // remove.
                                                _menu.Close();
                                                RebuildChips(tags);
                                              });
  _binder.BindState<std::string>(_viewModel->SearchKeywordState(), [this](const std::string& keyword) {
    // Rebinding the rows applies the new highlight straight away, before the delayed filter has
    // produced a new list.
    _keyword = keyword;
    if (_list->itemCount() > 0 && _list->panel()) _list->RefreshItems();
  });
  _binder.BindState<AssistantLogsEntryViewModel::Items>(_viewModel->VisibleLogsState(),
                                                        [this](const AssistantLogsEntryViewModel::Items& items) {
                                                          UIToolkitElementUtils::SetDisplay(*_empty, items.empty());
                                                          // BindRow goes on reading the old _items until the
                                                          // pending list runs this callback. The shared
                                                          // pointer lets the callback be copied without
                                                          // copying the records; since it moves them out, it
                                                          // can deliver them once.
                                                          auto copy = std::make_shared<AssistantLogsEntryViewModel::Items>(items);
                                                          _pending->SetPending(static_cast<int>(items.size()),
                                                                               [this, copy] { _items = std::move(*copy); });
                                                        });
  // No scroll handler is registered here, so the navigation buttons are kept right by checking the
  // scroll position on every tick.
  _tick = Execute([this] {
    _pending->Tick();
    UpdateNavigation();
  });
  _tick->Every(0);
}

AssistantLogsEntryView::~AssistantLogsEntryView() { Dispose(); }

void AssistantLogsEntryView::Dispose() {
  // The tick uses the list and its buttons, so it is paused before the base class disposes the
  // page.
  if (_tick) _tick->Pause();
  _menu.Close();
  AssistantPageView::Dispose();
}

void AssistantLogsEntryView::RebuildChips(const std::vector<std::string>& tags) {
  _strip->Clear();
  for (const auto& tag : tags) {
    auto* chip = _strip->Add<Button>(tag);
    chip->name = "assistant-feature-logs-tag-chip";
    chip->RemoveFromClassList("button");
    chip->AddToClassList("assistant-feature-logs-tag-chip");
    AssistantColorPoolIndex::ApplyByKey(*chip, tag);
    // The handler keeps its own copy of the tag, as the loop's reference ends with the list it
    // came from. The pointer given to OpenMenu refers to that copy and lives as long as the
    // handler.
    chip->AddClickHandler([this, chip, tag] { OpenMenu(*chip, &tag); });
  }
}

// With a null current, as from the "+" button, a choice adds a tag. With a chip's tag, a choice
// replaces it and a remove entry is offered as well.
void AssistantLogsEntryView::OpenMenu(VisualElement& anchor, const std::string* current) {
  std::weak_ptr<AssistantLogsEntryViewModel> weak = _viewModel;
  const auto selected = _viewModel->SelectedTagsState().Value();
  // The text is copied because choosing an entry rebuilds the chips, which destroys the handler
  // that current points into. The entries below test that pointer for null but do not read through
  // it.
  const std::string currentTag = current ? *current : std::string();
  std::vector<AssistantChipMenu::Item> items;
  for (const auto& tag : _viewModel->AvailableTagsState().Value()) {
    // Tags already selected are left out, so a choice cannot create a duplicate.
    if (ContainsTag(selected, tag) || (current && AssistantText::EqualsIgnoreCase(tag, currentTag))) continue;
    items.push_back({tag, AssistantColorPoolIndex::GetClassForKey(tag), [weak, tag, current, currentTag] {
                       auto vm = weak.lock();
                       if (!vm) return;
                       if (current) vm->ReplaceTag(currentTag, tag);
                       else vm->AddTag(tag);
                     }});
  }
  std::optional<AssistantChipMenu::Item> remove;
  if (current)
    remove = AssistantChipMenu::Item{"Remove tag", "", [weak, currentTag] {
                                       if (auto vm = weak.lock()) vm->RemoveTag(currentTag);
                                     }};
  _menu.Open(*this, anchor, std::move(items), std::move(remove));
}

void AssistantLogsEntryView::BindRow(VisualElement& row, int index) {
  // An index outside the present _items leaves the row untouched instead of reading past the end.
  if (index < 0 || index >= static_cast<int>(_items.size())) return;
  const auto& item = _items[static_cast<size_t>(index)];
  row.Q<Label>("timestamp")->text = AssistantTimeFormatter::FormatLocal(item.Time);
  auto* tag = row.Q<MatchedTextElement>("tag");
  tag->SetText(item.Tag, _keyword);
  AssistantColorPoolIndex::ApplyByKey(*tag, item.Tag);
  auto* message = row.Q<MatchedTextElement>("message");
  message->SetText(item.Message, _keyword);
  // Levels 4 and up count as errors, 3 as a warning and 1 as debug; whatever remains, such as 0 or
  // 2, is shown as info.
  const char* level = item.Level >= 4 ? "is-error" : item.Level == 3 ? "is-warning" : item.Level == 1 ? "is-debug" : "is-info";
  for (const char* c : {"is-error", "is-warning", "is-debug", "is-info"}) message->EnableInClassList(c, c == level);
}

void AssistantLogsEntryView::UpdateNavigation() {
  const ScrollView& scroll = _list->scrollView();
  const float range = scroll.ScrollRange().y;
  const float offset = scroll.scrollOffset().y;
  // With a range of 500 and an offset of 10, the top button is hidden (10 is not above 24) and the
  // bottom one shown (10 is below 476). With a range of 30 and an offset of 15, both stay hidden,
  // as each end is within the threshold.
  const bool canScroll = _list->itemCount() > 0 && range > 0;
  UIToolkitElementUtils::SetDisplay(*_top, canScroll && offset > EdgeScrollThreshold);
  UIToolkitElementUtils::SetDisplay(*_bottom, canScroll && offset < range - EdgeScrollThreshold);
}

std::shared_ptr<AssistantEntryDescriptor> AssistantLogsEntry::CreateDescriptor() {
  return AssistantEntryDescriptor::Create(
      EntryId, "logs",
      [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantLogsEntryViewModel>(std::move(c)); },
      [](std::shared_ptr<AssistantEntryViewModel> vm) -> std::unique_ptr<VisualElement> {
        // RequireViewModel turns the base pointer into the concrete type the view needs, so this
        // factory must be paired with the one above it.
        return std::make_unique<AssistantLogsEntryView>(RequireViewModel<AssistantLogsEntryViewModel>(vm));
      },
      400, {}, AssistantEntryWindowSize::Large, {TokenStyleSheetResourcePath, FeatureStyleSheetResourcePath});
}

}  // namespace devtools
