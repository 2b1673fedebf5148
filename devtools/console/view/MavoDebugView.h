#pragma once
// The console's standard pages, built from its data source through the page controller, in tab
// order: "Info" (identity and version values, the ids with copy buttons, the first page's extra
// commands and the button that quits the console), "Account" (the signed-in user, its tokens and
// credentials; rebuilt each time it opens), "Ads" (the ad unit ids and the ad engine's debugger)
// and "Remote" (every remote-configuration value; rebuilt on every activation while it is open).
// Missing values read "N/A"; tokens show and copy only "****" and their last four characters.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "devtools/console/OptionModel.h"
#include "devtools/console/view/DebugOptionsController.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/utils/MulticastAction.h"

namespace mavo::varozu::debugger {

class IDebuggerProxy;

class MavoDebugView {
 public:
  static constexpr const char* TabBasicInfo = "Info";
  static constexpr const char* TabAccount = "Account";
  static constexpr const char* TabAds = "Ads";
  static constexpr const char* TabRemote = "Remote";
  static constexpr const char* Version = "2.0.0";
  static constexpr const char* NotAvailable = "N/A";
  static constexpr const char* DialogCopyLabel = "复制到剪贴板";
  static constexpr const char* DialogCloseLabel = "关闭";

  // With `registerCallbacks` the view hears the controller's events itself; the adapter passes
  // false and forwards them.
  MavoDebugView(IDebuggerProxy* proxy, bool registerCallbacks);
  ~MavoDebugView();
  MavoDebugView(const MavoDebugView&) = delete;
  MavoDebugView& operator=(const MavoDebugView&) = delete;

  IDebuggerProxy* Proxy() const { return _proxy; }
  DebugOptionsController& Controller() { return *_debugger; }

  // "Remote" starts listening to configuration updates, "Account" is rebuilt from the live account,
  // any other page stops the listening.
  void BeforeTabOpen(const std::string& tabName);
  void OnOptionsClosed();
  void ShowMonitor();
  void HideMonitor(bool autoOpenOptions);
  void ShowOptions();
  void CloseAll();
  std::shared_ptr<OptionModel> AddOption(const std::string& uri, StringValueDelegate contentDel,
                                         std::function<void()> clickHandler = {});
  // The console's dialog with `details`; its OK button copies exactly that text.
  void ShowDetailsDialog(const std::string& title, const std::string& details);
  // Builds "Remote" again from the data source and redraws the page shown in place (each activation).
  void ListenerRemoteConfig();
  bool IsListeningToRemoteConfig() const { return !_removeConfigSubscribe.IsDisposed(); }

  // `fallback` for an empty value.
  static std::string SafeStringField(const std::string& value, const std::string& fallback = NotAvailable);
  // "yyyy-MM-dd HH:mm:ssZ" in UTC; `fallback` without a time.
  static std::string SafeTimeField(const std::optional<std::chrono::system_clock::time_point>& value,
                                   const std::string& fallback = NotAvailable);
  // "****" and the last four characters; "****" alone for eight characters or fewer; "N/A" for none.
  static std::string MaskToken(const std::string& token);
  // A remote-configuration key as a row title: its "[Remote]" and "[Default]" sources coloured.
  static std::string RemoteTitle(const std::string& key);

 private:
  void BuildInfoPage();
  void BuildAccountPage();
  void BuildAdsPage();
  void BuildRemotePage();
  void EndRemoteConfigSubscription() { _removeConfigSubscribe.Dispose(); }
  // A row in the header style: a large orange bold title.
  std::shared_ptr<OptionModel> AddHeader(const std::string& uri);

  IDebuggerProxy* _proxy;  // not owning; the data source outlives its view
  std::unique_ptr<DebugOptionsController> _debugger;
  engine::Subscription _removeConfigSubscribe;
  sdk::framework::MulticastAction<>::Handle _closedHandle = 0;
  sdk::framework::MulticastAction<const std::string&>::Handle _renderHandle = 0;
};

}  // namespace mavo::varozu::debugger
