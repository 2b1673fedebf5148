/*
 * Drives the analytics hub through its lifecycle and checks what each channel receives. An event
 * goes to Firebase at once, while Facebook and the uploader hold it in their own pending lists
 * until they have started, and registered transmitters get theirs once the hub is initialized.
 * Transmitters therefore have to be registered before Prepare, and Initialize follows Prepare. The
 * recording transmitter and the recorded platform calls let the tests compare order, flags,
 * parameters and properties on both sides. The last tests cover the flag arithmetic, the consent
 * masks and the recorder.
 */
#include "framework/core/analytics/MavoAnalytics.h"

#include <gtest/gtest.h>

#include "engine/core/Async.h"
#include "engine/core/Log.h"

#include "framework/core/analytics/contract/AnalyticsConfig.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/facebook/FacebookAppEvents.h"
#include "platform/firebase/FirebaseAnalytics.h"
#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"
#include "platform/mavoanalytics/UploadQueue.h"

namespace mavo::sdk::framework {
namespace {

using platform::facebook::FacebookAppEvents;
using platform::firebase::AnalyticsCall;
using platform::firebase::FirebaseAnalytics;

// Records what reaches it; answers `answer` from Transmit.
class RecordingTransmitter : public AnalyticsTransmitter {
 public:
  // The order list is borrowed, not owned: a caller that passes one must keep it alive as long as
  // the transmitter. The answer is what the hub merges into the flags for the transmitters after
  // this one.
  explicit RecordingTransmitter(std::vector<std::string>* order = nullptr, AnalyticsCapabilities answer = {})
      : _order(order), _answer(answer) {}
  AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                 AnalyticsCapabilities capabilities, const std::optional<AppEventOptions>&) override {
    events.push_back(name);
    flags.push_back(capabilities.Value());
    // Events without parameters add nothing here, so params lines up with events by index only
    // while every logged event carries some.
    if (parameters) params.push_back(*parameters);
    if (_order) _order->push_back("transmitter:" + name);
    return _answer;
  }
  // The id methods are not overridden, so ids arrive here as well, under the keys the base class
  // gives them. Repeats are kept, which lets tests count deliveries.
  void TransmitProperty(const std::string& key, const std::string& value) override {
    properties.emplace_back(key, value);
  }
  std::vector<std::string> events;
  std::vector<int> flags;
  std::vector<ObjectMap> params;
  std::vector<std::pair<std::string, std::string>> properties;

