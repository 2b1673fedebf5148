#pragma once
// The console's standard pages, built from its data source through the page controller, in tab
// order: "Info" (identity and version values, the ids with copy buttons, the first page's extra
// commands and the button that quits the console) and "Ads" (the ad unit ids and the ad engine's
// debugger). Missing values read "N/A"; tokens show only their last four characters.
#include <memory>
#include <string>

#include "devtools/console/OptionModel.h"
#include "devtools/console/view/DebugOptionsController.h"
#include "framework/core/utils/MulticastAction.h"

namespace mavo::varozu::debugger {

class IDebuggerProxy;

class MavoDebugView {
 public:
  static constexpr const char* TabBasicInfo = "Info";
  static constexpr const char* TabAds = "Ads";
  static constexpr const char* Version = "2.0.0";
  static constexpr const char* NotAvailable = "N/A";

  // With `registerCallbacks` the view hears the controller's events itself; the adapter passes
  // false and forwards them.
  MavoDebugView(IDebuggerProxy* proxy, bool registerCallbacks);
  ~MavoDebugView();
  MavoDebugView(const MavoDebugView&) = delete;
  MavoDebugView& operator=(const MavoDebugView&) = delete;

  IDebuggerProxy* Proxy() const { return _proxy; }
  DebugOptionsController& Controller() { return *_debugger; }

  void BeforeTabOpen(const std::string& tabName);
  void OnOptionsClosed();
  void ShowMonitor();
  void HideMonitor(bool autoOpenOptions);
  void ShowOptions();
  void CloseAll();
  std::shared_ptr<OptionModel> AddOption(const std::string& uri, StringValueDelegate contentDel,
                                         std::function<void()> clickHandler = {});

  // `fallback` for an empty value.
  static std::string SafeStringField(const std::string& value, const std::string& fallback = NotAvailable);
  // "****" and the last four characters; "****" alone for eight characters or fewer; "N/A" for none.
  static std::string MaskToken(const std::string& token);

 private:
  void BuildInfoPage();
  void BuildAdsPage();

  IDebuggerProxy* _proxy;  // not owning; the data source outlives its view
  std::unique_ptr<DebugOptionsController> _debugger;
  sdk::framework::MulticastAction<>::Handle _closedHandle = 0;
  sdk::framework::MulticastAction<const std::string&>::Handle _renderHandle = 0;
};

}  // namespace mavo::varozu::debugger
