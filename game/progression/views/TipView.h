#pragma once
// The transient tip: one line of text that rises and closes itself after 1.5 s; a new tip
// restarts it. Never on the back stack; the back key leaves it alone.
#include <string>
#include <utility>

#include "engine/tween/Tween.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

struct TipViewArgs {
  explicit TipViewArgs(std::string content) : content(std::move(content)) {}
  std::string content;
};

class TipView : public engine::Behaviour<TipView, ViewWithArgs<TipViewArgs>> {
 public:
  void Back() override {}

  void Update() override;
  void HideTips();
  // Starts the showing again with a new text.
  void Restart(const std::string& content);
  float Counter() const { return _counter; }

  static constexpr float kCounterTime = 1.5f;
  static constexpr float kRiseY = 200;
  static constexpr float kRiseTime = 0.5f;

 protected:
  void OnInitView() override;
  void OnShow(const TipViewArgs& args) override;
  void OnClose() override;

 private:
  engine::Ref<engine::RectTransform> _rectPanel;
  engine::Ref<engine::Text> _txtContent;
  engine::Tween _rise;
  float _counter = 0;
  float _counterTime = kCounterTime;
};

// Opens the tip with `content`, from anywhere.
class TipUtil {
 public:
  static void ShowTip(const std::string& content);
};

}  // namespace game
