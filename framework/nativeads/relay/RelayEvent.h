#pragma once
// One lifecycle event of one native ad engine, relayed from the plug-in: loaded, failed to load,
// displayed, failed to display, hidden, clicked, revenue paid, reward earned. Each carries the ad
// (or, for a failed load, the load failure) whose engine id and ad type route it to its engine.
// An event is made once per plug-in callback and shared read-only by every subscriber; the kinds
// are told apart by their class.
//
//   auto event = std::make_shared<AdLoaded>(PlexaAd::FromMap(map));
//   if (auto* loaded = dynamic_cast<const AdLoaded*>(event.get())) Use(*loaded->PlexaAd());
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/nativeads/records/AdType.h"
#include "framework/nativeads/records/IRelayEventData.h"
#include "framework/nativeads/records/LoadFailedInfo.h"
#include "framework/nativeads/records/PlexaAd.h"
#include "framework/nativeads/records/PlexaError.h"
#include "framework/nativeads/records/PlexaReward.h"

namespace mavo::varozu::ads::plexaads {

class RelayEvent {
 public:
  virtual ~RelayEvent() = default;

  const std::shared_ptr<const IRelayEventData>& Data() const { return _data; }
  void SetData(std::shared_ptr<const IRelayEventData> data) { _data = std::move(data); }

  // Read through the data; an event without data fails (InvalidOperationException).
  int64_t EngineId() const;
  plexaads::AdType AdType() const;

  // The data's text ("" without data).
  virtual std::string ToString() const;

 protected:
  explicit RelayEvent(std::shared_ptr<const IRelayEventData> data) : _data(std::move(data)) {}

  // The data as the record the kind carries: null without data, InvalidCastException for the other record.
  template <class Record>
  const Record* DataAs() const;

 private:
  std::shared_ptr<const IRelayEventData> _data;
};

// The kinds that carry an ad.
class AdEvent : public RelayEvent {
 public:
  const plexaads::PlexaAd* PlexaAd() const;

 protected:
  explicit AdEvent(plexaads::PlexaAd ad) : RelayEvent(std::make_shared<const plexaads::PlexaAd>(std::move(ad))) {}
};

class AdLoaded : public AdEvent {
 public:
  explicit AdLoaded(plexaads::PlexaAd ad) : AdEvent(std::move(ad)) {}
};

class AdDisplayed : public AdEvent {
 public:
  explicit AdDisplayed(plexaads::PlexaAd ad) : AdEvent(std::move(ad)) {}
};

class AdHidden : public AdEvent {
 public:
  explicit AdHidden(plexaads::PlexaAd ad) : AdEvent(std::move(ad)) {}
};

class AdClicked : public AdEvent {
 public:
  explicit AdClicked(plexaads::PlexaAd ad) : AdEvent(std::move(ad)) {}
};

// Carries the reported revenue in `PlexaAd()->Revenue()`.
class AdRevenuePaid : public AdEvent {
 public:
  explicit AdRevenuePaid(plexaads::PlexaAd ad) : AdEvent(std::move(ad)) {}
};

// The text: the ad's, a line feed, then the error's (nothing when there is none).
class AdDisplayFailed : public AdEvent {
 public:
  AdDisplayFailed(plexaads::PlexaAd ad, std::optional<PlexaError> error)
      : AdEvent(std::move(ad)), _error(std::move(error)) {}

  const std::optional<PlexaError>& Error() const { return _error; }
  void SetError(std::optional<PlexaError> value) { _error = std::move(value); }
  std::string ToString() const override;

 private:
  std::optional<PlexaError> _error;
};

// The text: the ad's, a line feed, then the reward's (nothing when there is none).
class UserRewarded : public AdEvent {
 public:
  UserRewarded(plexaads::PlexaAd ad, std::optional<PlexaReward> reward)
      : AdEvent(std::move(ad)), _reward(std::move(reward)) {}

  const std::optional<PlexaReward>& Reward() const { return _reward; }
  void SetReward(std::optional<PlexaReward> value) { _reward = std::move(value); }
  std::string ToString() const override;

 private:
  std::optional<PlexaReward> _reward;
};

// Carries the plug-in's error, when it sent one, in `LoadFailedInfo()->Error()`.
class AdLoadFailed : public RelayEvent {
 public:
  explicit AdLoadFailed(plexaads::LoadFailedInfo info)
      : RelayEvent(std::make_shared<const plexaads::LoadFailedInfo>(std::move(info))) {}

  const plexaads::LoadFailedInfo* LoadFailedInfo() const;
};

}  // namespace mavo::varozu::ads::plexaads
