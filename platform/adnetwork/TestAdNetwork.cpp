/*
 * Plays a mediation SDK on the desktop: a table of simulated networks decides each load, a timer
 * stands for its latency, and ads appear as engine-drawn cards and bars. Work that touches timers
 * or scene objects goes to the main thread through OnMain, changes the state under one mutex, and
 * lets the lock go before it opens a screen or delivers a callback. A load is decided at once,
 * stored when its timer ends, then reported through Deliver, on the main queue or the callback
 * thread. Show takes the ad out of its unit and CloseAd ends the showing. Loads and full-screen
 * shows need a finished start. Reset replaces the state and raises its generation, so loads and
 * callbacks begun earlier come to nothing.
 */
#include "platform/adnetwork/TestAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/Text.h"
#include "platform/adnetwork/AdTexts.h"
#include "platform/adnetwork/CallbackThread.h"

namespace platform::adnetwork {

const char* AdFormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Banner: return "BANNER";
  }
  // Reached only by a value outside the enumerators, which a cast can make; it then reads as an
  // interstitial.
  return "INTER";
}

// One line for logs. Values are not escaped, and std::to_string writes six decimals, so a revenue
// of 0.0025 reads 0.002500.
std::string AdInfo::ToString() const {
  return "AdInfo{adUnitId=" + adUnitId + ", format=" + format + ", network=" + networkName +
         ", networkPlacement=" + networkPlacement + ", creativeId=" + creativeId + ", placement=" + placement +
         ", revenue=" + std::to_string(revenue) + ", waterfall=" + waterfallName + "}";
}

std::string ErrorInfo::ToString() const {
  return "ErrorInfo{code=" + std::to_string(code) + ", message=" + message + ", waterfall=" + waterfallName + "}";
}

namespace {

// The lower-case words of the log lines; the label carried in an ad's information comes from
// AdFormatLabel instead.
const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Banner: return "banner";
  }
  return "interstitial";
}

// "Heron Ads" -> "heron-ads".
std::string Slug(const std::string& name) {
  std::string slug;
  for (char c : name) {
    // The cast matters: std::isalnum and std::tolower are undefined for a negative char, which a
    // byte of a non-ASCII name can be.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!slug.empty() && slug.back() != '-') {
      // A run of other characters gives a single hyphen and a leading run gives none, so "  A & B"
      // becomes "a-b".
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // A name without a letter or digit gives an empty slug.
  return slug;
}

// Runs `work` on the main thread: at once when already there (or without an engine), else in
// its next queue phase.
void OnMain(std::function<void()> work) {
  engine::Engine* engine = engine::Engine::TryCurrent();
  // The work may run right here on the caller's stack, and the work given to it locks the
  // network's mutex, so no caller may hold that mutex. Off the main thread the call returns before
  // the work has run.
  if (!engine || engine->IsMainThread()) {
    work();
    return;
  }
  engine->PostToMain(std::move(work));
}

// Subscribers of one kind, copied on change so a delivery reads them without holding the lock.
template <class Callbacks>
using SubscriberList = std::shared_ptr<const std::vector<std::pair<MediationSdk::Subscription, Callbacks>>>;

template <class Callbacks>
SubscriberList<Callbacks> EmptyList() {
  // An empty list rather than a null pointer, so Add, Remove and the deliveries can dereference it
  // unchecked.
  return std::make_shared<const std::vector<std::pair<MediationSdk::Subscription, Callbacks>>>();
}

template <class Callbacks>
void Add(SubscriberList<Callbacks>& list, MediationSdk::Subscription id, Callbacks callbacks) {
  // The vector others may be reading is left as it is: a delivery that already took the old
  // pointer goes on over the old entries, and the newcomer is heard from the next delivery on.
  auto copy = std::make_shared<std::vector<std::pair<MediationSdk::Subscription, Callbacks>>>(*list);
  copy->emplace_back(id, std::move(callbacks));
  list = std::move(copy);
}

// The list before the removal goes to `dropped`, for the caller to let go of outside its lock: a removed
// handler's captures may complete a wait, which runs its awaiter.
template <class Callbacks>
bool Remove(SubscriberList<Callbacks>& list, MediationSdk::Subscription id, std::shared_ptr<const void>& dropped) {
  auto found = std::find_if(list->begin(), list->end(), [id](const auto& entry) { return entry.first == id; });
  // Nothing is copied and `dropped` stays as it was, which lets Unsubscribe try one list after
  // another with the same variable.
  if (found == list->end()) return false;
  auto copy = std::make_shared<std::vector<std::pair<MediationSdk::Subscription, Callbacks>>>(*list);
  // `found` points into the old vector, so its offset is carried over to the copy: index 2 there
  // is index 2 here.
  copy->erase(copy->begin() + (found - list->begin()));
  dropped = std::exchange(list, std::move(copy));
  return true;
}

// Names a full-screen unit. The format is compared first, then the id, so the same id under two
// formats makes two separate units.
struct UnitKey {
  AdFormat format;
  std::string unitId;
  auto operator<=>(const UnitKey&) const = default;
};

}  // namespace

