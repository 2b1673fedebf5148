#pragma once
// The special levels' catalogue: the list in use (the record file of the last list received,
// else the packaged list while a newer one is fetched), its replacement by a newer list from
// the content server, the load of a special level's picture for play (downloaded behind the
// loading screen when missing) and the pre-download of the pictures likely opened next.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"
#include "game/catalogue/SpecialLevelAsset.h"
#include "game/catalogue/SpecialLevelConfig.h"

namespace game {

class ViewBase;
class EventABAssetDownloadComplete;

class SpecialLevelManager : public engine::Singleton<SpecialLevelManager> {
 public:
  using LoadedAction = std::function<void(std::shared_ptr<LevelAsset>)>;
  static constexpr const char* kRecordName = "SpecialLevelConfig";
  static constexpr const char* kPackagedKey = "LevelConfigs/SpecialLevelConfig";
  static constexpr const char* kTag = "SpecialLevelManager";

  ~SpecialLevelManager() override;

  // Start-up: drops the obsolete preferences, loads the list, then reads the progress.
  void InitConfig();
  bool IsConfigInitialized() const { return _initialized; }

  // Loads the list on first use and returns the list in use (none when nothing loaded).
  const game::SpecialLevelConfig* SpecialLevelConfig();
  // Makes `config` the list in use and saves its record file.
  void SetSpecialLevelConfig(game::SpecialLevelConfig config);
  // The list in use without loading anything.
  const game::SpecialLevelConfig* CurrentConfig() const { return _specialLevelConfig ? &*_specialLevelConfig : nullptr; }
  void InitLoadConfig();

  // Downloads a list file; a list that arrives becomes the list in use and refreshes the progress.
  void FetchConfigFromStorage(const std::string& url, std::function<void()> successAction,
                              std::function<void()> failAction);
  // "PrefSpecialLevel": the address of the list applied last.
  static std::string PrefSpecialLevel();
  static void SetPrefSpecialLevel(const std::string& address);

  std::string GetLevelID(int level);
  std::optional<std::string> GetStorageLinkUrl(int level);
  std::optional<std::string> GetStorageLinkUrl(const std::string& pictureId);
  std::optional<std::string> GetThumbnailLinkUrl(int level, bool isHigh);

  // A new asset on every call; none without an id.
  std::shared_ptr<SpecialLevelAsset> GetOrCreatSpecialLevelAsset(const std::string& pictureId, int levelIndex);
  // Loads special level `levelIndex` (picture `picConfig`) for play; `successCallBack` runs
  // once it is loaded, at once or after its download, or never when the download fails.
  void LoadLevel(const SpecialPicConfig* picConfig, int levelIndex, LoadedAction successCallBack);
  void CacheSpecialFirstPlayPicture();
  void CacheSpecialNextPicture(int levelIndex);
  void CacheSpecialPicture(const SpecialPicConfig* picConfig, int levelIndex, bool addToFirst);

  bool IsUnlockView2Level = false;
  int CurLevelIndex() const { return _curLevelIndex; }
  bool IsLoadingViewOpen() const;

 private:
  bool LoadPersitentConfig();
  void OnHotUpdateSuccessCallBack(game::SpecialLevelConfig config);
  void LoadLevelAsset(const SpecialPicConfig* picConfig, int levelIndex);
  void LoadAssetData(const std::shared_ptr<SpecialLevelAsset>& asset);
  void OnAssetDownloadSuccessEvent(const EventABAssetDownloadComplete& e);
  void AddDownloadLevelEvent();
  void RemoveDownloadLevelEvent();

  bool _initialized = false;
  bool _loadTried = false;
  std::optional<game::SpecialLevelConfig> _specialLevelConfig;
  engine::Ref<ViewBase> _loadingView;  // the download screen while it is open
  LoadedAction _successCallBack;
  std::shared_ptr<SpecialLevelAsset> _curLevelAsset;
  int _curLevelIndex = 0;
  bool _listening = false;
};

}  // namespace game