 private:
  std::vector<std::string>* _order;
  AnalyticsCapabilities _answer;
};

std::vector<std::string> FirebaseEvents() {
  std::vector<std::string> out;
  // The call list also holds screens and user ids, so it is filtered by kind.
  for (const auto& call : FirebaseAnalytics::Instance().Calls())
    if (call.kind == "event") out.push_back(call.name);
  return out;
}

std::vector<std::string> FacebookEvents() {
  std::vector<std::string> out;
  for (const auto& call : FacebookAppEvents::Instance().Calls())
    if (call.kind == "event") out.push_back(call.name);
  return out;
}

class MavoAnalyticsTest : public FrameworkTest {
 protected:
  MavoAnalytics& hub = MavoAnalytics::Instance();
  void Frames(int n = 5) { engine.RunFrames(n, 0.016f); }
  // Register transmitters before calling this, since Prepare closes registration. Both calls are
  // started without being awaited; the frames after them let the work finish.
  void StartUp() {
    engine::Forget(hub.Prepare());
    engine::Forget(hub.Initialize());
    Frames();
  }
};

TEST_F(MavoAnalyticsTest, EarlyEventsReachEachChannelWhenItIsReadyInLoggingOrder) {
  auto transmitter = std::make_shared<RecordingTransmitter>();
  hub.RegisterTransmitter(transmitter);
  // Set before the start, so Facebook comes up well after the other channels and its list can be
  // seen to hold on longer. The three frames below make only 48 ms.
  FacebookAppEvents::Instance().SetStartLatencyMs(1000);
  engine::LogCapture log;
  hub.LogEvent("a", {});
  hub.LogEvent("b", {});
  EXPECT_TRUE(log.Contains("TryEnqueuePendingTransmitterOperation enqueued. lifecycle=Created, "
                           "dispatchableState=Initialized, operation=<EVENT>, pending=2"));
  EXPECT_EQ(FirebaseEvents(), (std::vector<std::string>{"a", "b"}));  // at once
  EXPECT_TRUE(FacebookEvents().empty());
  EXPECT_EQ(hub.PendingUploaderCount(), 2u);
  // Prepare alone releases nothing: "c" joins "a" and "b" in the Facebook list, and the
  // transmitter is still empty.
  engine::Forget(hub.Prepare());
  hub.LogEvent("c", {});
  EXPECT_EQ(hub.PendingFacebookCount(), 3u);
  EXPECT_TRUE(transmitter->events.empty());
  engine::Forget(hub.Initialize());
  Frames(3);
  EXPECT_EQ(hub.LifecycleState(), TransmitterLifecycleState::Initialized);
  EXPECT_EQ(transmitter->events, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(hub.UploaderState(), RevaRuvState::Initialized);
  EXPECT_EQ(hub.PendingUploaderCount(), 0u);
  // The queue is read back from the data folder, so what the library still holds has to be flushed
  // first.
  platform::mavoanalytics::MavoAnalyticsLibrary::Flush();
  std::vector<std::string> uploaded;
  for (const auto& record : platform::mavoanalytics::UploadQueue::Read(dataDir.Path(), 10)) {
    if (record.type == "event") uploaded.push_back(record.name);
  }
  EXPECT_EQ(uploaded, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(FacebookEvents().empty());
  // 70 frames of 16 ms are 1120 ms, more than the 1000 ms start latency.
  engine.RunFrames(70, 0.016f);  // past the Facebook start
  EXPECT_EQ(hub.FacebookState(), FacebookSdkState::Initialized);
  EXPECT_EQ(FacebookEvents(), (std::vector<std::string>{"a", "b", "c"}));
  // No frame runs after this call: a channel that is ready gets the event within LogEvent itself.
  hub.LogEvent("d", {});
  EXPECT_EQ(transmitter->events.back(), "d");
  EXPECT_EQ(FacebookEvents().back(), "d");
}

TEST_F(MavoAnalyticsTest, FlagsChooseTheChannels) {
  auto transmitter = std::make_shared<RecordingTransmitter>();
  hub.RegisterTransmitter(transmitter);
  struct Case {
    const char* name;
    int flags;
    bool firebase, facebook, uploader;
    int transmitterFlags;
  };
  // The flags are a sum of bits: 1 firebase, 2 facebook, 4 mavo, 8 adjust. The adjust bit is taken
  // out before a transmitter is called, so 15 arrives as 7 and 8 as 0, but the call is still made.
  const Case cases[] = {Case{"firebase only", 1, true, false, false, 1},
                        Case{"standard", 7, true, true, true, 7},
                        Case{"adjust never reaches a transmitter", 15, true, true, true, 7},
                        Case{"adjust alone", 8, false, false, false, 0}};
  // Facebook and the uploader hold what they are sent until they start, so their lists show it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto firebaseBefore = FirebaseEvents().size();
    const auto facebookBefore = hub.PendingFacebookCount();
    const auto uploaderBefore = hub.PendingUploaderCount();
    hub.LogEvent(c.name, {}, AppEventOptions{AnalyticsCapabilities(c.flags)});
    EXPECT_EQ(FirebaseEvents().size() - firebaseBefore, c.firebase ? 1u : 0u);
    EXPECT_EQ(hub.PendingFacebookCount() - facebookBefore, c.facebook ? 1u : 0u);
    EXPECT_EQ(hub.PendingUploaderCount() - uploaderBefore, c.uploader ? 1u : 0u);
  }
  // Started only after the logging, so the events come out of the hub's pending list; it keeps the
  // logging order, and index i below pairs each event with its case.
  StartUp();
  ASSERT_EQ(transmitter->events.size(), std::size(cases));  // transmitters get every event
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(transmitter->events[i], cases[i].name);
    EXPECT_EQ(transmitter->flags[i], cases[i].transmitterFlags);
  }
  EXPECT_EQ(hub.UploaderState(), RevaRuvState::Initialized);
  EXPECT_EQ(hub.PendingUploaderCount(), 0u);
}

TEST_F(MavoAnalyticsTest, ConvertorsNullsAndScreens) {
  auto transmitter = std::make_shared<RecordingTransmitter>();
  hub.RegisterTransmitter(transmitter);
  StartUp();
  AppEventOptions options{AnalyticsCapabilities(1)};
  // A convertor that returns nothing leaves the parameters as they were, so Firebase still gets
  // "k".
  options.FirebaseParamsConvertor = [](const std::optional<ObjectMap>&) { return std::optional<ObjectMap>(); };
  hub.LogEvent("none", {{"k", ObjectValue(std::string("v"))}, {"gone", ObjectValue()}}, options);
  options.FirebaseParamsConvertor = [](const std::optional<ObjectMap>&) {
    return std::optional<ObjectMap>(ObjectMap{{"x", ObjectValue(int32_t{1})}});
  };
  hub.LogEvent("conv", {{"k", ObjectValue(true)}}, options);
  const auto calls = FirebaseAnalytics::Instance().Calls();
  struct Case {
    std::size_t call;
    const char* name;
    const char* firstParameter;
    std::size_t count;
  };
  std::vector<AnalyticsCall> events;
  for (const auto& call : calls)
    if (call.kind == "event") events.push_back(call);
  for (const Case& c : {Case{0, "none", "k", 1}, Case{1, "conv", "x", 1}}) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(events.size(), c.call);
    EXPECT_EQ(events[c.call].name, c.name);
    ASSERT_EQ(events[c.call].parameters.size(), c.count);  // null dropped
    EXPECT_EQ(events[c.call].parameters[0].name, c.firstParameter);
  }
  ASSERT_EQ(transmitter->params.size(), 2u);
  // The convertor changes only what Firebase gets; the transmitter sees "k" and not "x".
  EXPECT_EQ(transmitter->params[1].count("k"), 1u);  // unconverted
  // Null values are dropped for transmitters too, not just for Firebase.
  EXPECT_EQ(transmitter->params[0].count("gone"), 0u);