// What the network keeps between calls and the means to act on it. `mutex` guards `state` and is
// not recursive: the public methods lock it themselves, so none of them may be called while it is
// held.
struct TestAdNetwork::Impl {
  // A unit is idle, loading or holding an ad; a load is taken only from idle, and a show empties
  // it again.
  struct Unit {
    bool loading = false;
    std::optional<AdInfo> ad;  // held, until shown
    std::map<std::string, std::any> localExtras;
  };
  // Unlike a full-screen unit, a banner keeps its ad through shows and hides, until the next
  // filled load replaces it.
  struct Banner {
    BannerPosition position = BannerPosition::BottomCenter;
    BannerColor color{230 / 255.0f, 230 / 255.0f, 230 / 255.0f, 1};
    std::string placement;
    std::map<std::string, std::string> extras;
    bool autoRefresh = false;
    uint64_t refreshRun = 0;  // a refresh timer of an earlier run finds it moved on
    bool loading = false;
    std::optional<AdInfo> ad;
    bool paid = false;  // the held ad's impression was reported
    // Loads answered so far, whether filled or not; one still under way is not counted.
    int loads = 0;
    // Set before the bar is built and cleared before it is destroyed, so it tells what was asked
    // for rather than whether `view` exists yet.
    bool shown = false;
    engine::Ref<engine::GameObject> view;
  };
  // The one full-screen ad on screen, of either format. It is entered before its card is opened;
  // the card is filled in afterwards.
  struct Showing {
    AdFormat format;
    std::string unitId;
    AdInfo ad;
    AdCard card;
  };
  // Everything a reset brings back.
  struct State {
    uint64_t generation = 0;  // callbacks of an earlier generation are dropped
    // The networks loaded from a file; while empty, a single default network is made from the
    // settings for each load.
    std::optional<TestNetworkSetup> file;
    SdkState sdk = SdkState::NotStarted;
    SdkConfiguration configuration;
    bool callbacksOnMain = true;
    bool muted = false;
    bool verbose = false;
    std::map<std::string, std::string> extras;
    SegmentCollection segments;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> tracked;
    std::map<UnitKey, Unit> units;
    std::map<std::string, Banner> banners;
    // Counts requests, not fills, and is shared by all units of the format: two rewarded units
    // asking the same network use up attempts 0 and 1.
    std::map<std::pair<std::string, AdFormat>, std::size_t> fillAttempts;  // by network and format
    std::map<std::string, std::size_t> creativeTurns;                      // by network
    std::optional<Showing> showing;
    int shownRewarded = 0;
    int shownInterstitial = 0;
    engine::Ref<engine::GameObject> debugger;
    // One sequence numbers every kind of subscriber, so an id stands in one list at most. It
    // starts at 1 because 0 means no subscription.
    MediationSdk::Subscription nextSubscription = 1;
    SubscriberList<std::function<void(const SdkConfiguration&)>> initialized =
        EmptyList<std::function<void(const SdkConfiguration&)>>();
    SubscriberList<FullscreenCallbacks> interstitial = EmptyList<FullscreenCallbacks>();
    SubscriberList<FullscreenCallbacks> rewarded = EmptyList<FullscreenCallbacks>();
    SubscriberList<BannerCallbacks> banner = EmptyList<BannerCallbacks>();
  };

  // The outcome of one load, decided when it is asked for.
  struct Answer {
    double latency = 0;
    std::optional<AdInfo> ad;
    ErrorInfo error;
  };

  mutable std::mutex mutex;
  State state;
  engine::TimerOwner timers;  // the loads and the start; main thread
  // Declared last and so destroyed first: its destructor joins the thread while the mutex and the
  // state, which a running job may still use, exist.
  CallbackThread thread;

  // The format's full-screen subscribers, under the lock.
  SubscriberList<FullscreenCallbacks>& Fullscreen(AdFormat format) {
    // A reference into the state, good only under the lock. Any format but Rewarded gives the
    // interstitial list, so banners have to be turned away beforehand.
    return format == AdFormat::Rewarded ? state.rewarded : state.interstitial;
  }

  // Hands `job` to where callbacks go now; dropped when a reset came in between.
  void Deliver(std::function<void()> job) {
    // Where the callback goes is settled here, when the event happens; a later
    // SetInvokeEventsOnMainThread changes only the events after it.
    bool onMain;
    uint64_t generation;
    {
      std::lock_guard lock(mutex);
      onMain = state.callbacksOnMain;
      generation = state.generation;
    }
    auto guarded = [this, generation, job = std::move(job)] {
      {
        std::lock_guard lock(mutex);
        // Checked just before the run, since the wait in the queue may be long: a job taken at
        // generation 2 does nothing once a reset has made it 3.
        if (state.generation != generation) return;
      }
      // Runs with the lock let go, so a handler may call back into the network, for instance to
      // load the next ad.
      job();
    };
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (onMain) {
      // Without an engine there is no main queue, and the callback is dropped.
      if (engine) engine->PostToMain(std::move(guarded));
      return;
    }
    engine::AwaitedWork::Ticket ticket;
    // Begun before the post and ended after the handlers returned, so the ticket covers the time
    // in the queue as well as the run.
    if (engine) ticket = engine->Awaited().Begin("the ad network's callback");
    thread.Post([guarded = std::move(guarded), ticket]() mutable {
      guarded();
      ticket.End();
    });
  }

  template <class Call>
  void DeliverFullscreen(AdFormat format, Call call) {
    // The subscribers are read when the job runs, not when it is queued: one added in between
    // hears the event, and one removed in between does not.
    Deliver([this, format, call = std::move(call)] {
      SubscriberList<FullscreenCallbacks> list;
      {
        std::lock_guard lock(mutex);
        list = Fullscreen(format);
      }
      // The local pointer keeps this vector alive and unchanged even when a handler subscribes or
      // unsubscribes during the loop.
      for (const auto& [id, callbacks] : *list) call(callbacks);
    });
  }

  template <class Call>
  void DeliverBanner(Call call) {
    Deliver([this, call = std::move(call)] {
      SubscriberList<BannerCallbacks> list;
      {
        std::lock_guard lock(mutex);
        list = state.banner;
      }
      for (const auto& [id, callbacks] : *list) call(callbacks);
    });
  }

  // Under the lock: asks the unit's waterfall, network by network, whether one fills.
  // The file's networks as they stand under `lock`, without a copy for each load; else the
  // default network's, built with the lock let go (it reads the device's facts).
  template <class Default>
  const TestNetworkSetup& SetupFor(std::unique_lock<std::mutex>& lock, std::optional<TestNetworkSetup>& fallback,
                                   Default makeDefault) {
    // The reference points into the state and holds only while the caller keeps the lock, since
    // UseNetworks may replace the file's networks at any time after.
    if (state.file) return *state.file;
    // The callers pass Networks(), which takes the same mutex and would deadlock on it. Whatever
    // was read before this gap may be out of date, so callers check the state after this method
    // returns.
    lock.unlock();
    fallback = makeDefault();
    lock.lock();
    // The setup lives in the caller's optional, which has to outlive the reference.
    return *fallback;
  }

