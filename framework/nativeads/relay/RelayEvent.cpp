/*
 * Gives relayed events their reads through the shared data record. Routing values come from the
 * record's interface and need data to be present, while the text and the typed accessors tolerate
 * its absence. The typed accessors narrow the record by its runtime class.
 */
#include "framework/nativeads/relay/RelayEvent.h"

#include "framework/nativeads/records/ConversionErrors.h"

namespace mavo::varozu::ads::plexaads {

namespace {

const IRelayEventData& Required(const std::shared_ptr<const IRelayEventData>& data) {
  if (!data) throw InvalidOperationException("RelayEvent has no data");
  return *data;
}

}  // namespace

int64_t RelayEvent::EngineId() const { return Required(_data).EngineId(); }

plexaads::AdType RelayEvent::AdType() const { return Required(_data).AdType(); }

std::string RelayEvent::ToString() const { return _data ? _data->ToString() : std::string(); }

// Defined here because the two accessors below are its users in this file; the failure text knows
// just their two records, so a third needs its own name.
template <class Record>
const Record* RelayEvent::DataAs() const {
  if (!_data) return nullptr;
  if (const auto* record = dynamic_cast<const Record*>(_data.get())) return record;
  throw InvalidCastException(std::string("The event's data is not a ") +
                             (std::is_same_v<Record, plexaads::PlexaAd> ? "PlexaAd" : "LoadFailedInfo"));
}

const plexaads::PlexaAd* AdEvent::PlexaAd() const { return DataAs<plexaads::PlexaAd>(); }

const plexaads::LoadFailedInfo* AdLoadFailed::LoadFailedInfo() const { return DataAs<plexaads::LoadFailedInfo>(); }

std::string AdDisplayFailed::ToString() const {
  return RelayEvent::ToString() + "\n" + (_error ? _error->ToString() : std::string());
}

std::string UserRewarded::ToString() const {
  return RelayEvent::ToString() + "\n" + (_reward ? _reward->ToString() : std::string());
}

}  // namespace mavo::varozu::ads::plexaads
