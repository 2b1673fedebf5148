/*
 * Answers the console's queries with values a test controls. The getters a test needs return
 * public fields, and the others return fixed or empty values. A test changes a field and the
 * console sees it at its next read, because these getters hand out copies and nothing announces a
 * change. The ad hooks work the other way: they are references into one array, so handlers the
 * console adds stay there and can be counted. A fetch request is only counted, so the test has to
 * supply new remote values itself.
 */
#pragma once
// A data source of the console whose values a test (or a benchmark) sets; its hooks are plain lists.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/console/IDebuggerProxy.h"

namespace mavo::varozu::debugger::testing {

class FakeProxy final : public IDebuggerProxy {
 public:
  // The Info page test expects this text and the app version below word for word, so change them
  // together.
  std::string SdkVersion() const override { return "v-test"; }
  std::string ProductName() const override { return productName; }
  std::string AppVersion() const override { return "0.1.0"; }
  // Empty, as the console shows an empty value as N/A; the Info test relies on that here and for
  // the Adjust id.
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
  // Each accessor has its own slot: 0 to 4, 5 to 10 and 11 to 16 for the three groups.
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
    // A sum over all slots: it tells that handlers were added or removed, but not on which hook.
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
  // The size must stay one above the highest index used by the accessors, 16, since the indexing
  // is unchecked.
  AdStatusHook hooks[17];
};

}  // namespace mavo::varozu::debugger::testing