  // Call with the lock held. The networks are asked in waterfall order and the first that fills
  // wins. Each one asked adds its latency, refusals included: 0.2 s for a refusal and 0.5 s for
  // the fill after it answer in 0.7 s.
  Answer Decide(const TestNetworkSetup& setup, AdFormat format, const std::string& unitId) {
    const TestNetworkSetup::Waterfall waterfall = setup.WaterfallOf(unitId);
    Answer answer;
    // The answer of a waterfall without networks, which comes with a latency of 0.
    answer.error = {204, "No fill", waterfall.name};
    for (const TestNetwork* network : waterfall.networks) {
      answer.latency += network->latencySeconds;
      // Counts from 0 and moves on now, when the load is asked for, so overlapping loads of
      // several units get different attempt numbers.
      const std::size_t attempt = state.fillAttempts[{network->name, format}]++;
      if (!network->FillOf(format).Fills(attempt)) {
        // Each refusal overwrites the one before, so a load nobody fills reports the last
        // network's code and message.
        answer.error = {network->failureCode, network->failureMessage, waterfall.name};
        continue;
      }
      AdInfo ad;
      ad.adUnitId = unitId;
      ad.format = AdFormatLabel(format);
      ad.networkName = network->name;
      // "Heron Ads" and the unit "main" give "heron-ads-main".
      ad.networkPlacement = Slug(network->name) + "-" + unitId;
      const std::size_t turn = state.creativeTurns[network->name]++;
      // The creatives take turns per network across all formats: with three ids, turns 0, 1, 2, 3
      // pick ids 0, 1, 2, 0. The list needs at least one id, as a remainder by zero is undefined.
      ad.creativeId = network->creativeIds[turn % network->creativeIds.size()];
      ad.revenue = network->revenue;
      ad.waterfallName = waterfall.name;
      // `error` may still hold an earlier network's refusal here, so a reader has to look at `ad`
      // first.
      answer.ad = std::move(ad);
      break;
    }
    return answer;
  }
};

namespace {

// The variable exists for the effect of its initialiser, which runs during static set-up. The
// lambda only names the network, so registering does not yet create it.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { TestAdNetwork::Reset(); });

// The network's facts as "--device ads-<key>=value": they set the default network and the shows.
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "ads", {
               engine::DeviceSettings::Flag("init", [](bool on) { TestAdNetwork::Instance().GetSettings().initialize = on; }),
               engine::DeviceSettings::Seconds(
                   "latency", [](double seconds) { TestAdNetwork::Instance().GetSettings().loadLatency = seconds; }),
               engine::DeviceSettings::Choice("fill", {"all", "none", "rewarded", "interstitial"},
                                              [](std::string_view fill) {
                                                // Both flags are written for each choice, so a later
                                                // setting replaces an earlier one whole: "rewarded"
                                                // also turns interstitial fills off.
                                                auto& settings = TestAdNetwork::Instance().GetSettings();
                                                settings.fillRewarded = fill == "all" || fill == "rewarded";
                                                settings.fillInterstitial = fill == "all" || fill == "interstitial";
                                              }),
               engine::DeviceSettings::Flag("show-fail",
                                            [](bool on) { TestAdNetwork::Instance().GetSettings().failShow = on; }),
               engine::DeviceSettings::Flag("report-twice",
                                            [](bool on) { TestAdNetwork::Instance().GetSettings().reportTwice = on; }),
               engine::DeviceSettings::Seconds(
                   "duration", [](double seconds) { TestAdNetwork::Instance().GetSettings().adDuration = seconds; }),
               engine::DeviceSettings::Seconds("banner-refresh",
                                               [](double seconds) {
                                                 // Zero falls back to the struct's own default,
                                                 // because the refresh timer arms itself again with
                                                 // this period and would otherwise have no wait
                                                 // between loads.
                                                 TestAdNetwork::Instance().GetSettings().bannerRefresh =
                                                     seconds > 0 ? seconds : TestAdNetwork::Settings().bannerRefresh;
                                               }),
           });

}  // namespace

TestAdNetwork::TestAdNetwork() : _impl(std::make_unique<Impl>()) {}
TestAdNetwork::~TestAdNetwork() {
  // As in a reset, the handlers go while the network still stands: at exit a handler's captures may
  // complete a wait whose owner then unsubscribes from the network.
  Impl::State dropped = std::exchange(_impl->state, Impl::State());
}

TestAdNetwork& TestAdNetwork::Instance() {
  // Built on the first call and destroyed at exit; the language makes concurrent first calls wait
  // for the one construction.
  static TestAdNetwork instance;
  return instance;
}

void TestAdNetwork::Reset() {
  TestAdNetwork& self = Instance();
  Impl& impl = *self._impl;
  // Drops the queued callbacks and waits for a running one, unless called from that thread. It has
  // to come before the lock: the running callback may need the mutex to finish, and waiting with
  // it held would deadlock.
  impl.thread.Clear();
  Impl::State dropped;  // the handlers go after the lock: their captures may complete waits
  {
    std::lock_guard lock(impl.mutex);
    // The engine that owned the screens may be gone already: they are only dropped.
    const uint64_t generation = impl.state.generation + 1;
    dropped = std::exchange(impl.state, Impl::State());
    // A fresh state counts from 0, a number old callbacks may carry, so the successor of the old
    // one is put back: 0, then 1 after the first reset, 2 after the second.
    impl.state.generation = generation;
  }
  // The start's timer, unlike a load's, does not compare the generation, so resetting the timers
  // matters for it.
  impl.timers.Reset();
  // The settings lie outside the state and its mutex, so they are put back separately, on the main
  // thread where they belong.
  self._settings = Settings();
}

bool TestAdNetwork::Apply(const NetworkSettings& settings, std::string* error) {
  // No file means going back to the default network, also when a file was in use before.
  if (settings.file.empty()) {
    Instance().UseNetworks(std::nullopt);
    return true;
  }
  std::string problem;
  std::optional<TestNetworkSetup> setup = TestNetworkSetup::FromFile(settings.file, &problem);
  // The networks in use stay as they were when the new file cannot be read.
  if (!setup) {
    if (error) *error = "--ads-network " + settings.file + ": " + problem;
    return false;
  }
  Instance().UseNetworks(std::move(setup));
  return true;
}

bool TestAdNetwork::ApplySetting(std::string_view key, std::string_view value, std::string* error) {
  // Keeps this entry to the network's own group; the key is then passed on whole, prefix included.
  if (!key.starts_with("ads-")) {
    if (error) *error = "--device " + std::string(key) + "=" + std::string(value) + ": not an ad network setting";
    return false;
  }
  return engine::DeviceSettings::Apply(key, value, error);
}

void TestAdNetwork::UseNetworks(std::optional<TestNetworkSetup> setup) {
  std::lock_guard lock(_impl->mutex);
  // Counts from the next load on. Loads under way already carry their answer, a running banner
  // refresh keeps its period, and the fill and creative counters go on from where they are.
  _impl->state.file = std::move(setup);
}

