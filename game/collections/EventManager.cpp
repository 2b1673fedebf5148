/*
 * Turns the remote list of postcard events into the set of live event resources. Init starts this
 * once the player's level is high enough, using whatever text is at hand, and a later successful
 * remote fetch runs it again. GetEventInfo chooses the text, from the test key, the remote key or
 * the copy stored earlier, and CreatTask replaces the resource list and starts each resource's
 * update.
 */
#include "game/collections/EventManager.h"

#include "engine/core/ResetRegistry.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/collections/EventResource.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/SerializeTools.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/RevaRUVService.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

namespace game {

namespace {

using mavo::sdk::framework::LegacySDKProxy;

struct State {
  bool init = false;
  // Set only while subscribed, so it also tells whether there is a callback to remove.
  std::optional<LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete_t::Handle> fetchHandle;
  std::vector<std::shared_ptr<EventResource>> resources;
};

State& S() {
  static State state;
  static const bool registered = engine::ResetRegistry::Register([] { EventManager::Reset(); });
  (void)registered;
  return state;
}

std::vector<PostcardEvent> ParseList(const std::string& text) {
  return SerializeTools::StringToObj<std::vector<PostcardEvent>>(text);
}

}  // namespace

void EventManager::Init() {
  // Checked before the init flag is set, so a call made below the level does not use up the single
  // start and a later call can still succeed.
  if (UserInfoManager::Instance().Level() < RemoteConfigManager::Instance().eventsOpen()) return;
  State& s = S();
  if (s.init) return;
  s.init = true;
  // The fetch may still be running. The listener then builds the list a second time, while
  // GetEventInfo below works with what is there now.
  if (!RevaRUVService::Instance().IsRemoteFetchComplete() && !s.fetchHandle) {
    s.fetchHandle = LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add(
        [](bool success) { EventManager::OnRemoteFetchComplete(success); });
  }
  if (GameAssetManager* loader = GameAssetManager::Instance()) loader->CacheEventJxLibraryConfig();
  GetEventInfo();
}

void EventManager::OnRemoteFetchComplete(bool success) {
  // A failed fetch keeps the subscription, so a later success is still handled; the first success
  // ends it.
  if (!success) return;
  State& s = S();
  if (s.fetchHandle) {
    LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Remove(*s.fetchHandle);
    s.fetchHandle.reset();
  }
  GetEventInfo();
}

void EventManager::GetEventInfo() {
  UserInfoManager& users = UserInfoManager::Instance();
  if (users.Data().EventTest()) {
    const std::string text = RemoteConfigManager::Instance().GetRemoteStringValue(postcardEvent_Test);
    if (text.empty()) return;
    try {
      const std::vector<PostcardEvent> list = ParseList(text);
      const int index = users.LocalUserData().EventTestIndex();
      // With three entries, index 2 builds only the last one, while -1 or 3 is out of range and
      // builds the whole list.
      if (index >= 0 && index < static_cast<int>(list.size())) {
        CreatTask(list[static_cast<std::size_t>(index)]);
      } else {
        CreatTask(list);
      }
    } catch (const std::exception& e) {
      FirebaseExtension::LogException(e);
    }
    // Leaves before the store step, so the test text never replaces the saved list of the real
    // events.
    return;
  }
  std::string text = RemoteConfigManager::Instance().GetRemoteStringValue(postcardEvent);
  // With nothing from remote, the text saved earlier is used. If that is empty too, the current
  // resources stay as they are.
  if (text.empty()) text = EventRemoteInfo();
  if (text.empty()) return;
  SetEventRemoteInfo(text);
  try {
    CreatTask(ParseList(text));
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
  }
}

void EventManager::CreatTask(const std::vector<PostcardEvent>& postcardEvents) {
  // Collected in a local list, so an exception on the way leaves the previous resources in place.
  std::vector<std::shared_ptr<EventResource>> resources;
  for (const PostcardEvent& entry : postcardEvents) {
    SPOTDIFF_LOG("创建：" + entry.assetConfig.name);
    std::shared_ptr<EventResource> resource = EventResource::Create(entry);
    resources.push_back(resource);
    resource->TryUpdateRes();
  }
  S().resources = std::move(resources);
  if (ViewMgr::InstanceExists()) {
    // The home screen may not exist yet, and is refreshed only after the new list is in place.
    if (MainView* home = ViewMgr::Instance()->GetView<MainView>()) home->RefreshEvent();
  }
}

void EventManager::CreatTask(const PostcardEvent& postcardEvent) {
  std::shared_ptr<EventResource> resource = EventResource::Create(postcardEvent, true);
  // The list shrinks to this single resource, and is set before the update starts.
  S().resources = {resource};
  resource->TryUpdateRes();
}

std::string EventManager::EventRemoteInfo() { return engine::Preferences::Instance().GetString(kEventRemoteInfoKey, ""); }

void EventManager::SetEventRemoteInfo(std::string_view text) {
  engine::Preferences::Instance().SetString(kEventRemoteInfoKey, text);
}

bool EventManager::IsInitialized() { return S().init; }

const std::vector<std::shared_ptr<EventResource>>& EventManager::Resources() { return S().resources; }

void EventManager::Reset() {
  State& s = S();
  // Unsubscribe before the state is replaced: the handle would be lost with it, and the next Init
  // could add a second listener beside the old one.
  if (s.fetchHandle) LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Remove(*s.fetchHandle);
  s = State{};
}

}  // namespace game