  // A repeated screen and an empty name are both ignored, so three calls make one screen event and
  // one "screen_name" property.
  hub.SetScreen("home");
  hub.SetScreen("home");
  hub.SetScreen("");
  int screens = 0;
  for (const auto& call : FirebaseAnalytics::Instance().Calls()) screens += call.kind == "screen";
  EXPECT_EQ(screens, 1);
  std::vector<std::string> screenProperties;
  for (const auto& [key, value] : transmitter->properties)
    if (key == "screen_name") screenProperties.push_back(value);
  EXPECT_EQ(screenProperties, std::vector<std::string>{"home"});
}

TEST_F(MavoAnalyticsTest, TheConfigurationGivesTheDefaultFlags) {
  struct Case {
    const char* config;
    int flags;
  };
  // An empty or unreadable configuration gives 15, while a readable one without "cap" gives 7. In
  // a list, unknown names are skipped and "adjust" adds nothing: "mavo", "adjust" and "x" make 4,
  // not 12.
  for (const Case& c : {Case{"", 15}, Case{R"({"cap":["firebase"]})", 1}, Case{"{}", 7},
                        Case{R"({"cap":["mavo","adjust","x"]})", 4}, Case{"not json", 15}}) {
    SCOPED_TRACE(c.config);
    standIns.RemoteValues({{"analytics_config", c.config}});
    hub.RefreshAnalyticsConfig();
    EXPECT_EQ(hub.Capabilities().Value(), c.flags);
  }
  // RefreshAnalyticsConfig is not called this time. The loop left the hub at 15, so the flag 1
  // seen at the end shows that start-up reads the configuration itself.
  standIns.RemoteValues({{"analytics_config", R"({"cap":["firebase"]})"}});
  auto transmitter = std::make_shared<RecordingTransmitter>();
  hub.RegisterTransmitter(transmitter);
  StartUp();
  hub.LogEvent("only_firebase", {});
  EXPECT_EQ(FirebaseEvents().back(), "only_firebase");
  EXPECT_EQ(hub.PendingUploaderCount(), 0u);
  EXPECT_EQ(transmitter->flags.back(), 1);
}

