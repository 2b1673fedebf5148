#pragma once
// The road from "play the player's main level" to its loaded picture: the picture library
// names the picture (or the stage's pictures), a missing bundle is downloaded behind the
// loading screen, and the requester is called back with what loaded. A request whose download
// fails is never called back: the loading screen times out with its network tip. After each
// request the next level's pictures are prepared. Main thread only.
#include <functional>
#include <initializer_list>
#include <memory>

#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/LevelType.h"

namespace engine {
class Component;
class Text;
}  // namespace engine

namespace game {

class ViewBase;
class EventLevelLoadSuccess;
class EventHardLevelPictureDownloaded;

class MainLevelManager : public engine::Singleton<MainLevelManager> {
 public:
  using LoadedAction = std::function<void(std::shared_ptr<LevelAsset>)>;
  using HardLoadedAction = std::function<void(std::shared_ptr<HardLevelPictureAssets>)>;

  ~MainLevelManager() override;

  void InitConfig();
  bool IsConfigInitialized() const { return _initialized; }
  // The highest playable main level: the remote "max_level", never below 99999.
  static int MaxLevel();
  // The player's level lies beyond the highest playable one.
  static bool IsUserOutOfLevel();
  // What the play buttons say: "Level n" for the player's level, "coming soon" past the last one.
  static std::string PlayButtonCaption();
  // Shows the one play button the player's level takes (a stage's own for a hard or super-hard
  // level), each saying `PlayButtonCaption`.
  static void ShowPlayButtons(engine::Component* main, engine::Component* hard, engine::Component* superHard,
                              std::initializer_list<engine::Text*> captions);

  // Plays the player's current main level as a normal level; `callback` may run before this
  // returns (the bundle is on the device), later (after its download) or never.
  void LoadLevel(LoadedAction callback);
  // The same for a hard or super-hard stage of `levelType`.
  void LoadHardLevel(LevelType levelType, HardLoadedAction callback);
  // Loads the next level's pictures when present, else starts their downloads.
  void CacheLoadNextLevel();

 private:
  void LoadMainLevelAsset(int level);
  // True when the asset loaded and the pending action ran.
  bool LoadAssetData(const std::shared_ptr<LevelAsset>& asset);
  void LoadMainHardLevelAsset(int level, LevelType levelType);
  bool LoadHardAssetData(const std::shared_ptr<HardLevelPictureAssets>& stage, LevelType levelType);
  void OpenLoadingView(LevelType levelType, std::string pictureId, int level, std::function<float()> progress,
                       std::function<void()> onClosed);
  void CloseLoadingView();
  void OnLevelLoadSuccessEvent(const EventLevelLoadSuccess& e);
  void OnHardLevelLoadSuccessEvent(const EventHardLevelPictureDownloaded& e);
  void AddLoadLevelEvent();
  void RemoveLoadLevelEvent();
  void AddHardLoadEvent();
  void RemoveHardLoadEvent();

  bool _initialized = false;
  engine::Ref<ViewBase> _loadingView;  // the download screen while it is open
  LoadedAction _successCallBack;
  HardLoadedAction _hardSuccessCallBack;
};

}  // namespace game
