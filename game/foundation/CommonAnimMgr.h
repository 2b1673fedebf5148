#pragma once
// The UI animation presets: short step lists (scale, move, set position, set scale) played
// on a UI element, keyed by button press kind, screen opening kind and grid item kind, plus
// one bubble preset. The presets are the packaged data asset "CommonAnimMgr", loaded on first
// use and kept; without it every play request takes its "no preset array" road.
//
// The step runner never kills earlier tweens of the element: callers that replay a preset
// on the same element kill that element's tweens first. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "game/foundation/EViewShow.h"

namespace engine {
class RectTransform;
}

namespace game {

enum class BtnAnimEnumType : std::int32_t {
  BigDown = 0,
  BigUp = 1,
  ShortDown = 2,
  ShortUp = 3,
  CircleDown = 4,
  CircleUp = 5,
  LangDown = 6,
  LangUp = 7,
};

enum class GridAnimEnumType : std::int32_t { Scale = 0, Move = 1 };

enum class TweenStepType : std::int32_t { ScaleTo = 0, MoveTo = 1, SetPos = 2, SetScale = 3 };

struct TweenStepData {
  TweenStepType type = TweenStepType::ScaleTo;
  std::vector<float> parameter;   // 0 to 3 values, read as a vector by Vector()
  float duration = 0;             // seconds
  bool useScaleOriginal = false;  // relative to the element's rest scale
  engine::AnimationCurve curve;   // the step's ease; no keys: the tween library's default

  // Three values (p0, p1, p2); two (p0, p1, p1); one (p0, p0, p0); none or four and more: zero.
  engine::Vector3 Vector() const;
};

struct BtnAnimData {
  BtnAnimEnumType type = BtnAnimEnumType::BigDown;
  std::vector<TweenStepData> data;
};

struct ViewAnimData {
  EViewShow type = EViewShow::None;
  std::vector<TweenStepData> data;
};

struct GridAnimData {
  GridAnimEnumType type = GridAnimEnumType::Scale;
  std::vector<TweenStepData> data;
  float interval = 0;  // seconds between successive grid items
};

struct BubbleAnimData {
  std::vector<TweenStepData> data;
};

class CommonAnimMgr {
 public:
  static constexpr const char* LOG_TAG = "AnimatorMgr";
  static constexpr const char* kAssetKey = "CommonAnimMgr";

  using Callback = std::function<void()>;
  using RestScale = std::optional<engine::Vector3>;

  // Absent arrays stay nullopt (the asset could not be loaded, or it leaves them out).
  std::optional<std::vector<BtnAnimData>> BtnClickAnim;
  std::optional<std::vector<ViewAnimData>> ViewAnim;
  std::optional<std::vector<GridAnimData>> GridShowAnim;
  std::optional<std::vector<BubbleAnimData>> BubbleShowAnim;  // only the first is played

  // The shared preset asset, loaded from the default catalogue on first use.
  static CommonAnimMgr& Instance();
  // Replaces the shared instance (null: loaded again on next use).
  static void SetInstance(std::shared_ptr<CommonAnimMgr> instance);
  // The presets of a JSON document; nullopt with the reason when it does not read.
  static std::optional<CommonAnimMgr> Parse(std::string_view text, std::string* error = nullptr);

  void PlayBtnClickAnim(engine::RectTransform* element, BtnAnimEnumType type, RestScale restScale = std::nullopt,
                        float delay = 0, Callback callback = {}) const;
  void PlayViewAnim(engine::RectTransform* element, EViewShow type, RestScale restScale = std::nullopt,
                    float delay = 0, Callback callback = {}) const;
  void PlayBubbleAnim(engine::RectTransform* element, RestScale restScale = std::nullopt, float delay = 0,
                      Callback callback = {}) const;
  void PlayGridShowAnim(engine::RectTransform* element, GridAnimEnumType type, RestScale restScale = std::nullopt,
                        float delay = 0, Callback callback = {}) const;
  float GetGridAnimInterval(GridAnimEnumType type) const;

  // Plays steps[index..] on the element, the delay on the first timed step, then the callback.
  static void PlayAnim(int index, engine::RectTransform* element, const std::vector<TweenStepData>& steps,
                       RestScale restScale, float delay, Callback callback);

 private:
  using Steps = std::shared_ptr<const std::vector<TweenStepData>>;
  static void RunStep(std::size_t index, engine::RectTransform* element, const Steps& steps, RestScale restScale,
                      float delay, const Callback& callback);
};

}  // namespace game
