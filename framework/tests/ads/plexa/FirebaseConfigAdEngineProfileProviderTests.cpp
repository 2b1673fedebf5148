/*
 * Drives a profile provider through a fake remote configuration and an in-memory property store,
 * stepping the engine's clock by hand. A request waits for a Success snapshot, then takes the
 * remote text, stores it and completes; if the text is unusable or 15 seconds pass first, the
 * stored copy answers, and without one the task fails. The tests act at both ends of that path:
 * they set remote values and snapshots on one side and read the store's map and write counter on
 * the other. The last two tests cover the parser and the property that holds the copy.
 */
#include "framework/ads/plexa/FirebaseConfigAdEngineProfileProvider.h"

#include <gtest/gtest.h>

#include "framework/ads/plexa/PlexaAdsProperty.h"
#include "framework/nativeads/records/PlexaAdsException.h"
#include "framework/tests/ads/plexa/PlexaTestSupport.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework::ads::plexa {
namespace {

using Status = RemoteConfigLastFetchStatus;
// The two profiles differ in every path, so the path a task returns tells whether the remote text
// or the stored copy was used.
constexpr const char* kProfile = R"({"interstitialConfigPath":"engine/interstitial.json","rewardedConfigPath":"engine/rewarded.json"})";
constexpr const char* kStored = R"({"interstitialConfigPath":"old/interstitial.json","rewardedConfigPath":"old/rewarded.json"})";

class ProfileProviderTest : public ::mavo::sdk::framework::testing::HttpTest {
 protected:
  // Steps `seconds` of real time in tenths.
  void Seconds(double seconds) {
    // Adding 0.5 rounds the step count, since a product such as 14.8 * 10 may land just below 148
    // and the cast would drop a step.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) engine.Step(0.1f);
  }
  // Reads the map directly, past the property layer, so that it sees exactly what reached the
  // storage.
  std::string Stored() {
    auto it = store.memory->values.find(PlexaAdsProperty::AdEngineProfile().Key());
    return it == store.memory->values.end() ? "<none>" : it->second;
  }
  // Plants a copy without going through SetProperty, so neither the write counter nor refuseWrites
  // is involved.
  void Store(const std::string& text) { store.memory->values[PlexaAdsProperty::AdEngineProfile().Key()] = text; }
  // Folds the three states of a task into one comparable text. A profile that loaded without an
  // interstitial path gives "<null>", which keeps it apart from a failure.
  static std::string Path(const engine::Task<AdEngineProfile>& task) {
    if (!task.IsCompleted()) return "<pending>";
    return task.IsSucceeded() ? task.Result().InterstitialConfigPath().value_or("<null>") : "failed: " + FailureOf(task);
  }