TestNetworkSetup TestAdNetwork::Networks() const {
  {
    std::lock_guard lock(_impl->mutex);
    // A file replaces the default as a whole: the settings for start, fill, latency and banner
    // refresh then have no effect, while ad duration, failing shows and double reports still come
    // from the settings. The copy is made under the lock.
    if (_impl->state.file) return *_impl->state.file;
  }
  TestNetworkSetup setup;
  setup.initResult = _settings.initialize ? InitResult::Success : InitResult::Failure;
  const std::string country = engine::DeviceInfo::Instance().Country();
  // Only a two-character code is taken; otherwise the setup keeps the country it starts with.
  if (country.size() == 2) setup.country = country;
  TestNetwork network;
  network.name = kDefaultNetwork;
  network.latencySeconds = _settings.loadLatency;
  network.interstitial = _settings.fillInterstitial ? FillRule::On() : FillRule::Off();
  network.rewarded = _settings.fillRewarded ? FillRule::On() : FillRule::Off();
  // The default setup holds this one network, so a load it refuses has no other to turn to.
  setup.networks.push_back(std::move(network));
  setup.bannerRefreshSeconds = _settings.bannerRefresh;
  return setup;
}

// --- start ---

void TestAdNetwork::SetSegmentCollection(SegmentCollection segments) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.segments = std::move(segments);
}

MediationSdk::Subscription TestAdNetwork::SubscribeSdkInitialized(std::function<void(const SdkConfiguration&)> callback) {
  std::lock_guard lock(_impl->mutex);
  const Subscription id = _impl->state.nextSubscription++;
  // A subscriber that comes after the event went out is not told of it; another InitializeSdk
  // sends the event again.
  Add(_impl->state.initialized, id, std::move(callback));
  return id;
}

void TestAdNetwork::InitializeSdk() {
  OnMain([this] {
    // Taken before the block below because Networks() locks the mutex itself.
    const TestNetworkSetup setup = Networks();
    {
      std::lock_guard lock(_impl->mutex);
      if (_impl->state.sdk == SdkState::Initializing) return;  // a start is under way
      // A second start on a running SDK leaves it Initialized, so loads and shows go on while that
      // start is under way. A failed one may try again from here.
      if (_impl->state.sdk != SdkState::Initialized) _impl->state.sdk = SdkState::Initializing;
    }
    engine::Log::Info(std::string("[TestAds] starting (") + InitResultName(setup.initResult) + ")");
    // The state stays Initializing, so further starts return above until a reset.
    if (setup.initResult == InitResult::Silent) return;  // never answers
    const bool success = setup.initResult == InitResult::Success;
    _impl->timers.After(
        setup.initDelaySeconds,
        [this, success, country = setup.country] {
          SdkConfiguration configuration;
          {
            std::lock_guard lock(_impl->mutex);
            // Once up, the SDK stays up.
            const bool up = success || _impl->state.sdk == SdkState::Initialized;
            _impl->state.sdk = up ? SdkState::Initialized : SdkState::Failed;
            // The country is filled in even when the start failed; a repeated start of a running
            // SDK takes the country of the setup it began with.
            _impl->state.configuration = {up, country};
            configuration = _impl->state.configuration;
          }
          engine::Log::Info(configuration.isSuccessfullyInitialized ? "[TestAds] initialised" : "[TestAds] start failed");
          // The callback carries a copy, so it reports the outcome of this start even if another
          // changes the configuration before it runs.
          _impl->Deliver([this, configuration] {
            SubscriberList<std::function<void(const SdkConfiguration&)>> list;
            {
              std::lock_guard lock(_impl->mutex);
              list = _impl->state.initialized;
            }
            for (const auto& [id, callback] : *list) callback(configuration);
          });
        },
        engine::TimeKind::Unscaled);
  });
}

bool TestAdNetwork::IsInitialized() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.sdk == SdkState::Initialized;
}

SdkConfiguration TestAdNetwork::Configuration() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.configuration;
}

// --- options ---

void TestAdNetwork::SetInvokeEventsOnMainThread(bool onMainThread) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.callbacksOnMain = onMainThread;
}

void TestAdNetwork::SetMuted(bool muted) {
  std::lock_guard lock(_impl->mutex);
  // Kept for Muted() to read; neither the card nor the banner bar is told of it.
  _impl->state.muted = muted;
}

void TestAdNetwork::SetVerboseLogging(bool verbose) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.verbose = verbose;
}

void TestAdNetwork::SetExtraParameter(const std::string& key, const std::string& value) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.extras[key] = value;
}

// --- callbacks ---

MediationSdk::Subscription TestAdNetwork::Subscribe(AdFormat format, FullscreenCallbacks callbacks) {
  // Banners have callbacks of their own type and go through SubscribeBanner. The 0 returned is
  // ignored by Unsubscribe.
  if (format == AdFormat::Banner) return 0;
  std::lock_guard lock(_impl->mutex);
  const Subscription id = _impl->state.nextSubscription++;
  Add(_impl->Fullscreen(format), id, std::move(callbacks));
  return id;
}

MediationSdk::Subscription TestAdNetwork::SubscribeBanner(BannerCallbacks callbacks) {
  std::lock_guard lock(_impl->mutex);
  const Subscription id = _impl->state.nextSubscription++;
  Add(_impl->state.banner, id, std::move(callbacks));
  return id;
}

void TestAdNetwork::Unsubscribe(Subscription subscription) {
  if (subscription == 0) return;
  std::shared_ptr<const void> dropped;  // released after the lock
  // Locals are destroyed in reverse order, so the mutex opens before `dropped` lets the old list
  // go. With these two lines swapped, the destructors of a handler's captures would run under the
  // lock, and a call from them into the network would deadlock.
  std::lock_guard lock(_impl->mutex);
  Impl::State& s = _impl->state;
  // Stops at the first list that held the id, as no id stands in two. An unknown id falls through
  // all four lists and changes nothing.
  if (Remove(s.interstitial, subscription, dropped) || Remove(s.rewarded, subscription, dropped) ||
      Remove(s.banner, subscription, dropped))
    return;
  Remove(s.initialized, subscription, dropped);
}

// --- full-screen formats ---

bool TestAdNetwork::IsReady(AdFormat format, const std::string& unitId) const {
  std::lock_guard lock(_impl->mutex);
  if (_impl->state.sdk != SdkState::Initialized) return false;
  auto found = _impl->state.units.find({format, unitId});
  // A shown ad has left its unit, so the unit reads not ready until its next load is filled.
  return found != _impl->state.units.end() && found->second.ad.has_value();
}

