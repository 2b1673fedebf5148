#pragma once
// The plain errors of the native ad engines and their callbacks (not the bridge's coded family):
// an operation a format does not have, a relay event its callback refuses, an event kind or show
// request of another format. Messages read as the platform's own standard errors do.
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/relay/RelayEvent.h"

namespace mavo::varozu::ads::plexaads {

// An operation the engine's format does not support (only the banner hides; MRec has none).
class NotImplementedException : public std::logic_error {
 public:
  NotImplementedException() : std::logic_error("The method or operation is not implemented.") {}
};

// A relay event of a kind the callback refuses (or none); carries the event itself.
class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException(std::string paramName, std::shared_ptr<const RelayEvent> actualValue);
  ArgumentOutOfRangeException(std::string paramName, std::string actualValueText);
  // With a message of the caller's in place of the standard one.
  ArgumentOutOfRangeException(std::string paramName, std::string actualValueText, std::string message);

  // The refused event (null when there was none, or the value was no event).
  const std::shared_ptr<const RelayEvent>& ActualValue() const { return _actualValue; }

 private:
  std::shared_ptr<const RelayEvent> _actualValue;
};

// The relay kind's class name ("AdDisplayed" …; "null" for none).
std::string RelayEventKindName(const RelayEvent* relayEvent);

}  // namespace mavo::varozu::ads::plexaads
