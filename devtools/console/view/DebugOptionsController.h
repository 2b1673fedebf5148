#pragma once
// The console's pages as data, put on screen through the console root. A page (tab) is a named,
// ordered list of row models, each added by its address "tab/title" (an address without "/" lands
// in tab "Tab" as row "Opt"), pooled when deleted and drawn on demand. The controller also routes
// the console's UI events between the options page and the floating ad monitor, whose presenter
// it owns. After construction nothing of the console is shown. Main thread.
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devtools/console/OptionModel.h"
#include "devtools/console/view/AdStatusPresenter.h"
#include "engine/scene/Ref.h"
#include "framework/core/utils/MulticastAction.h"

namespace mavo::varozu::debugger {

class DebuggerViewRoot;
class IDebuggerProxy;
class UIOptionBaseItemView;

class DebugOptionsController {
 public:
  // Class-wide: subscribers hear them from every controller.
  static sdk::framework::MulticastAction<>& OnClosed();                           // the options page was closed
  static sdk::framework::MulticastAction<const std::string&>& BeforeTabPageRender();  // a page is about to be drawn
  static sdk::framework::MulticastAction<const std::string&>& OnTabClosed();  // the user left a page for another

  // "a/b/c" → ("a", "b/c"); "Version" → ("Tab", "Opt"); "a/" → ("a", "Opt").
  static std::pair<std::string, std::string> SplitOptionUri(const std::string& uri);

  explicit DebugOptionsController(IDebuggerProxy* proxy);
  ~DebugOptionsController();
  DebugOptionsController(const DebugOptionsController&) = delete;
  DebugOptionsController& operator=(const DebugOptionsController&) = delete;

  std::shared_ptr<OptionModel> AddOption(const std::string& uri, StringValueDelegate contentDelegate,
                                         std::function<void()> clickHandler = {},
                                         std::shared_ptr<ExtraDataMap> extraData = nullptr);
  // A fixed content text ("" gives a row without content).
  std::shared_ptr<OptionModel> AddOption(const std::string& uri, const std::string& content,
                                         std::function<void()> clickHandler = {},
                                         std::shared_ptr<ExtraDataMap> extraData = nullptr);
  // The model whether or not it was accepted.
  std::shared_ptr<OptionModel> AddOptionByData(const std::string& tabName, const std::string& title,
                                               StringValueDelegate contentDelegate, std::function<void()> clickHandler,
                                               std::shared_ptr<ExtraDataMap> extraData, DebugOptionType optionType);
  // False, with an error line, when the tab has a row equal to it.
  bool TryToAddOption(const std::string& tabName, std::shared_ptr<OptionModel> model);
  bool AddOptionLayout(const std::string& tabName, std::shared_ptr<OptionModel> model) {
    return TryToAddOption(tabName, std::move(model));
  }
  bool DeleteOption(const std::string& uri);
  bool TryDeleteOption(const std::string& tabName, const std::string& optName);
  bool DeleteTable(const std::string& tabName);
  std::shared_ptr<OptionModel> GetOptionModel();
  void SaveOptionModel(std::shared_ptr<OptionModel> model);

  // "" draws the first page, when there is one.
  void ShowOptions(std::string tabName);
  void Show(std::string tabName) { ShowOptions(std::move(tabName)); }
  void RenderPage(const std::string& tabName);
  // The page drawn last again, its rows reused in place; the tab bar and the monitor stay.
  void RefreshCurrentPage();
  void RefreshOption(UIOptionBaseItemView* row, const OptionModel& model);
  void OnSelectTab(const std::string& tabName);
  void HideOptions(bool autoOpenOptions);
  void ShowMonitor() { HideOptions(true); }
  void HideMonitor(bool autoOpenOptions);
  void Hide();
  void CloseAll();
  void OnMonitorClicked();
  void SetSystemCopyBuffer(const std::string& content);
  void ShowDialog(const std::string& title, const std::string& content, const std::string& okLabel,
                  const std::optional<std::string>& cancelLabel, std::function<void(bool)> onResult);
  void OnUIEvent(const std::string& event, const std::any& data);

  // The page names in their bar order.
  std::vector<std::string> TabNames() const;
  // The rows of a page; none for an unknown page.
  const std::vector<std::shared_ptr<OptionModel>>* Rows(const std::string& tabName) const;
  const std::optional<std::string>& CurrentTab() const { return _curTabName; }
  std::size_t PooledModels() const { return _optionModelPool.size(); }
  DebuggerViewRoot* ViewRoot() const;
  AdStatusPresenter& Monitor() { return _monitor; }

 private:
  struct Page {
    std::string name;
    std::vector<std::shared_ptr<OptionModel>> rows;
    bool used = false;
  };
  Page* FindPage(const std::string& tabName);
  const Page* FindPage(const std::string& tabName) const;
  Page& EnsurePage(const std::string& tabName, std::size_t capacity);
  void RemovePage(Page& page);

  engine::Ref<DebuggerViewRoot> _viewRoot;
  // Pages in their creation order; a removed page leaves its slot free, and the next new page
  // takes the slot freed last.
  std::vector<Page> _optionViewModels;
  std::vector<std::size_t> _freeSlots;
  std::deque<std::shared_ptr<OptionModel>> _optionModelPool;
  std::optional<std::string> _curTabName;
  AdStatusPresenter _monitor;
  sdk::framework::MulticastAction<const std::string&, const std::any&>::Handle _uiEventHandle = 0;
};

}  // namespace mavo::varozu::debugger