void TestAdNetwork::Load(AdFormat format, const std::string& unitId) {
  if (format == AdFormat::Banner) return LoadBanner(unitId);
  OnMain([this, format, unitId] {
    Impl::Answer answer;
    uint64_t generation;
    {
      std::optional<TestNetworkSetup> fallback;
      std::unique_lock lock(_impl->mutex);
      // Comes before the checks because it may let the lock go for a while; a state tested earlier
      // could have changed by now.
      const TestNetworkSetup& setup = _impl->SetupFor(lock, fallback, [this] { return Networks(); });
      // A load before the start has ended is dropped without a failure callback.
      if (_impl->state.sdk != SdkState::Initialized) return;
      Impl::Unit& unit = _impl->state.units[{format, unitId}];
      // No answer of its own follows either: the load under way will report once, and a held ad
      // was reported when it came.
      if (unit.loading || unit.ad) return;
      unit.loading = true;
      // The outcome is fixed now and only its delivery waits, so networks or fill settings changed
      // during the latency do not alter it.
      answer = _impl->Decide(setup, format, unitId);
      generation = _impl->state.generation;
    }
    _impl->timers.After(
        answer.latency,
        [this, format, unitId, answer, generation] {
          {
            std::lock_guard lock(_impl->mutex);
            // After a reset the unit belongs to a new state, and an old answer must not appear in
            // it.
            if (_impl->state.generation != generation) return;
            // Looked up again by key, since a reference into the old map would not survive a
            // reset.
            Impl::Unit& unit = _impl->state.units[{format, unitId}];
            unit.loading = false;
            // Stored before the callback is queued, so a handler of onLoaded finds the unit ready
            // and may show it at once. An unfilled answer leaves the unit empty and free to load
            // again.
            unit.ad = answer.ad;
          }
          const std::string what = std::string("[TestAds] ") + FormatName(format) + " " + unitId;
          if (answer.ad) {
            engine::Log::Info(what + " loaded by " + answer.ad->networkName);
            // The ad travels by value: by the time the handlers run, a show may have taken it out
            // of the unit.
            _impl->DeliverFullscreen(format, [unitId, ad = *answer.ad](const FullscreenCallbacks& c) {
              if (c.onLoaded) c.onLoaded(unitId, ad);
            });
          } else {
            engine::Log::Info(what + " no fill (" + std::to_string(answer.error.code) + " " + answer.error.message + ")");
            _impl->DeliverFullscreen(format, [unitId, error = answer.error](const FullscreenCallbacks& c) {
              if (c.onLoadFailed) c.onLoadFailed(unitId, error);
            });
          }
        },
        engine::TimeKind::Unscaled);
  });
}

void TestAdNetwork::Show(AdFormat format, const std::string& unitId, const std::string& placement, const std::string&) {
  if (format == AdFormat::Banner) return;
  OnMain([this, format, unitId, placement] {
    std::optional<ErrorInfo> failure;
    AdInfo ad;
    {
      std::lock_guard lock(_impl->mutex);
      Impl::State& s = _impl->state;
      auto found = s.units.find({format, unitId});
      const bool held = s.sdk == SdkState::Initialized && found != s.units.end() && found->second.ad;
      // Without a held ad the failure still names the unit and the format; network, creative and
      // revenue stay empty or 0.
      ad = held ? *found->second.ad : AdInfo{unitId, AdFormatLabel(format)};
      ad.placement = placement;
      // The order decides the code: a unit without an ad answers "Ad not ready" even while another
      // ad is open. None of the three failures uses up a held ad, so it can be shown later.
      if (!held) {
        failure = ErrorInfo{kNotReadyCode, "Ad not ready", ad.waterfallName};
      } else if (s.showing) {
        failure = ErrorInfo{kAlreadyShowingCode, "Another ad is showing", ad.waterfallName};
      } else if (_settings.failShow) {
        failure = ErrorInfo{kShowFailedCode, "Show failed", ad.waterfallName};
      } else {
        // Emptied at the show and not at the close, so the unit can load its next ad while this
        // one is on screen.
        found->second.ad.reset();
        // Entered under the same lock as the check above, so two shows cannot both find the screen
        // free.
        s.showing = Impl::Showing{format, unitId, ad, {}};
        // Picks the counter by reference and raises it; failed shows are not counted.
        ++(format == AdFormat::Rewarded ? s.shownRewarded : s.shownInterstitial);
      }
    }
    if (failure) {
      engine::Log::Warning(std::string("[TestAds] ") + FormatName(format) + " show failed: " + placement + " (" +
                           failure->message + ")");
      _impl->DeliverFullscreen(format, [unitId, failure = *failure, ad](const FullscreenCallbacks& c) {
        if (c.onDisplayFailed) c.onDisplayFailed(unitId, failure, ad);
      });
      return;
    }
    engine::Log::Info(std::string("[TestAds] ") + FormatName(format) + " shown: " + placement);
    AdCardContent content{.label = texts::Term(kCardLabelTerm, "Test ad"),
                          .network = ad.networkName,
                          .format = AdCard::FormatText(format),
                          .unitId = unitId,
                          .placement = placement,
                          .creativeId = ad.creativeId,
                          .revenue = ad.revenue,
                          .seconds = _settings.adDuration,
                          .rewarded = format == AdFormat::Rewarded};
    // Opened with the lock let go, since the handlers lead to methods that take it. They capture
    // nothing and reach the network through Instance().
    AdCard card = AdCard::Open(content, {.onClick = [] { TestAdNetwork::Instance().ClickAd(); },
                                         .onClose = [] { TestAdNetwork::Instance().CloseAd(); }});
    {
      std::lock_guard lock(_impl->mutex);
      if (_impl->state.showing) _impl->state.showing->card = card;
    }
    const std::string review = "rv-" + ad.creativeId;
    // Copied here because the settings belong to the main thread, while the callback may run on
    // the network's own.
    const bool reportTwice = _settings.reportTwice;
    // Each subscriber hears the whole sequence before the next one does: review id, display,
    // revenue.
    _impl->DeliverFullscreen(format, [unitId, ad, review, reportTwice](const FullscreenCallbacks& c) {
      if (c.onReviewCreativeIdGenerated) c.onReviewCreativeIdGenerated(unitId, review, ad);
      if (c.onDisplayed) c.onDisplayed(unitId, ad);
      // With the double report on, the same show is told as displayed and then as failed, and its
      // revenue still follows.
      if (reportTwice && c.onDisplayFailed) c.onDisplayFailed(unitId, {kShowFailedCode, "Reported twice", ad.waterfallName}, ad);
      if (c.onRevenuePaid) c.onRevenuePaid(unitId, ad);
    });
  });
}

