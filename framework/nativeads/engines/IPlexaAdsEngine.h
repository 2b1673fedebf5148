#pragma once
// One native ad unit of one format inside the plug-in, as the mediation engine drives it, and the
// fan-out of its relay events. The service makes the engine, awaits `Create` (which fixes the id
// the plug-in gives out) and `Initialize`, then routes the unit's relay events to `ForwardEvent`
// of its callback; after that load, show, hide, status and destroy may come in any order, each a
// call into the plug-in through `PlexaAdsSdk`. `DestroyAd` ends the unit in the plug-in only: the
// object keeps its id and configuration.
//
// Keep the engine alive until the tasks it returned have completed (the service keeps every engine
// it made for the process's life).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/nativeads/records/AdShowRequest.h"
#include "framework/nativeads/records/AdType.h"
#include "framework/nativeads/relay/RelayEvent.h"

namespace mavo::varozu::ads::plexaads {

class IPlexaAdsCallback {
 public:
  virtual ~IPlexaAdsCallback() = default;
  // Raises the event of the relay event's kind on the calling thread (the plug-in's); what a format
  // refuses raises an error, which the service catches and logs.
  virtual void ForwardEvent(const std::shared_ptr<const RelayEvent>& relayEvent) = 0;
};

class IPlexaAdsEngine {
 public:
  virtual ~IPlexaAdsEngine() = default;

  virtual plexaads::AdType AdType() const = 0;
  // The configuration `Create` was given; none before (the rewarded engine starts with "").
  virtual std::optional<std::string> ConfigJson() const = 0;
  virtual int64_t EngineId() const = 0;
  virtual IPlexaAdsCallback& Callback() const = 0;

  // Stores the configuration, then awaits the plug-in's id for it. A failed call fails the task and
  // leaves the configuration set; the id is taken as the plug-in gave it.
  virtual engine::Task<void> Create(std::string configJson) = 0;
  virtual engine::Task<void> Initialize() = 0;
  // The plug-in's answers are passed on as they come.
  virtual engine::Task<bool> LoadAd() = 0;
  // Not-implemented, thrown from the call, for every format but the banner.
  virtual engine::Task<bool> HideAd() = 0;
  virtual engine::Task<bool> DestroyAd() = 0;
  // The request must be the format's own class or null (the plug-in then gets none); another
  // class throws InvalidCastException from the call, before anything reaches the plug-in. The
  // request is read before the call returns.
  virtual engine::Task<bool> ShowAd(const AdShowRequest* showRequest) = 0;
  // "none", "idle", "loading", "loaded", "active", "showing" or "hidden", as the plug-in says.
  virtual engine::Task<std::string> GetStatus() = 0;
};

}  // namespace mavo::varozu::ads::plexaads
