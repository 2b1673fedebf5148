/*
 * Plays a header bidder that answers bid requests locally, plus a record of static calls made to
 * partner SDKs. A request is logged under the mutex, waits out its latency on a main-thread timer,
 * then has its handler called on the callback thread. A generation number ties a pending answer to
 * the state it was asked in, so a reset in between silences it. The partner calls share one
 * separate record with its own mutex, which their two classes fill and clear independently.
 */
#include <atomic>
#include <charconv>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TimerOwner.h"
#include "engine/device/DeviceSettings.h"
#include "platform/adnetwork/CallbackThread.h"
#include "platform/adnetwork/HeaderBidder.h"

namespace platform::adnetwork {
namespace {

// Runs the work inline when no engine exists or the caller is already on the main thread, so the
// timers get their request at once; otherwise the work is queued and RequestBid returns before the
// timer starts.
void OnMain(std::function<void()> work) {
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine || engine->IsMainThread()) {
    work();
    return;
  }
  engine->PostToMain(std::move(work));
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  TestHeaderBidder::Reset();
  OpenWrapSdk::Reset();
  StaticConfigClass::Reset();
});

// The choice list admits the same three words ApplySetting knows, so its result can be dropped
// here. Adding an answer means extending both places.
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "bidder", {
                  engine::DeviceSettings::Choice("answer", {"bid", "error", "never"},
                                                 [](std::string_view answer) {
                                                   TestHeaderBidder::Instance().ApplySetting("bidder-answer", answer);
                                                 }),
                  engine::DeviceSettings::Seconds(
                      "latency", [](double seconds) { TestHeaderBidder::Instance().GetSettings().latency = seconds; }),
              });

}  // namespace

const char* BidFormatName(BidFormat format) {
  switch (format) {
    case BidFormat::Banner: return "banner";
    case BidFormat::Interstitial: return "interstitial";
    case BidFormat::Video: return "video";
  }
  return "?";
}

struct TestHeaderBidder::Impl {
  // Kept in one struct so Reset can swap the whole of it in a single step. It is guarded by the
  // mutex below.
  struct State {
    uint64_t generation = 0;
    std::string appId;
    bool initialized = false;
    // Empty until the setter is called, which lets a caller tell "never set" from "set to false".
    std::optional<bool> testMode, logging;
    std::vector<BidRequest> requests;
    // Never answered: held as a bidder that lost them would hold them.
    std::vector<std::pair<std::function<void(const BidResponse&)>, std::function<void(const BidError&)>>> unanswered;
    uint64_t nextBid = 1;
  };
  mutable std::mutex mutex;
  State state;
  engine::TimerOwner timers;  // main thread
  // Declared last and therefore destroyed first, while the mutex and state its answers use still
  // exist.
  CallbackThread thread;
};

TestHeaderBidder::TestHeaderBidder() : _impl(std::make_unique<Impl>()) {}
TestHeaderBidder::~TestHeaderBidder() = default;

TestHeaderBidder& TestHeaderBidder::Instance() {
  static TestHeaderBidder instance;
  return instance;
}

void TestHeaderBidder::Reset() {
  TestHeaderBidder& self = Instance();
  self._impl->thread.Clear();
  Impl::State dropped;  // the handlers go after the lock: their captures may complete waits
  {
    std::lock_guard lock(self._impl->mutex);
    // The generation is carried over and raised, not restarted. An answer asked at generation 0
    // finds 1 after the reset and stays quiet; starting again from 0 would let it through.
    const uint64_t generation = self._impl->state.generation + 1;
    dropped = std::exchange(self._impl->state, Impl::State());
    self._impl->state.generation = generation;
  }
  self._impl->timers.Reset();
  self._settings = Settings();
}

bool TestHeaderBidder::ApplySetting(std::string_view key, std::string_view value, std::string* error) {
  if (key == "bidder-answer") {
    if (value == "bid") _settings.answer = Answer::Bid;
    else if (value == "error") _settings.answer = Answer::Error;
    else if (value == "never") _settings.answer = Answer::Never;
    else {
      if (error) *error = "bidder-answer: \"" + std::string(value) + "\" is not bid, error or never";
      return false;
    }
    return true;
  }
  if (key == "bidder-latency") {
    double seconds = -1;
    // The whole text must be the number: "0.5" is taken, while "2s" parses as 2 but stops before
    // the end and is refused. A refused value leaves the setting as it was.
    const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (failed != std::errc() || end != value.data() + value.size() || seconds < 0) {
      if (error) *error = "bidder-latency: \"" + std::string(value) + "\" is not a number of seconds";
      return false;
    }
    _settings.latency = seconds;
    return true;
  }
  if (error) *error = std::string(key) + ": not a setting of the header bidder";
  return false;
}

void TestHeaderBidder::Initialize(const std::string& appId) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.appId = appId;
  _impl->state.initialized = true;
}

void TestHeaderBidder::SetTestMode(bool on) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.testMode = on;
}

void TestHeaderBidder::SetLogging(bool on) {
  std::lock_guard lock(_impl->mutex);
  _impl->state.logging = on;
}