void TestAdNetwork::SetLocalExtraParameter(AdFormat format, const std::string& unitId, const std::string& key,
                                           std::any value) {
  std::lock_guard lock(_impl->mutex);
  // Creates the unit when it is not known yet, which also makes the load by format below include
  // it.
  _impl->state.units[{format, unitId}].localExtras[key] = std::move(value);
}

// --- banners: the grey bar of a shown one ---

namespace {

engine::Ref<engine::GameObject> BuildBannerBar(BannerPosition position, BannerColor color, const std::string& label) {
  engine::GameObject* root = engine::GameObject::Create("TestAdBanner");
  // Keeps the bar across scene loads; it goes when the banner is hidden or destroyed.
  engine::DontDestroyOnLoad(root);
  auto* rootRect = root->GetOrAddComponent<engine::RectTransform>();
  rootRect->SetAnchors({0, 0}, {1, 1});
  rootRect->sizeDelta = {0, 0};
  // Below AdCard's 30000, so a full-screen ad covers the banner.
  root->AddComponent<engine::Canvas>()->sortingOrder = 29000;
  engine::GameObject* bar = engine::GameObject::Create("Bar", root);
  auto* rect = bar->GetOrAddComponent<engine::RectTransform>();
  // Only the three top positions put the bar at the top; the centred ones go to the bottom with
  // the rest. Left and right make no difference, as the bar spans the full width.
  const bool top = position == BannerPosition::TopLeft || position == BannerPosition::TopCenter ||
                   position == BannerPosition::TopRight;
  rect->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
  rect->sizeDelta = {0, 100};
  // Inside the screen's insets (a notch, a gesture bar), as a phone's banner view is placed.
  const engine::DeviceInfo& device = engine::DeviceInfo::Instance();
  const float bottomInset = device.SafeArea().y;
  // The safe area is measured from the bottom: on a screen 2400 high with an area from 60 and 2240
  // high, the bottom inset is 60 and the top one 2400 - 2300 = 100.
  const float topInset = device.ScreenHeight() - (device.SafeArea().y + device.SafeArea().height);
  // 50 is half the bar's height, which sets its edge against the inset: a bottom inset of 60 gives
  // 110, a top inset of 100 gives -150.
  rect->anchoredPosition = {0, top ? -(50 + topInset) : 50 + bottomInset};
  bar->AddComponent<engine::Image>()->color = engine::Color{color.r, color.g, color.b, color.a};
  engine::GameObject* text = engine::GameObject::Create("Label", bar);
  auto* textRect = text->GetOrAddComponent<engine::RectTransform>();
  textRect->sizeDelta = {560, 52};
  auto* labelText = text->AddComponent<engine::Text>();
  labelText->text = label;
  labelText->fontSize = 32;
  labelText->alignment = engine::TextAnchor::MiddleCenter;
  // True when the channels average below one half. The default grey sums to about 2.7 and gets the
  // dark text; black sums to 0 and gets white.
  const bool dark = color.r + color.g + color.b < 1.5f;
  labelText->color = dark ? engine::Color::White() : engine::Color::FromRgba8(40, 48, 66);
  // The label lets taps pass to what lies beneath it.
  labelText->raycastTarget = false;
  // Right-to-left texts already come from the table in display order, and the label is told so.
  labelText->visualOrder = texts::RightToLeft();
  return engine::Ref<engine::GameObject>(root);
}

void DropView(engine::Ref<engine::GameObject>& view) {
  // The reference may read null, when no bar was built or its object is gone.
  if (engine::GameObject* object = view.Get()) engine::Destroy(object);
  view = nullptr;
}

}  // namespace

void TestAdNetwork::CreateBanner(const std::string& unitId, BannerPosition position) {
  std::lock_guard lock(_impl->mutex);
  // For a banner that exists only the position changes, and a bar already on screen stays put:
  // ShowBanner reads the position when it builds one. The setters below also create a missing
  // entry, so they may come before this call.
  _impl->state.banners[unitId].position = position;
}

void TestAdNetwork::SetBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.banners[unitId].extras[key] = value;
}

void TestAdNetwork::SetBannerBackgroundColor(const std::string& unitId, BannerColor color) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.banners[unitId].color = color;
}

void TestAdNetwork::SetBannerPlacement(const std::string& unitId, const std::string& placement) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.banners[unitId].placement = placement;
}

void TestAdNetwork::StartBannerAutoRefresh(const std::string& unitId) {
  OnMain([this, unitId] {
    uint64_t run;
    double period;
    {
      std::lock_guard lock(_impl->mutex);
      auto found = _impl->state.banners.find(unitId);
      // A second start while refreshing is ignored, so there is one chain of timers for a banner
      // and not two.
      if (found == _impl->state.banners.end() || found->second.autoRefresh) return;
      found->second.autoRefresh = true;
      run = ++found->second.refreshRun;
      // Fixed for the whole run; a period changed later counts from the next start.
      period = (_impl->state.file ? _impl->state.file->bannerRefreshSeconds : _settings.bannerRefresh);
    }
    ScheduleBannerRefresh(unitId, run, period);
  });
}

void TestAdNetwork::ScheduleBannerRefresh(const std::string& unitId, uint64_t run, double period) {
  // The first refresh comes one period after the start. Each firing loads and then arms the next,
  // so the chain lasts as long as the check inside passes.
  _impl->timers.After(
      period,
      [this, unitId, run, period] {
        {
          std::lock_guard lock(_impl->mutex);
          auto found = _impl->state.banners.find(unitId);
          // Ends the chain: returning here arms no further timer.
          if (found == _impl->state.banners.end() || !found->second.autoRefresh || found->second.refreshRun != run) return;
        }
        // Ignored when the last load is still unanswered; the chain goes on regardless.
        LoadBanner(unitId);
        ScheduleBannerRefresh(unitId, run, period);
      },
      engine::TimeKind::Unscaled);
}

void TestAdNetwork::StopBannerAutoRefresh(const std::string& unitId) {
  std::lock_guard lock(_impl->mutex);
  auto found = _impl->state.banners.find(unitId);
  if (found == _impl->state.banners.end()) return;
  found->second.autoRefresh = false;
  // Needed for a stop followed quickly by a start: the first run is 1, the stop makes it 2, the
  // new start 3, and the timer still pending for run 1 sees the difference. The flag alone would
  // read true again and let both chains run.
  ++found->second.refreshRun;
}