  // Declared first, so the mock store is in place before the provider is built and is removed only
  // after the fixture has released the provider.
  testing::PropertyStoreScope store;
  std::shared_ptr<testing::FakeRemoteConfig> remote = std::make_shared<testing::FakeRemoteConfig>();
  std::shared_ptr<FirebaseConfigAdEngineProfileProvider> provider =
      std::make_shared<FirebaseConfigAdEngineProfileProvider>(remote);
};

TEST_F(ProfileProviderTest, WithoutASuccessIn15SecondsTheStoredCopyServesOrTheRequestFails) {
  const engine::Task<AdEngineProfile> first = provider->RequestProfile();
  // 148 steps stay just under the 15 second limit and the 4 that follow pass it, at 15.2 seconds.
  Seconds(14.8);
  EXPECT_EQ(Path(first), "<pending>");
  Seconds(0.4);
  EXPECT_EQ(Path(first), "failed: Ad engine profile not loaded or failed to load");
  EXPECT_EQ(Stored(), "<none>") << "nothing stored";

  // The copy appears only after the first failure, so the second request must look at the store
  // again instead of repeating the earlier result.
  Store(kStored);
  const engine::Task<AdEngineProfile> second = provider->RequestProfile();
  Seconds(15.2);
  EXPECT_EQ(Path(second), "old/interstitial.json") << "a failed fetch is tried again with the copy";
}

TEST_F(ProfileProviderTest, FailedAndPendingSnapshotsAreIgnoredUntilASuccessLoadsAndStoresTheRemoteText) {
  // The remote text is there from the start, so a task still pending further down shows that the
  // provider waits for a Success before using it.
  remote->values[FirebaseConfigAdEngineProfileProvider::RemoteKey] = kProfile;
  Store(kStored);
  const engine::Task<AdEngineProfile> task = provider->RequestProfile();
  remote->Activate(Status::Pending);
  remote->Activate(Status::Failure);
  // Five seconds keep well inside the 15 second limit, otherwise the stored copy would answer and
  // hide whether the Failure snapshot was ignored.
  Seconds(5);
  EXPECT_EQ(Path(task), "<pending>");
  remote->Activate(Status::Success);
  Seconds(0.2);
  EXPECT_EQ(Path(task), "engine/interstitial.json") << "the remote text before the stored copy";
  EXPECT_EQ(Stored(), kProfile);
  // Baseline for the checks below: from here on, no step of this test may cause another write.
  const int writes = store.memory->writes;

  // Loaded once: a later value changes neither the profile nor the copy.
  remote->values[FirebaseConfigAdEngineProfileProvider::RemoteKey] = kStored;
  remote->Activate(Status::Success);
  EXPECT_EQ(Path(Run(provider->RequestProfile())), "engine/interstitial.json");
  EXPECT_EQ(store.memory->writes, writes);

  // A new provider with an identical remote value does not write it again.
  remote->values[FirebaseConfigAdEngineProfileProvider::RemoteKey] = kProfile;
  // This provider has loaded nothing yet. It needs no further Activate, because the subject
  // replays its latest snapshot, a Success, to a new subscriber.
  auto next = std::make_shared<FirebaseConfigAdEngineProfileProvider>(remote);
  EXPECT_EQ(Path(Run(next->RequestProfile())), "engine/interstitial.json");
  EXPECT_EQ(store.memory->writes, writes);
}

TEST_F(ProfileProviderTest, AnUnusableRemoteTextIsLoggedCutAndTheStoredCopyServes) {
  // A number stands where a text belongs and the object is never closed. The 150 blanks make the
  // text long enough to show the cut in the log.
  const std::string bad = "{\"interstitialConfigPath\": 7" + std::string(150, ' ');
  // An empty `stored` means no copy at all. The bracketed row is two characters longer than
  // MaxProfileTextLength, so it exceeds the limit by its brackets; the last row is an empty remote
  // text.
  struct Case {
    std::string remote;
    std::string stored;
    std::string path;
  } cases[] = {
      {bad, "", "failed: Ad engine profile not loaded or failed to load"},
      {bad, kStored, "old/interstitial.json"},
      {"[" + std::string(FirebaseConfigAdEngineProfileProvider::MaxProfileTextLength, '1') + "]", kStored,
       "old/interstitial.json"},
      {"", kStored, "old/interstitial.json"},
  };
  for (const Case& c : cases) {
    // Without this the copy of the preceding case would answer for the next one.
    store.memory->values.clear();
    if (!c.stored.empty()) Store(c.stored);
    remote->values[FirebaseConfigAdEngineProfileProvider::RemoteKey] = c.remote;
    remote->Activate(Status::Success);
    // A provider keeps the profile it has loaded, so each case needs a new one.
    auto fresh = std::make_shared<FirebaseConfigAdEngineProfileProvider>(remote);
    EXPECT_EQ(Path(Run(fresh->RequestProfile())), c.path) << c.remote.substr(0, 20);
    EXPECT_EQ(Stored(), c.stored.empty() ? "<none>" : c.stored) << "an unusable text is never stored";
  }
  // A text cut to 100 characters cannot hold 101 equal ones in a row, so the search finds uncut
  // texts without fixing the wording of the log line.
  for (const std::string& line : Lines(FirebaseConfigAdEngineProfileProvider::Tag)) {
    EXPECT_EQ(line.find(std::string(101, ' ')), std::string::npos) << "remote texts are logged cut: " << line;
    EXPECT_EQ(line.find(std::string(101, '1')), std::string::npos) << "remote texts are logged cut: " << line;
  }
}

TEST_F(ProfileProviderTest, ParseFailuresCarryTheInputCutTo100CharactersAndAFailedWriteAdoptsNothing) {
  // 174 characters in all: the failure's context must carry the first 100 and then three dots.
  const std::string input = "{\"rewardedConfigPath\": [" + std::string(150, 'x');
  try {
    AdEngineProfile::FromJson(input);
    ADD_FAILURE() << "no failure";
  } catch (const ::mavo::varozu::ads::plexaads::AdObjectConversionException& e) {
    // An ASSERT, because the next line dereferences what Find returns.
    ASSERT_TRUE(e.Context().Find("json"));
    EXPECT_EQ(*e.Context().Find("json"), input.substr(0, 100) + "...");
    EXPECT_NE(e.BaseMessage().find("Failed to deserialize AdEngineProfile: "), std::string::npos);
  }
  // Empty input is refused as an argument, with another exception type than malformed JSON.
  EXPECT_THROW(AdEngineProfile::FromJson(""), std::invalid_argument);
  // An object without keys is valid. The missing interstitial path stays unset, while the missing
  // native path reads as an empty text.
  const AdEngineProfile empty = AdEngineProfile::FromJson("{}");
  EXPECT_FALSE(empty.InterstitialConfigPath());
  EXPECT_EQ(empty.NativeInterstitialConfigPath(), "");

  // The text itself is valid, so the false result comes from the refused write alone, and the
  // provider must then still have no profile.
  store.memory->refuseWrites = true;
  EXPECT_FALSE(Run(provider->UpdateConfigAsync(kProfile)).Result());
  EXPECT_FALSE(provider->EngineProfile());
}

TEST_F(ProfileProviderTest, ThePropertyRefusesEmptyTextsAndKeepsItsKey) {
  const storage::PropertyKey& key = PlexaAdsProperty::AdEngineProfile();
  // Copies are filed under this exact text; with another key, a copy stored earlier would no
  // longer be found.
  EXPECT_EQ(key.Key(), "plexaads@plexa_ads_engine_profiles");
  EXPECT_EQ(key.Tag(), "ads");
  EXPECT_EQ(Run(PlexaAdsProperty::GetAdEngineProfile(storage::AppProperty::Instance())).Result(), std::nullopt);
  Run(PlexaAdsProperty::SetAdEngineProfile(storage::AppProperty::Instance(), kStored));
  // The empty text must leave the earlier value in place and log one warning, which the checks
  // below read back.
  Run(PlexaAdsProperty::SetAdEngineProfile(storage::AppProperty::Instance(), ""));
  EXPECT_EQ(Run(PlexaAdsProperty::GetAdEngineProfile(storage::AppProperty::Instance())).Result(), kStored);
  EXPECT_EQ(Lines(PlexaAdsProperty::Tag),
            std::vector<std::string>{"PlexaAdsProperty: SetAdEngineProfile called with null or empty value."});
}

}  // namespace
}  // namespace mavo::sdk::framework::ads::plexa
