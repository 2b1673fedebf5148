#pragma once
// The picture-download screen: closed by its opener when the download ends, or by itself after
// 15 s with a network tip. The back key does nothing on it.
#include <string>

#include "engine/core/Timers.h"
#include "game/foundation/ViewBase.h"

namespace game {

class LoadingView : public engine::Behaviour<LoadingView, ViewBase> {
 public:
  std::string ViewName() const override { return "LoadingView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return false; }
  void Back() override {}

  // Describes the level being loaded; shown nowhere.
  void SetData(const std::string& levelType, const std::string& pictureId, const std::string& levelName);
  const std::string& LevelName() const { return levelName; }

  static constexpr double kTimeOutSeconds = 15;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void StopWait();

  engine::TimerHandle _timeOutWait{};
  std::string levelType, pictureId, levelName;
};

}  // namespace game
