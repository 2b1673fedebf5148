#pragma once
// The console's fixture: a framework test of a developer build on a 1080 x 1920 screen, with the
// framework's start at hand (StartupTest), and small helpers to click the console's buttons the
// way a tap does and to find its rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "devtools/console/IDebuggerProxy.h"
#include "devtools/console/IDebuggerViewAdapter.h"
#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/console/view/UIOptionBaseItemView.h"
#include "devtools/console/view/VButton.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/Button.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/tests/core/StartupTest.h"

namespace mavo::varozu::debugger::testing {

class ConsoleTest : public sdk::framework::testing::StartupTest {
 protected:
  // Before the members of a derived fixture are made, so they may make the console.
  ConsoleTest() {
    sdk::framework::LegacySDKProxy::SetIsDebug(true);
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
  }
  void TearDown() override {
    StartupTest::TearDown();
    sdk::framework::LegacySDKProxy::SetIsDebug(false);
  }

  // The framework started and reporting itself initialised.
  void StartFramework() {
    Start();
    ASSERT_TRUE(FramesUntilInitialized(300));
  }
  // Through the engine button's click event, as a tap on it ends.
  static void Click(VButton* button) {
    ASSERT_TRUE(button && button->Button());
    button->Button()->onClick.Invoke();
  }
  // The first widget of `row` named `name`.
  static VButton* WidgetButton(UIOptionBaseItemView* row, const std::string& name) {
    if (!row) return nullptr;
    for (UIOptionComponent* child : row->Children())
      if (child->GetGameObject()->Name() == name) return dynamic_cast<VButton*>(child);
    return nullptr;
  }
  // The shown row titled `title`.
  static UIOptionBaseItemView* ShownRow(DebuggerViewRoot* root, const std::string& title) {
    if (!root) return nullptr;
    for (UIOptionBaseItemView* row : root->DisplayedOptions())
      if (row->Label() == title) return row;
    return nullptr;
  }
  static std::vector<std::string> ShownTitles(DebuggerViewRoot* root) {
    std::vector<std::string> titles;
    if (root)
      for (UIOptionBaseItemView* row : root->DisplayedOptions()) titles.push_back(row->Label());
    return titles;
  }
};

// An adapter that records what the data source asks of it and reports what a test tells it to.
class RecordingAdapter final : public IDebuggerViewAdapter {
 public:
  VisibilityEvent::Handle AddVisibilityChanged(VisibilityEvent::Handler handler) override {
    return _event.Add(std::move(handler));
  }
  void RemoveVisibilityChanged(VisibilityEvent::Handle handle) override { _event.Remove(handle); }
  void ShowMonitor() override {
    ++shows;
    Report(false, true);
  }
  void Dispose() override { ++disposals; }
  void Report(bool optionsVisible, bool monitorVisible) { _event.Invoke(optionsVisible, monitorVisible); }
  std::size_t Listeners() const { return _event.Count(); }

  int shows = 0;
  int disposals = 0;

 private:
  VisibilityEvent _event;
};

// A data source whose values a test sets; its hooks are plain lists.
class FakeProxy final : public IDebuggerProxy {
 public:
  std::string SdkVersion() const override { return "v-test"; }
  std::string ProductName() const override { return productName; }
  std::string AppVersion() const override { return "0.1.0"; }
  std::string BundleId() const override { return ""; }
  std::string DeviceId() const override { return deviceId; }
  std::string PushToken() const override { return pushToken; }
  std::string FirebaseId() const override { return ""; }
  std::string AdjustId() const override { return ""; }
  std::string Idfa() const override { return ""; }
  std::string GpsAdId() const override { return ""; }
  bool DebugMode() const override { return false; }
  std::optional<sdk::framework::MavoUser> CurrentUser() const override { return user; }
  std::optional<sdk::framework::CloudUser> CurrentFirebaseUser() const override { return firebaseUser; }
  std::optional<TimePoint> FirebaseTokenLastRefreshTime() const override { return tokenRefreshed; }
  std::vector<std::shared_ptr<sdk::framework::Credential>> Credentials() const override { return credentials; }
  std::vector<std::shared_ptr<sdk::framework::Credential>> DiscreteCredentials() const override { return {}; }
  std::optional<sdk::framework::BindCredentialStrategy> GameBindStrategy() const override {
    return sdk::framework::BindCredentialStrategy::PromptOnConflict;
  }
  std::vector<OptionSpec> ExtraMainCommands() const override { return {}; }

  bool IsAdsReady() const override { return adsReady; }
  std::string BannerId() const override { return "banner-unit"; }
  std::string InterstitialId() const override { return ""; }
  std::string RewardsId() const override { return ""; }
  AdStatusHook& OnBadsLoad() override { return hooks[0]; }
  AdStatusHook& OnBadsLoaded() override { return hooks[1]; }
  AdStatusHook& OnBadsFailed() override { return hooks[2]; }
  AdStatusHook& OnBadsPaid() override { return hooks[3]; }
  AdStatusHook& OnBadsClick() override { return hooks[4]; }
  AdStatusHook& OnIadsLoad() override { return hooks[5]; }
  AdStatusHook& OnIadsLoaded() override { return hooks[6]; }
  AdStatusHook& OnIadsFailed() override { return hooks[7]; }
  AdStatusHook& OnIadsPaid() override { return hooks[8]; }
  AdStatusHook& OnIadsClick() override { return hooks[9]; }
  AdStatusHook& OnIadsClose() override { return hooks[10]; }
  AdStatusHook& OnRadsLoad() override { return hooks[11]; }
  AdStatusHook& OnRadsLoaded() override { return hooks[12]; }
  AdStatusHook& OnRadsFailed() override { return hooks[13]; }
  AdStatusHook& OnRadsPaid() override { return hooks[14]; }
  AdStatusHook& OnRadsClick() override { return hooks[15]; }
  AdStatusHook& OnRadsClose() override { return hooks[16]; }
  std::vector<OptionSpec> AdsPlatformDebuggers() const override { return {}; }

  std::map<std::string, std::string> RemoteData() const override { return remote; }
  void ForceFetch() override { ++fetches; }

  // Handlers on all seventeen hooks.
  std::size_t HookHandlers() const {
    std::size_t count = 0;
    for (const AdStatusHook& hook : hooks) count += hook.Count();
    return count;
  }

  std::string productName = "Quorrel", deviceId, pushToken;
  std::optional<sdk::framework::MavoUser> user;
  std::optional<sdk::framework::CloudUser> firebaseUser;
  std::optional<TimePoint> tokenRefreshed;
  std::vector<std::shared_ptr<sdk::framework::Credential>> credentials;
  bool adsReady = true;
  std::map<std::string, std::string> remote;
  int fetches = 0;
  AdStatusHook hooks[17];
};

}  // namespace mavo::varozu::debugger::testing
