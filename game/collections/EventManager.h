#pragma once
// The postcard event schedule: from the main level "events_open" on, the remote list
// "postcard_event" (or, in event-test mode, "postcard_event_test") becomes one EventResource per
// entry, once per process and again after the first successful remote fetch when the first read
// came before it. The last list taken from remote configuration is kept in the preference
// "EventManager_postcard_event" for launches that start offline. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/collections/PostcardEvent.h"

namespace game {

class EventResource;

class EventManager {
 public:
  static constexpr const char* postcardEvent = "postcard_event";
  static constexpr const char* postcardEvent_Test = "postcard_event_test";
  static constexpr const char* kEventRemoteInfoKey = "EventManager_postcard_event";

  // Below "events_open" nothing happens, and a later call can still start the events.
  static void Init();
  static void GetEventInfo();
  static void OnRemoteFetchComplete(bool success);
  // One ordinary resource per entry, each asked to get its bundle; the home screen is refreshed.
  static void CreatTask(const std::vector<PostcardEvent>& postcardEvents);
  // A test resource that runs whatever its times.
  static void CreatTask(const PostcardEvent& postcardEvent);

  static std::string EventRemoteInfo();
  static void SetEventRemoteInfo(std::string_view text);

  static bool IsInitialized();
  // The resources of the last schedule read, in list order.
  static const std::vector<std::shared_ptr<EventResource>>& Resources();
  static void Reset();
};

}  // namespace game