TEST_F(MavoAnalyticsTest, RegistrationClosesWhenPrepareStarts) {
  auto early = std::make_shared<RecordingTransmitter>();
  auto late = std::make_shared<RecordingTransmitter>();
  hub.RegisterTransmitter(early);
  StartUp();
  // A late registration raises no error; the transmitter is just not called.
  hub.RegisterTransmitter(late);
  hub.LogEvent("e", {});
  EXPECT_EQ(early->events.size(), 1u);
  EXPECT_TRUE(late->events.empty());
  EXPECT_EQ(hub.GetTransmitter<RecordingTransmitter>(), early);
}

TEST_F(MavoAnalyticsTest, TransmittersMergeTheirFlagsInOrder) {
  auto first = std::make_shared<RecordingTransmitter>(nullptr, AnalyticsCapabilities(AnalyticsCapabilities::AppsFlyer));
  auto second = std::make_shared<RecordingTransmitter>();
  hub.RegisterTransmitter(first);
  hub.RegisterTransmitter(second);
  StartUp();
  // The first transmitter gets 1 and answers with the AppsFlyer bit, 32, so the second gets 1 + 32
  // = 33. Registration order therefore decides who sees the added flag.
  hub.LogEvent("e", {}, AppEventOptions{AnalyticsCapabilities(1)});
  EXPECT_EQ(first->flags.back(), 1);
  EXPECT_EQ(second->flags.back(), 33);
}

TEST_F(MavoAnalyticsTest, IdsReachAPropertyOnlyTransmitterUnderTheirKeys) {
  auto transmitter = std::make_shared<RecordingTransmitter>();
  hub.RegisterTransmitter(transmitter);
  // These calls bypass the hub and its lifecycle, so they arrive before any start.
  transmitter->TransmitUserId("u");
  transmitter->TransmitAdjustId("a");
  transmitter->TransmitAppsFlyerId("af");
  transmitter->TransmitDeviceId("d");
  transmitter->TransmitFirebaseId("f");
  transmitter->TransmitGpsAdId("g");
  EXPECT_EQ(transmitter->properties, (std::vector<std::pair<std::string, std::string>>{
                                         {"user_id", "u"}, {"adjust_id", "a"}, {"appsflyer_id", "af"},
                                         {"device_id", "d"}, {"firebase_id", "f"}, {"gps_ad_id", "g"}}));
  // Through the hub, once the lifecycle allows it.
  hub.ApplyDeviceId("dev", true);
  EXPECT_EQ(transmitter->properties.size(), 6u);
  StartUp();
  // The search starts behind the six direct entries and looks for one pair, because start-up may
  // send other properties as well.
  EXPECT_NE(std::find(transmitter->properties.begin() + 6, transmitter->properties.end(),
                      std::pair<std::string, std::string>{"device_id", "dev"}),
            transmitter->properties.end());
  EXPECT_EQ(TrackRevenueResult::Empty().Parameters.size(), 0u);
}

// A user id names the player's rows and files at each channel: one that could climb out of a folder,
// cut a text short or fill memory reaches none of them, and the store keeps none.
TEST_F(MavoAnalyticsTest, AUserIdOutsideTheSafeFormReachesNoChannel) {
  auto transmitter = std::make_shared<RecordingTransmitter>();
  hub.RegisterTransmitter(transmitter);
  StartUp();
  // Collects the Firebase ids first and the transmitter's after them, so an accepted id shows up
  // once for each.
  const auto userIds = [&] {
    std::vector<std::string> ids;
    for (const auto& call : FirebaseAnalytics::Instance().Calls())
      if (call.kind == "user_id") ids.push_back(call.value);
    for (const auto& [key, value] : transmitter->properties)
      if (key == "user_id") ids.push_back(value);
    return ids;
  };
  // The explicit length keeps the zero byte inside the text; without it the string would end after
  // "a". The long one has 1,048,576 characters.
  const std::string refused[] = {"../../x", std::string("a\0b", 3), std::string(1 << 20, 'a'), "a b", "é"};
  for (const auto& id : refused) hub.ApplyUserId(id, true);
  // Frames run before the check, so an id that was delivered late would still be caught.
  Frames();
  EXPECT_TRUE(userIds().empty());
  hub.ApplyUserId("0f3a9c1e5b7d4a2c8e6f1b3d5a7c9e0f", true);
  Frames();
  EXPECT_EQ(userIds(), (std::vector<std::string>{"0f3a9c1e5b7d4a2c8e6f1b3d5a7c9e0f", "0f3a9c1e5b7d4a2c8e6f1b3d5a7c9e0f"}));
}

