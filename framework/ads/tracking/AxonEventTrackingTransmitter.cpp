/*
 * Carries an analytics event from the hub's call to the ads service. Transmit filters and converts
 * the event, then either queues it or hands it to TryTrackEvent, depending on whether the
 * service's start has been seen. That start, found on preparing or heard through the subscription,
 * goes through OnAdsInitialized, which empties the queue into Dispatch. One mutex covers the
 * started flag, the queue and the stored subscription, and is released before events are sent.
 */
#include "framework/ads/tracking/AxonEventTrackingTransmitter.h"

#include <any>
#include <stdexcept>
#include <utility>

#include "engine/core/Async.h"
#include "framework/core/ads/AdsEventTrackingConfig.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework::ads {
namespace {

// Strips ASCII whitespace at both ends and keeps inner spaces. For "  level up \n", first is 2 and
// last is 9, so the eight characters "level up" remain. The npos check catches blank text before
// the subtraction.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

std::string MessageOf(std::exception_ptr error) { return MavoFoundation::MessageOf(std::move(error)); }

}  // namespace

std::shared_ptr<AxonEventTrackingTransmitter> AxonEventTrackingTransmitter::Prepare(
    std::shared_ptr<const EventTransmitStrategy> strategy) {
  // Listening is a separate step after construction because weak_from_this yields an empty pointer
  // until a shared_ptr owns the object.
  std::shared_ptr<AxonEventTrackingTransmitter> transmitter(new AxonEventTrackingTransmitter(std::move(strategy)));
  transmitter->ListenAdsInitialized();
  return transmitter;
}

AxonEventTrackingTransmitter::AxonEventTrackingTransmitter(std::shared_ptr<const EventTransmitStrategy> strategy)
    : _strategy(std::move(strategy)) {
  if (!_strategy) throw std::invalid_argument("Value cannot be null. (Parameter 'strategy')");
}

AxonEventTrackingTransmitter::~AxonEventTrackingTransmitter() = default;

void AxonEventTrackingTransmitter::ListenAdsInitialized() {
  try {
    AdsManagerDelegate& ads = AdsManagerDelegate::RequireInstance();
    if (ads.IsInitialized()) {
      OnAdsInitialized(true);
      return;
    }
    // The handler holds the transmitter weakly: the stream may outlive it.
    std::weak_ptr<AxonEventTrackingTransmitter> weak = weak_from_this();
    // Subscribe must run before the mutex is taken: a replayed true calls OnAdsInitialized on this
    // same stack, and that locks the same non-recursive mutex.
    engine::Subscription subscription = ads.ObservableInitialized().Subscribe(
        [weak](const bool& initialized) {
          if (auto self = weak.lock()) self->OnAdsInitialized(initialized);
        },
        [](std::exception_ptr error) {
          Log::W("ObservableInitialized subscription error: " + MessageOf(error), Tag);
        },
        [] { Log::W("ObservableInitialized subscription error: completed", Tag); });
    std::lock_guard lock(_mutex);
    // The stream replays its value on subscribing: a start seen there needs no subscription.
    if (!_adsInitialized) _adsInitializedSubscription = std::move(subscription);
  } catch (...) {
    Log::W("Failed to subscribe AdsManager initialized state: " + MessageOf(std::current_exception()), Tag);
  }
}

void AxonEventTrackingTransmitter::OnAdsInitialized(bool initialized) {
  if (!initialized) return;
  std::vector<Converted> pending;
  engine::Subscription ended;
  {
    std::lock_guard lock(_mutex);
    // Makes a repeated start harmless, so the queue is dispatched once only.
    if (_adsInitialized) return;
    _adsInitialized = true;
    // The swap leaves the member queue empty, so PendingCount reads 0 before the first waiting
    // event is sent.
    pending.swap(_pendingEventActions);
    ended = std::move(_adsInitializedSubscription);
  }
  Dispatch(std::move(pending));
  ended.Dispose();
}

void AxonEventTrackingTransmitter::Dispatch(std::vector<Converted> pending) {
  for (const Converted& event : pending) {
    // TryTrackEvent catches its own failures, so a refused event doesn't stop those after it. A
    // refused event is neither journaled nor put back in the queue.
    if (TryTrackEvent(event.name, event.parameters)) {
      DeferredRecordEvent(event.name, event.parameters, AnalyticsCapabilities::MavoCapabilities());
    }
  }
}

AxonEventTrackingTransmitter::Converted AxonEventTrackingTransmitter::ConvertEvent(
    const std::string& name, const std::optional<ObjectMap>& parameters) const {
  const std::optional<EventRule> rule = _strategy->GetRule(name);
  Converted out{name, {}};
  if (rule && rule->NameConvertor) out.name = rule->NameConvertor(name);
  std::optional<ObjectMap> converted;
  if (rule && rule->ParamsConvertor) converted = rule->ParamsConvertor(parameters);
  // The conditional yields a temporary map, which this reference keeps alive through the loop. A
  // convertor that returns no map falls back to the caller's parameters, and no parameters at all
  // gives an empty map.
  const ObjectMap& source = converted ? *converted : parameters ? *parameters : ObjectMap{};
  for (const auto& [key, value] : source) {
    // With level 3 and a null source, only level is kept.
    if (!IsNull(value)) out.parameters.emplace(key, value);
  }
  return out;
}

AnalyticsCapabilities AxonEventTrackingTransmitter::Transmit(const std::string& name,
                                                             const std::optional<ObjectMap>& parameters,
                                                             AnalyticsCapabilities capabilities,
                                                             const std::optional<AppEventOptions>&) {
  try {
    // The strategy is asked about the caller's name, before any convertor renames it.
    if (!capabilities.HasCapability(AnalyticsCapabilities::Mavo) || !_strategy->IsValidEvent(name)) {
      return AnalyticsCapabilities::EmptyCapabilities();
    }
    Converted event = ConvertEvent(name, parameters);
    {
      std::lock_guard lock(_mutex);
      if (!_adsInitialized) {
        _pendingEventActions.push_back(std::move(event));
        // Empty here means not sent yet; Dispatch journals the event later if it goes out.
        return AnalyticsCapabilities::EmptyCapabilities();
      }
    }
    return TryTrackEvent(event.name, event.parameters) ? AnalyticsCapabilities::MavoCapabilities()
                                                       : AnalyticsCapabilities::EmptyCapabilities();
  } catch (...) {
    Log::W("Failed to transmit event to Axon: " + MessageOf(std::current_exception()), Tag);
    return AnalyticsCapabilities::EmptyCapabilities();
  }
}

bool AxonEventTrackingTransmitter::TryTrackEvent(const std::string& name, const ObjectMap& parameters) {
  try {
    const std::string trimmed = Trimmed(name);
    // A name convertor can also produce a blank name, so the check belongs here, after conversion.
    if (trimmed.empty()) {
      Log::W("TryTrackEvent ignored: eventName is empty.", Tag);
      return false;
    }
    engine::Forget(AdsManagerDelegate::RequireInstance().Invoke(TrackEventMethod,
                                                                std::any(AdsEventBundle{trimmed, parameters})));
    Log::D("Tracking event: " + trimmed, Tag);
    return true;
  } catch (...) {
    Log::W("TryTrackEvent failed: " + MessageOf(std::current_exception()), Tag);
    return false;
  }
}

std::size_t AxonEventTrackingTransmitter::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _pendingEventActions.size();
}

}  // namespace mavo::sdk::framework::ads
