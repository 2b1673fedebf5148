#pragma once
// The collections' downloadable files: one AtlasItemAsset per collection and one
// AtlasPictureAsset per collection picture (kept for the process), and the opening of a
// picture for play: loaded at once when its bundle is on disk, else downloaded first in the
// queue behind the loading screen, then handed to the consumer.
//
// Ids and generations become file names, so a collection or picture whose id, or a picture
// whose generation, is not a safe content name gets no asset (logged). Pictures are kept by
// collection and picture id, and made again when the level list gives them new addresses.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasItemAsset.h"
#include "game/collections/AtlasPictureAsset.h"

namespace game {

class LoadingView;
class EventABAssetDownloadComplete;

class AtlasAssetMgr : public engine::Singleton<AtlasAssetMgr> {
 public:
  using LoadedAction = std::function<void(std::shared_ptr<AtlasPictureAsset>)>;

  ~AtlasAssetMgr() override;

  // None for no config or an unsafe id; else the collection's asset, made on first use.
  std::shared_ptr<AtlasItemAsset> GetOrCreatAtlasItemAsset(const AtlasItemConfig* atlasItemConfig);
  // None for no picture or an unsafe collection id, picture id or generation; else the kept
  // asset, made again when `atlasPic`'s addresses changed.
  std::shared_ptr<AtlasPictureAsset> GetOrCreateAtlasPictureAsset(const std::string& atlasID, int levelIndex,
                                                                  const AtlasPic* atlasPic);

  // Opens a picture: `successCallback` gets it loaded, at once when its bundle is on disk,
  // else after its download (behind LoadingView). One opening at a time: a new one replaces
  // the consumer. A bundle that does not load is deleted, and the player gets the loading
  // screen's tip at once.
  void LoadAtlasPictureAsset(const std::string& atlasID, int levelIndex, const AtlasPic* atlasPic,
                             LoadedAction successCallback);

  void LoadPictureLevelAsset(const std::shared_ptr<AtlasPictureAsset>& atlasPictureAsset);
  void AddDownloadLevelEvent();
  void RemoveDownloadLevelEvent();
  void OnAssetDownloadSuccessEvent(const EventABAssetDownloadComplete& e);

  const std::shared_ptr<AtlasPictureAsset>& CurLevelAsset() const { return _curLevelAsset; }
  bool IsLoadingViewOpen() const;
  bool IsListening() const { return _listening; }

 private:
  std::map<std::string, std::shared_ptr<AtlasItemAsset>, std::less<>> _allAtlasItemAsset;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<AtlasPictureAsset>> _allCacheAtlasLevelAssetDict;
  LoadedAction _successCallBack;
  std::shared_ptr<AtlasPictureAsset> _curLevelAsset;
  engine::Ref<LoadingView> _loadingView;
  bool _listening = false;
};

}  // namespace game