TEST_F(MavoAnalyticsTest, DescriptionsAreEscaped) {
  // A space becomes "_" and the separators ; | = : become percent codes, so a description cannot
  // be split at them. Empty text becomes "NA", so the field is not left blank.
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"", "NA"}, {"a b;c|d=e:f", "a_b%3Bc%7Cd%3De%3Af"}, {"level_start", "level_start"}}) {
    EXPECT_EQ(MavoAnalytics::EscapeDescription(in), out);
  }
}

TEST(AnalyticsCapabilities, OperationsAndFlagStr) {
  struct Case {
    AnalyticsCapabilities value;
    const char* flags;
  };
  // Each flag has a fixed place in the text, with "-" where it is off, so 7 reads "FMR---". In
  // CopyWith an empty argument keeps a flag and false clears it: here the first stays and the
  // second goes.
  for (const Case& c : {Case{AnalyticsCapabilities::StandardCapabilities(), "FMR---"},
                        Case{AnalyticsCapabilities::EmptyCapabilities(), "------"},
                        Case{AnalyticsCapabilities(63), "FMRATY"},
                        Case{AnalyticsCapabilities::FullCapabilities().CopyWith(std::nullopt, false), "F-RA--"}}) {
    EXPECT_EQ(c.value.FlagStr(), c.flags);
  }
  // The value is 1 + 4. HasCapability wants every bit of its argument, so 3 fails for lack of 2,
  // while HasAnyCapability is content with the shared 1. Merging adds 2 to make 7, and removing 1
  // leaves 4.
  const auto five = AnalyticsCapabilities::FirebaseAndMavoCapabilities();
  EXPECT_TRUE(five.HasCapability(5));
  EXPECT_FALSE(five.HasCapability(3));
  EXPECT_TRUE(five.HasAnyCapability(AnalyticsCapabilities(3)));
  EXPECT_EQ(five.Merge(AnalyticsCapabilities(2)).Value(), 7);
  EXPECT_EQ(five.RemoveCapability(1).Value(), 4);
  EXPECT_EQ(five.ToString(), "Capabilities: 5");
}

TEST(AnalyticsConfig, DmaMasks) {
  AnalyticsConfig config;
  // 65 and 64 differ only in the lowest bit, so under the default configuration that bit decides
  // AdUserData. AnalyticsStorage is granted even with no bit set.
  EXPECT_TRUE(config.GoogleDmaGranted(GoogleDmaType::AdUserData, 65));
  EXPECT_FALSE(config.GoogleDmaGranted(GoogleDmaType::AdUserData, 64));
  EXPECT_TRUE(config.GoogleDmaGranted(GoogleDmaType::AnalyticsStorage, 0));
}

}  // namespace
}  // namespace mavo::sdk::framework

namespace mavo::sdk::framework {
namespace {

TEST_F(MavoAnalyticsTest, TheRecorderSeesEventsAndPropertiesOnceInitialized) {
  hub.LogEvent("early", {});
  StartUp();
  // Read back below without running a frame, so the recorder and the hub must both have the value
  // when this call returns.
  engine::Forget(hub.SetUserProperty("vip", "true"));
  const auto records = hub.Recorder()->SnapshotRecords();
  // Exactly one record: the event logged before the start is passed on once, and neither start-up
  // nor the property adds an event record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().Name, "early");
  EXPECT_EQ(hub.Recorder()->GetUserProperty("vip"), "true");
  EXPECT_EQ(hub.GetUserProperty("vip"), "true");
}

}  // namespace
}  // namespace mavo::sdk::framework
