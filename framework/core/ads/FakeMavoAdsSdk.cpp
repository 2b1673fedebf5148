/*
 * Names the platform "Fake" and answers each engine command with an empty result. Only
 * "TrackEvent" has its argument read: it is turned into an event bundle, whose name and parameter
 * count are logged, or a warning if it has no usable name.
 */
#include "framework/core/ads/FakeMavoAdsSdk.h"

#include "framework/core/ads/AdPlatform.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "FakeMavoAdsSdk";

std::optional<AdsEventBundle> EventOf(const std::any& argument) {
  if (const auto* bundle = std::any_cast<AdsEventBundle>(&argument)) return *bundle;
  const auto* map = std::any_cast<ObjectMap>(&argument);
  if (!map) return std::nullopt;
  AdsEventBundle event;
  // "eventKey" is tried only when "eventName" is absent or null; a name that is not a string
  // rejects the whole event.
  for (const char* key : {"eventName", "eventKey"}) {
    auto found = map->find(key);
    if (found == map->end() || IsNull(found->second)) continue;
    const auto* name = std::get_if<std::string>(&found->second);
    if (!name) return std::nullopt;
    event.EventName = *name;
    break;
  }
  // Both naming keys stay out of the parameters, whichever gave the name.
  for (const auto& [key, value] : *map)
    if (key != "eventName" && key != "eventKey") event.Parameters.emplace(key, value);
  return event;
}

}  // namespace

std::string FakeMavoAdsSdk::AdPlatform() const { return AdPlatform::Define("Fake").Name(); }

engine::Task<std::any> FakeMavoAdsSdk::Invoke(std::string method, std::any argument) {
  if (method == "TrackEvent") {
    const std::optional<AdsEventBundle> event = EventOf(argument);
    if (!event) {
      Log::W("TrackEvent(Fake) invalid args", kTag);
    } else if (event->EventName.empty()) {
      Log::W("TrackEvent(Fake) ignored: empty eventName", kTag);
    } else {
      Log::D("TrackEvent(Fake no-op): " + event->EventName + ", paramCount=" + std::to_string(event->Parameters.size()),
             kTag);
    }
  }
  return engine::FromResult(std::any());
}

}  // namespace mavo::sdk::framework