void TestHeaderBidder::RequestBid(BidRequest request, std::function<void(const BidResponse&)> onSuccess,
                                  std::function<void(const BidError&)> onFailure) {
  // A copy taken at request time, so changing the answer or latency later doesn't alter requests
  // already under way.
  const Settings settings = _settings;
  uint64_t generation, bid;
  {
    std::lock_guard lock(_impl->mutex);
    _impl->state.requests.push_back(request);
    generation = _impl->state.generation;
    // Each request uses up a number, whatever its answer. If the first request fails and the
    // second gets a bid, that bid is "bid-2".
    bid = _impl->state.nextBid++;
    // No timer and no ticket is started here, so nothing waits for this request; its handlers stay
    // held until Reset drops them.
    if (settings.answer == Answer::Never) {
      _impl->state.unanswered.emplace_back(std::move(onSuccess), std::move(onFailure));
      return;
    }
  }
  auto answer = [this, settings, generation, bid, request = std::move(request), onSuccess = std::move(onSuccess),
                 onFailure = std::move(onFailure)]() mutable {
    bool initialized;
    {
      std::lock_guard lock(_impl->mutex);
      if (_impl->state.generation != generation) return;
      // Read when the answer is due, not when the bid was requested: Initialize called during the
      // latency still counts. The lock ends before a handler runs, since a handler may request
      // another bid and the mutex isn't recursive.
      initialized = _impl->state.initialized;
    }
    if (!initialized) {
      onFailure(BidError{-1, "the bidder was not initialised"});
    } else if (settings.answer == Answer::Bid) {
      onSuccess(BidResponse{request.slotId, "bid-" + std::to_string(bid), settings.price});
    } else {
      onFailure(BidError{kNoBidCode, "no bid"});
    }
  };
  OnMain([this, latency = settings.latency, answer = std::move(answer)]() mutable {
    _impl->timers.After(
        latency,
        [this, answer = std::move(answer)]() mutable {
          // The ticket is begun on the timer's thread before the post and ended after the handler
          // returns, leaving no gap in which the answer is due but the engine sees nothing
          // outstanding.
          engine::AwaitedWork::Ticket ticket;
          if (engine::Engine* engine = engine::Engine::TryCurrent()) ticket = engine->Awaited().Begin("the header bidder's answer");
          _impl->thread.Post([answer = std::move(answer), ticket]() mutable {
            answer();
            ticket.End();
          });
        },
        engine::TimeKind::Unscaled);
  });
}

bool TestHeaderBidder::Initialized() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.initialized;
}

std::string TestHeaderBidder::AppId() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.appId;
}

std::optional<bool> TestHeaderBidder::TestMode() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.testMode;
}

std::optional<bool> TestHeaderBidder::Logging() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.logging;
}

std::vector<BidRequest> TestHeaderBidder::Requests() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.requests;
}

std::size_t TestHeaderBidder::Unanswered() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->state.unanswered.size();
}

// Concerns answers already posted to the thread. A request whose latency timer is still running
// isn't among them, so let that time pass first.
void TestHeaderBidder::FlushAnswers() { _impl->thread.Drain(); }

// --- the partner SDKs' static calls ---

namespace {

struct PartnerCalls {
  std::mutex mutex;
  std::vector<std::string> storeUrls;
  std::vector<StaticConfigClass::Call> calls;
  std::string failingClass;
};

PartnerCalls& Partners() {
  // Allocated once and never freed, so calls made while static objects are being destroyed still
  // find it.
  static auto* partners = new PartnerCalls();
  return *partners;
}

}  // namespace

void OpenWrapSdk::SetApplicationInfo(const std::string& storeUrl) {
  std::lock_guard lock(Partners().mutex);
  Partners().storeUrls.push_back(storeUrl);
}

std::vector<std::string> OpenWrapSdk::ApplicationInfos() {
  std::lock_guard lock(Partners().mutex);
  return Partners().storeUrls;
}

void OpenWrapSdk::Reset() {
  std::lock_guard lock(Partners().mutex);
  Partners().storeUrls.clear();
}

void StaticConfigClass::CallStatic(const std::string& className, const std::string& method, std::any argument) {
  std::lock_guard lock(Partners().mutex);
  // An empty failing class means none fails. The throw comes before the push, so a failed call
  // isn't recorded, and the guard releases the mutex on the way out.
  if (!Partners().failingClass.empty() && className == Partners().failingClass)
    throw std::runtime_error("ClassNotFoundException: " + className);
  Partners().calls.push_back({className, method, std::move(argument)});
}

std::vector<StaticConfigClass::Call> StaticConfigClass::Calls() {
  std::lock_guard lock(Partners().mutex);
  return Partners().calls;
}

void StaticConfigClass::FailClass(std::string className) {
  std::lock_guard lock(Partners().mutex);
  Partners().failingClass = std::move(className);
}

void StaticConfigClass::Reset() {
  std::lock_guard lock(Partners().mutex);
  Partners().calls.clear();
  Partners().failingClass.clear();
}

}  // namespace platform::adnetwork
