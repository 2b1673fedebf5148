#pragma once
// The picture of one record under review and its thumbnail bundle, both kept in the review
// cache "<persistent>/Acceptance/":
//   bundle     "<id>_<generation>"        (the bundle's storage generation; 20 s a try)
//   thumbnail  "<id>_thum_<generation>"   (a bundle of sprites; 15 s a try)
// Only safe ids and generations become file names (letters, digits, "_", "-", "."); an unsafe
// one leaves the asset without files: nothing downloads and nothing loads. A failed bundle
// download is queued again after a growing pause for as long as the asset lives, so a tile that
// lets its asset go stops the retries. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/TimerOwner.h"
#include "game/catalogue/LevelAsset.h"

namespace engine {
class AssetBundle;
class Sprite;
}  // namespace engine

namespace devtools::review {

class AcceptanceLevelAsset : public game::LevelAsset {
 public:
  static constexpr const char* kFolder = "Acceptance";
  static constexpr int kBundleTimeoutSeconds = 20;
  static constexpr int kThumbnailTimeoutSeconds = 15;
  static constexpr int kAttempts = 2;
  static constexpr int kRetryFirstSeconds = 2;
  static constexpr int kRetryMaxSeconds = 60;

  AcceptanceLevelAsset(std::string id, std::string bundlePath, std::string thumbnailPath);
  ~AcceptanceLevelAsset() override;

  const std::string& ThumbnailLocalPath() const { return thumbnailLocalPath; }
  bool IsAssetThumbnailExit() const;
  bool IsAssetReady() const;
  // The first sprite of the thumbnail bundle, when the thumbnail is present and opens.
  void LoadThumbnail(const std::function<void(std::shared_ptr<engine::Sprite>)>& callBack);
  // Queues the thumbnail first; `action` runs once it has landed.
  void DownThumbnail(std::function<void()> action);
  // Queues the bundle unless present or queued; `abAction` hears the landing.
  void DownBundle();
  // Releases the sprites and both loaded bundles; the files stay.
  void UnloadAB();
  // Failed bundle downloads queued again so far.
  int BundleRetries() const { return _bundleRetries; }

  std::string thumbnailLocalPath;
  std::shared_ptr<engine::AssetBundle> thumbAB;

 private:
  void RetryBundle();

  engine::TimerOwner _retryTimers;
  int _bundleRetries = 0;
};

}  // namespace devtools::review