void TestAdNetwork::LoadBanner(const std::string& unitId) {
  OnMain([this, unitId] {
    Impl::Answer answer;
    uint64_t generation;
    {
      std::optional<TestNetworkSetup> fallback;
      std::unique_lock lock(_impl->mutex);
      const TestNetworkSetup& setup = _impl->SetupFor(lock, fallback, [this] { return Networks(); });
      if (_impl->state.sdk != SdkState::Initialized) return;
      auto found = _impl->state.banners.find(unitId);
      // Unlike a full-screen unit, a banner that holds an ad may load again, which is how a
      // refresh replaces it. An unknown banner is not created here.
      if (found == _impl->state.banners.end() || found->second.loading) return;
      found->second.loading = true;
      answer = _impl->Decide(setup, AdFormat::Banner, unitId);
      generation = _impl->state.generation;
    }
    _impl->timers.After(
        answer.latency,
        [this, unitId, answer, generation] {
          bool pay = false;
          AdInfo ad;
          {
            std::lock_guard lock(_impl->mutex);
            if (_impl->state.generation != generation) return;
            auto found = _impl->state.banners.find(unitId);
            if (found == _impl->state.banners.end()) return;  // destroyed meanwhile
            Impl::Banner& banner = found->second;
            banner.loading = false;
            ++banner.loads;
            if (answer.ad) {
              ad = *answer.ad;
              ad.placement = banner.placement;
              banner.ad = ad;
              // For a hidden banner both become false, and the impression is reported by the
              // ShowBanner that brings the ad on screen. An unfilled load skips this block and
              // leaves the old ad and its paid mark alone.
              banner.paid = pay = banner.shown;  // a shown banner shows its new ad at once
            }
          }
          if (answer.ad) {
            engine::Log::Info("[TestAds] banner " + unitId + " loaded by " + ad.networkName);
            _impl->DeliverBanner([unitId, ad, pay](const BannerCallbacks& c) {
              // For a hidden banner only onLoaded goes out.
              if (pay && c.onReviewCreativeIdGenerated) c.onReviewCreativeIdGenerated(unitId, "rv-" + ad.creativeId, ad);
              if (c.onLoaded) c.onLoaded(unitId, ad);
              if (pay && c.onRevenuePaid) c.onRevenuePaid(unitId, ad);
            });
          } else {
            _impl->DeliverBanner([unitId, error = answer.error](const BannerCallbacks& c) {
              if (c.onLoadFailed) c.onLoadFailed(unitId, error);
            });
          }
        },
        engine::TimeKind::Unscaled);
  });
}

void TestAdNetwork::ShowBanner(const std::string& unitId) {
  OnMain([this, unitId] {
    BannerPosition position;
    BannerColor color;
    std::string label;
    std::optional<AdInfo> pay;
    {
      std::lock_guard lock(_impl->mutex);
      auto found = _impl->state.banners.find(unitId);
      // A banner already shown gets no second bar and no second impression.
      if (found == _impl->state.banners.end() || found->second.shown) return;
      Impl::Banner& banner = found->second;
      banner.shown = true;
      position = banner.position;
      color = banner.color;
      label = banner.ad ? banner.ad->networkName : texts::Term("ads_banner_test", "Test banner");
      // Hiding and showing the same ad again pays once; only a newly loaded ad can be paid again.
      if (banner.ad && !banner.paid) {
        banner.paid = true;
        pay = banner.ad;
      }
    }
    engine::Ref<engine::GameObject> view = BuildBannerBar(position, color, label);
    {
      std::lock_guard lock(_impl->mutex);
      auto found = _impl->state.banners.find(unitId);
      if (found != _impl->state.banners.end()) found->second.view = view;
    }
    if (pay) {
      // The show's placement is named just after the show: the impression reads it when it goes out.
      _impl->DeliverBanner([this, unitId, shown = *pay](const BannerCallbacks& c) {
        AdInfo ad = shown;
        {
          // The delivery holds no lock while it calls the subscribers, so it can be taken here,
          // once for each of them.
          std::lock_guard lock(_impl->mutex);
          auto found = _impl->state.banners.find(unitId);
          if (found != _impl->state.banners.end()) ad.placement = found->second.placement;
        }
        if (c.onReviewCreativeIdGenerated) c.onReviewCreativeIdGenerated(unitId, "rv-" + ad.creativeId, ad);
        if (c.onRevenuePaid) c.onRevenuePaid(unitId, ad);
      });
    }
  });
}

std::optional<TestAdNetwork::BannerView> TestAdNetwork::Banner(const std::string& unitId) const {
  std::lock_guard lock(_impl->mutex);
  auto found = _impl->state.banners.find(unitId);
  if (found == _impl->state.banners.end()) return std::nullopt;
  const Impl::Banner& b = found->second;
  // Filled by position, so the order must follow the members of BannerView.
  return BannerView{b.position, b.color, b.placement, b.extras, b.autoRefresh, b.shown, b.ad, b.loads};
}

void TestAdNetwork::HideBanner(const std::string& unitId) {
  OnMain([this, unitId] {
    engine::Ref<engine::GameObject> view;
    {
      std::lock_guard lock(_impl->mutex);
      auto found = _impl->state.banners.find(unitId);
      if (found == _impl->state.banners.end()) return;
      // The ad, its paid mark and the automatic refresh are kept; loads that end while hidden are
      // paid at the next show.
      found->second.shown = false;
      view = std::exchange(found->second.view, nullptr);
    }
    DropView(view);
  });
}

void TestAdNetwork::DestroyBanner(const std::string& unitId) {
  OnMain([this, unitId] {
    engine::Ref<engine::GameObject> view;
    {
      std::lock_guard lock(_impl->mutex);
      auto found = _impl->state.banners.find(unitId);
      if (found == _impl->state.banners.end()) return;
      view = found->second.view;
      // Load and refresh timers still pending find no entry under this id and stop there.
      _impl->state.banners.erase(found);
    }
    DropView(view);
  });
}

// --- other ---

void TestAdNetwork::TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
  std::string text;
  // The map is sorted by key, so {b: 2, a: 1} is logged as "a=1, b=2".
  for (const auto& [key, value] : parameters) text += (text.empty() ? "" : ", ") + key + "=" + value;
  engine::Log::Info("[TestAds] track " + name + " {" + text + "}");
  std::lock_guard lock(_impl->mutex);
  _impl->state.tracked.emplace_back(name, parameters);
}

