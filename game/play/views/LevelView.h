#pragma once
// The play screen. So far its title, the level's two pictures and the way back to the home screen.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/foundation/ViewBase.h"

namespace game {

class LevelAsset;

// Levels start through LevelManager::LoadLevel, which opens the play screen with these.
struct LevelViewArgs {
  explicit LevelViewArgs(std::shared_ptr<LevelAsset> asset) : asset(std::move(asset)) {}
  // The loaded picture being played.
  std::shared_ptr<LevelAsset> asset;
};

// The pictures decode on the worker pool; until they arrive each slot shows a "Loading" label.
class LevelView : public engine::Behaviour<LevelView, ViewWithArgs<LevelViewArgs>> {
 public:
  std::string ViewName() const override { return "LevelView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::FixedLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }
  // Leaves the level for the home screen.
  void Back() override;

 protected:
  void OnInitView() override;
  void OnShow(const LevelViewArgs& args) override;
  void OnClose() override {}

 private:
  void ShowPictures(const std::shared_ptr<LevelAsset>& asset);
  void PlacePictures(const std::shared_ptr<LevelAsset>& asset);

  uint64_t _pictureLoad = 0;  // the latest load; an older one arriving late is dropped
};

}  // namespace game
