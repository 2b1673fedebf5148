#pragma once
// The loaded bundle of the running postcard event, handing out its assets by name (each loaded
// once, later requests answered from memory), and the event history: copies of bundle assets in
// "<persistent>/HistoryEventRes/<event>/" that outlive the bundle ("il_data" as text, the
// postcards "1" to "3" as PNG), never overwritten. The first copy of each file also prunes the
// bundle folder to the running event's bundles. Main thread only.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetObject.h"
#include "engine/media/Texture.h"
#include "game/collections/PostcardEvent.h"

namespace engine {
class AssetBundle;
}

namespace game {

class EventAssetBundleMgr {
 public:
  class EventAssetBundleAsset : public std::enable_shared_from_this<EventAssetBundleAsset> {
   public:
    struct Task {
      std::string name;
      std::function<void(const engine::AssetObject&)> action;
    };

    std::string eventName;
    std::shared_ptr<engine::AssetBundle> assetBundle;
    std::map<std::string, engine::AssetObject> dictionary;  // empty objects count as not loaded
    std::deque<Task> actions;                               // pending, in arrival order
    bool init = false;
    bool isOut = false;

    void AddAction(std::string name, std::function<void(const engine::AssetObject&)> action);
    // Answers the pending requests from the dictionary in order, and starts the load of the first
    // one that is not in it; each completed load answers its request and serves the queue again.
    void GetAsset();
  };

  // Makes the bundle the running one (an earlier holder is dropped, its bundle left loaded), then
  // asks it for the asset as GetRunEventsAsset does.
  template <class T>
  static void SetRunEventsAsset(std::string eventName, std::shared_ptr<engine::AssetBundle> bundle,
                                std::string assetName, std::function<void(std::shared_ptr<T>)> callback) {
    SetRunBundle(std::move(eventName), std::move(bundle));
    GetRunEventsAsset<T>(std::move(assetName), std::move(callback));
  }
  // The asset of the running bundle as T (null when the bundle has none, or holds it as another
  // type); nothing at all, not even a call, while no bundle is running. A texture may be asked of
  // a sprite asset.
  template <class T>
  static void GetRunEventsAsset(std::string assetName, std::function<void(std::shared_ptr<T>)> callback) {
    EventAssetBundleAsset* holder = RunEventAssetBundleAsset();
    if (!holder) return;
    holder->AddAction(std::move(assetName), [callback = std::move(callback)](const engine::AssetObject& asset) {
      if (callback) callback(Cast<T>(asset));
    });
  }

  static EventAssetBundleAsset* RunEventAssetBundleAsset();
  static const std::shared_ptr<engine::AssetBundle>& RunAssetBundle();

  // "<persistent>/HistoryEventRes/<event>/"; none for an event name that is not a safe content name.
  static std::optional<std::filesystem::path> HistoryFolder(std::string_view eventName);
  // "<persistent>/postcard_resource/Android/"
  static std::filesystem::path BundleFolder();

  static bool HasCopyPostcardEventRes(const PostcardEvent& postcardEvent, std::string_view fileName);
  // When the history has no such file: writes a PNG copy of the texture in the background, then prunes.
  static void CopySpriteFileToHistoryEventRes(const PostcardEvent& postcardEvent, const engine::Texture& texture,
                                              std::string_view fileName);
  // When the history has no such file: writes the text at once, then prunes.
  static void CopySpriteFileToHistoryEventRes(const PostcardEvent& postcardEvent, std::string_view text,
                                              std::string_view fileName);
  // Deletes every file of the bundle folder (sub-folders included) whose event name, the part of
  // its file name before "_generation_", is not this event's.
  static void DelHistoryEventRes(const PostcardEvent& postcardEvent);

  // Drops the running holder (tests).
  static void Reset();

 private:
  static void SetRunBundle(std::string eventName, std::shared_ptr<engine::AssetBundle> bundle);
  static void ReportWrongType(const engine::AssetObject& asset, std::string_view wanted);

  template <class T>
  static std::shared_ptr<T> Cast(const engine::AssetObject& asset) {
    if (!asset) return nullptr;
    if (auto typed = asset.As<T>()) return typed;
    if constexpr (std::is_same_v<T, engine::Texture>) {
      if (auto sprite = asset.As<engine::Sprite>()) return sprite->GetTexture();
    }
    ReportWrongType(asset, engine::AssetObject::TypeNameOf(typeid(T)));
    return nullptr;
  }
};

}  // namespace game