void TestAdNetwork::ShowMediationDebugger() {
  OnMain([this] {
    DebuggerContent content;
    content.networks = Networks();
    {
      std::lock_guard lock(_impl->mutex);
      // One debugger at a time: the call is ignored while its screen stands, and a screen
      // destroyed in some other way does not block the next.
      if (_impl->state.debugger.Get()) return;
      content.state = _impl->state.sdk;
      content.country = _impl->state.configuration.countryCode;
      content.segments = _impl->state.segments;
      content.extras = _impl->state.extras;
    }
    engine::Log::Info("[TestAds] mediation debugger shown");
    engine::GameObject* screen = MediationDebugger::Open(content, [] { TestAdNetwork::Instance().CloseDebugger(); });
    std::lock_guard lock(_impl->mutex);
    _impl->state.debugger = engine::Ref<engine::GameObject>(screen);
  });
}

// --- what a tester sees and does ---

SdkState TestAdNetwork::State() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.sdk;
}

bool TestAdNetwork::CallbacksOnMainThread() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.callbacksOnMain;
}

bool TestAdNetwork::Muted() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.muted;
}

bool TestAdNetwork::VerboseLogging() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.verbose;
}

std::map<std::string, std::string> TestAdNetwork::ExtraParameters() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.extras;
}

SegmentCollection TestAdNetwork::Segments() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.segments;
}

std::vector<std::pair<std::string, std::map<std::string, std::string>>> TestAdNetwork::TrackedEvents() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.tracked;
}

std::any TestAdNetwork::LocalExtraParameter(AdFormat format, const std::string& unitId, const std::string& key) const {
  std::lock_guard lock(_impl->mutex);
  auto unit = _impl->state.units.find({format, unitId});
  // A missing unit and a missing key both give an empty std::any; asking creates neither.
  if (unit == _impl->state.units.end()) return {};
  auto found = unit->second.localExtras.find(key);
  return found == unit->second.localExtras.end() ? std::any() : found->second;
}

bool TestAdNetwork::IsReady(AdFormat format) const {
  std::lock_guard lock(_impl->mutex);
  if (_impl->state.sdk != SdkState::Initialized) return false;
  for (const auto& [key, unit] : _impl->state.units)
    if (key.format == format && unit.ad) return true;
  return false;
}

void TestAdNetwork::Load(AdFormat format) {
  std::vector<std::string> ids;
  {
    std::lock_guard lock(_impl->mutex);
    // Covers the units known so far, from an earlier load or a local extra parameter; before that
    // there is nothing to load. The ids are copied out because Load takes the lock itself.
    for (const auto& [key, unit] : _impl->state.units)
      if (key.format == format) ids.push_back(key.unitId);
  }
  for (const std::string& id : ids) Load(format, id);
}

bool TestAdNetwork::IsShowing() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.showing.has_value();
}

std::string TestAdNetwork::ShowingPlacement() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.showing ? _impl->state.showing->ad.placement : std::string();
}

std::optional<AdInfo> TestAdNetwork::ShowingAd() const {
  std::lock_guard lock(_impl->mutex);
  if (!_impl->state.showing) return std::nullopt;
  return _impl->state.showing->ad;
}

int TestAdNetwork::ShowCount(AdFormat format) const {
  std::lock_guard lock(_impl->mutex);
  return format == AdFormat::Rewarded ? _impl->state.shownRewarded : _impl->state.shownInterstitial;
}

void TestAdNetwork::ClickAd() {
  std::optional<Impl::Showing> showing;
  {
    std::lock_guard lock(_impl->mutex);
    showing = _impl->state.showing;
  }
  // Without an open ad a click reports nothing. The showing was only copied above, so the card
  // stays open after a click and may be clicked again.
  if (!showing) return;
  engine::Log::Info(std::string("[TestAds] ") + FormatName(showing->format) + " clicked: " + showing->ad.placement);
  _impl->DeliverFullscreen(showing->format, [unitId = showing->unitId, ad = showing->ad](const FullscreenCallbacks& c) {
    if (c.onClicked) c.onClicked(unitId, ad);
  });
}

void TestAdNetwork::CloseAd() {
  std::optional<Impl::Showing> showing;
  {
    std::lock_guard lock(_impl->mutex);
    // Taken out under the lock, so a second close finds nothing and reports nothing. The screen
    // also counts as free before onHidden runs, and a handler can show the next ad from there.
    showing = std::exchange(_impl->state.showing, std::nullopt);
  }
  if (!showing) return;
  // A rewarded ad grants only once watched to the end.
  const bool watched = showing->card.Remaining() <= 0;
  // Has to follow the reading of the countdown: a closed card reads 0 seconds left, and a rewarded
  // ad closed early would then count as watched.
  showing->card.Close();
  const bool rewarded = showing->format == AdFormat::Rewarded && watched;
  engine::Log::Info(std::string("[TestAds] ") + FormatName(showing->format) + " closed: " + showing->ad.placement +
                    (rewarded || showing->format == AdFormat::Interstitial ? " (success)" : ""));
  _impl->DeliverFullscreen(showing->format, [unitId = showing->unitId, ad = showing->ad, rewarded](const FullscreenCallbacks& c) {
    // The reward comes before onHidden, so a handler that settles up when the ad hides already
    // knows of it. It is the same single coin for each ad.
    if (rewarded && c.onReceivedReward) c.onReceivedReward(unitId, Reward{"coins", 1}, ad);
    if (c.onHidden) c.onHidden(unitId, ad);
  });
}

double TestAdNetwork::RemainingSeconds() const {
  std::lock_guard lock(_impl->mutex);
  // 0 means either that no ad is open or that the open one has been watched; IsShowing tells them
  // apart.
  return _impl->state.showing ? _impl->state.showing->card.Remaining() : 0;
}

bool TestAdNetwork::IsBannerShown() const {
  std::lock_guard lock(_impl->mutex);
  for (const auto& [id, banner] : _impl->state.banners)
    if (banner.shown) return true;
  return false;
}

bool TestAdNetwork::IsDebuggerShown() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.debugger.Get() != nullptr;
}

void TestAdNetwork::CloseDebugger() {
  engine::Ref<engine::GameObject> view;
  {
    std::lock_guard lock(_impl->mutex);
    view = std::exchange(_impl->state.debugger, nullptr);
  }
  DropView(view);
}

// Waits for callbacks on the network's own thread only; those bound for the main thread lie in the
// engine's queue. Called from a callback on that thread, it returns at once.
void TestAdNetwork::FlushCallbacks() { _impl->thread.Drain(); }

}  // namespace platform::adnetwork
