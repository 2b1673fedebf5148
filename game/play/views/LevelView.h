#pragma once
// The play screen. So far its title, the level's two pictures and the way back to the home screen.
#include <cstdint>
#include <memory>
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class LevelAsset;

// The pictures decode on the worker pool; until they arrive each slot shows a "Loading" label.
class LevelView : public engine::Behaviour<LevelView, ViewBase> {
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
  // datas[0]: the level's picture asset (std::shared_ptr<LevelAsset>) or the main level (int).
  void OnShow(const ViewDatas& datas) override;
  void OnClose() override {}

 private:
  void ShowPictures(const std::shared_ptr<LevelAsset>& asset);
  void PlacePictures(const std::shared_ptr<LevelAsset>& asset);

  uint64_t _pictureLoad = 0;  // the latest load; an older one arriving late is dropped
};

}  // namespace game
