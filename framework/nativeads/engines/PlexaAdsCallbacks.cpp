/*
 * Sorts relay events by their runtime class and raises the matching typed event. Each callback
 * tries its kinds in turn through Dispatch until one matches; what happens when none does depends
 * on the format, from ignoring the event to throwing. The error's constructors and
 * RelayEventKindName turn a refused event into readable text.
 */
#include "framework/nativeads/engines/PlexaAdsCallbacks.h"

#include "framework/nativeads/engines/PlexaAdsEngineErrors.h"

namespace mavo::varozu::ads::plexaads {
namespace {

// True when the event is of kind K (then raised, when anyone listens).
template <class K>
bool Dispatch(const std::shared_ptr<const RelayEvent>& relayEvent, const PlexaAdsEvent<K>& event) {
  // The answer tells whether the kind matched, not whether anyone was told. A banner click without
  // subscribers still returns true, so ForwardEvent does not take it for a refused kind.
  if (dynamic_cast<const K*>(relayEvent.get()) == nullptr) return false;
  // The cast is sound because the kind was checked above, and the subscribers' pointer shares
  // ownership of the same event.
  if (event.HasSubscribers()) event.Raise(std::static_pointer_cast<const K>(relayEvent));
  return true;
}

}  // namespace

void PlexaAdsBannerCallback::ForwardEvent(const std::shared_ptr<const RelayEvent>& relayEvent) {
  // The chain stops at the first match, so one relay event raises at most one typed event. The
  // null test comes first, so a missing event goes straight to the throw.
  if (relayEvent && (Dispatch(relayEvent, OnAdLoaded) || Dispatch(relayEvent, OnAdLoadFailed) ||
                     Dispatch(relayEvent, OnAdClicked) || Dispatch(relayEvent, OnAdDisplayFailed) ||
                     Dispatch(relayEvent, OnAdRevenuePaid)))
    return;
  throw ArgumentOutOfRangeException("relayEvent", relayEvent);
}

bool PlexaAdsFullscreenCallback::ForwardShared(const std::shared_ptr<const RelayEvent>& relayEvent) const {
  return relayEvent && (Dispatch(relayEvent, OnAdLoaded) || Dispatch(relayEvent, OnAdLoadFailed) ||
                        Dispatch(relayEvent, OnAdDisplayed) || Dispatch(relayEvent, OnAdDisplayFailed) ||
                        Dispatch(relayEvent, OnAdHidden) || Dispatch(relayEvent, OnAdClicked) ||
                        Dispatch(relayEvent, OnAdRevenuePaid));
}

void PlexaAdsFullscreenCallback::ForwardEvent(const std::shared_ptr<const RelayEvent>& relayEvent) {
  // The result is dropped on purpose: an unmatched kind is no error for these formats.
  ForwardShared(relayEvent);
}

void PlexaAdsRewardedCallback::ForwardEvent(const std::shared_ptr<const RelayEvent>& relayEvent) {
  // The reward is tried only after the seven shared kinds have failed to match.
  if (!ForwardShared(relayEvent) && relayEvent) Dispatch(relayEvent, OnAdUserRewarded);
}

void PlexaAdsMRecCallback::ForwardEvent(const std::shared_ptr<const RelayEvent>&) { throw NotImplementedException(); }

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName,
                                                         std::shared_ptr<const RelayEvent> actualValue)
    : ArgumentOutOfRangeException(std::move(paramName), RelayEventKindName(actualValue.get())) {
  // Moved here, not earlier, because the delegated constructor has to read the kind's name from
  // the event first.
  _actualValue = std::move(actualValue);
}

// For an AdHidden sent to a banner, the text ends with "(Parameter 'relayEvent')", a line break
// and "Actual value was AdHidden."
ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string actualValueText)
    : ArgumentException("Specified argument was out of the range of valid values. (Parameter '" + paramName +
                            "')\nActual value was " + actualValueText + ".",
                        paramName) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string actualValueText,
                                                         std::string message)
    : ArgumentException(message + " (Parameter '" + paramName + "')\nActual value was " + actualValueText + ".",
                        paramName) {}

std::string RelayEventKindName(const RelayEvent* relayEvent) {
  if (!relayEvent) return "null";
  if (dynamic_cast<const AdLoaded*>(relayEvent)) return "AdLoaded";
  if (dynamic_cast<const AdLoadFailed*>(relayEvent)) return "AdLoadFailed";
  if (dynamic_cast<const AdDisplayed*>(relayEvent)) return "AdDisplayed";
  if (dynamic_cast<const AdDisplayFailed*>(relayEvent)) return "AdDisplayFailed";
  if (dynamic_cast<const AdHidden*>(relayEvent)) return "AdHidden";
  if (dynamic_cast<const AdClicked*>(relayEvent)) return "AdClicked";
  if (dynamic_cast<const AdRevenuePaid*>(relayEvent)) return "AdRevenuePaid";
  if (dynamic_cast<const UserRewarded*>(relayEvent)) return "UserRewarded";
  // A kind that is not listed above gets the base class's name, so a new kind needs its own line
  // to show up in messages.
  return "RelayEvent";
}

}  // namespace mavo::varozu::ads::plexaads
