#pragma once
// The picture-download screen: closed by its opener when the download ends, or by itself after
// 15 s with a network tip. It shows the share of the download done so far, read every frame
// from the source its opener gives. The back key does nothing on it.
#include <functional>
#include <string>

#include "engine/core/TimerOwner.h"
#include "game/catalogue/LevelType.h"
#include "game/foundation/ViewBase.h"

namespace game {

struct LoadingViewArgs {
  LevelType levelType = LevelType::Main;  // the kind of level being loaded
};

class LoadingView : public engine::Behaviour<LoadingView, ViewWithArgs<LoadingViewArgs>> {
 public:
  void Back() override {}

  // Describes the level being loaded, for display and analytics.
  void SetData(const std::string& levelType, const std::string& pictureId, const std::string& levelName);
  const std::string& LevelName() const { return levelName; }
  const std::string& PictureId() const { return pictureId; }
  LevelType LoadingLevelType() const { return _levelType; }
  // The download's share done, 0..1; shown until the screen closes.
  void SetProgressSource(std::function<float()> source);
  float ShownProgress() const { return _shownProgress; }

  static constexpr double kTimeOutSeconds = 15;

 protected:
  void OnInitView() override;
  void OnShow(const LoadingViewArgs& args) override;
  void OnClose() override;
  void Update() override;

 private:
  void StopWait();
  void ShowProgress(float share);

  engine::TimerOwner _timers;
  engine::TimerHandle _timeOutWait{};
  std::string levelType, pictureId, levelName;
  LevelType _levelType = LevelType::Main;
  std::function<float()> _progressSource;
  float _shownProgress = -1;
};

}  // namespace game
