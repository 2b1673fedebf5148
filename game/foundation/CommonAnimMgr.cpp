/*
 * Reads the animation presets from a JSON asset into one shared object and plays them as chains of
 * steps. Each play method takes the first preset of the requested type and passes its steps to
 * PlayAnim, which copies them and starts RunStep. RunStep handles one step and calls itself for
 * the next: directly after an instant step, from the tween's completion after a timed one. The
 * caller's callback travels along the chain and runs after the last step. A mutex guards the
 * shared pointer, but not the use of the object behind it.
 */
#include "game/foundation/CommonAnimMgr.h"

#include <mutex>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Singleton.h"
#include "engine/storage/Json.h"
#include "engine/tween/AnimationCurveJson.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/log/Log.h"

namespace game {

SPOTDIFF_JSON_FIELDS(TweenStepData, type, parameter, duration, useScaleOriginal, curve)
SPOTDIFF_JSON_FIELDS(BtnAnimData, type, data)
SPOTDIFF_JSON_FIELDS(ViewAnimData, type, data)
SPOTDIFF_JSON_FIELDS(GridAnimData, type, data, interval)
SPOTDIFF_JSON_FIELDS(BubbleAnimData, data)
SPOTDIFF_JSON_FIELDS(CommonAnimMgr, BtnClickAnim, ViewAnim, GridShowAnim, BubbleShowAnim)

namespace {

using mavo::sdk::framework::Log;

struct Shared {
  std::mutex lock;
  std::shared_ptr<CommonAnimMgr> instance;
};

// The first call registers a reset hook that drops the instance, so the next Instance() loads the
// asset again. The hook takes the lock itself and must not run while this thread already holds it.
Shared& SharedState() {
  static Shared shared;
  static bool registered = false;
  if (!registered) {
    registered = true;
    engine::ResetRegistry::Register([] {
      std::lock_guard guard(shared.lock);
      shared.instance.reset();
    });
  }
  return shared;
}

// Does not return null: a missing or unreadable asset gives an object whose arrays are all
// nullopt. That object is kept like a loaded one, so the load is not tried again until the
// instance is reset or replaced.
std::shared_ptr<CommonAnimMgr> LoadAsset() {
  auto text = engine::AssetCatalogue::Default().LoadAsset<engine::TextAsset>(CommonAnimMgr::kAssetKey);
  if (!text) {
    Log::E("CommonAnimMgr Asset is null", CommonAnimMgr::LOG_TAG);
    return std::make_shared<CommonAnimMgr>();
  }
  std::string error;
  auto parsed = CommonAnimMgr::Parse(text->Text(), &error);
  if (!parsed) {
    Log::E("CommonAnimMgr Asset is null: " + error, CommonAnimMgr::LOG_TAG);
    return std::make_shared<CommonAnimMgr>();
  }
  return std::make_shared<CommonAnimMgr>(std::move(*parsed));
}

}  // namespace

engine::Vector3 TweenStepData::Vector() const {
  switch (parameter.size()) {
    case 1:
      return {parameter[0], parameter[0], parameter[0]};
    case 2:
      return {parameter[0], parameter[1], parameter[1]};
    case 3:
      return {parameter[0], parameter[1], parameter[2]};
    default:
      return {0, 0, 0};
  }
}

// The asset is loaded with the lock held, so loading must not call back into Instance() or
// SetInstance(): std::mutex is not recursive. The reference is good only while the shared instance
// stays in place, so fetch it for each use rather than storing it.
CommonAnimMgr& CommonAnimMgr::Instance() {
  Shared& shared = SharedState();
  std::lock_guard guard(shared.lock);
  if (!shared.instance) shared.instance = LoadAsset();
  return *shared.instance;
}

void CommonAnimMgr::SetInstance(std::shared_ptr<CommonAnimMgr> instance) {
  Shared& shared = SharedState();
  std::lock_guard guard(shared.lock);
  shared.instance = std::move(instance);
}

std::optional<CommonAnimMgr> CommonAnimMgr::Parse(std::string_view text, std::string* error) {
  return engine::FromJson<CommonAnimMgr>(text, error);
}

// A null element or an absent array runs the callback at once. When the array exists but holds no
// preset of this type, nothing plays and the callback does not run, unlike in PlayViewAnim.
void CommonAnimMgr::PlayBtnClickAnim(engine::RectTransform* element, BtnAnimEnumType type, RestScale restScale,
                                     float delay, Callback callback) const {
  if (!element) {
    Log::E("btn transform is null", LOG_TAG);
    if (callback) callback();
    return;
  }
  if (!BtnClickAnim) {
    Log::E("btn click animator is null", LOG_TAG);
    if (callback) callback();
    return;
  }
  for (const auto& preset : *BtnClickAnim) {
    if (preset.type != type) continue;
    PlayAnim(0, element, preset.data, restScale, delay, std::move(callback));
    return;
  }
}

void CommonAnimMgr::PlayViewAnim(engine::RectTransform* element, EViewShow type, RestScale restScale, float delay,
                                 Callback callback) const {
  if (!element) {
    Log::E("view transform is null", LOG_TAG);
    if (callback) callback();
    return;
  }
  if (!ViewAnim) {
    Log::E("view animator is null", LOG_TAG);
    if (callback) callback();
    return;
  }
  for (const auto& preset : *ViewAnim) {
    if (preset.type != type) continue;
    PlayAnim(0, element, preset.data, restScale, delay, std::move(callback));
    return;
  }
  // Screens wait for this callback to finish opening, so it runs without a preset.
  if (callback) callback();
}

void CommonAnimMgr::PlayBubbleAnim(engine::RectTransform* element, RestScale restScale, float delay,
                                   Callback callback) const {
  if (!element) {
    Log::E("view transform is null", LOG_TAG);
    if (callback) callback();
    return;
  }
  if (!BubbleShowAnim) {
    Log::E("view animator is null", LOG_TAG);
    if (callback) callback();
    return;
  }
  // An array that is present but empty ends here without the callback, while an absent one has run
  // it above.
  if (BubbleShowAnim->empty()) return;
  PlayAnim(0, element, BubbleShowAnim->front().data, restScale, delay, std::move(callback));
}

// Plays one item only. The stagger between items is up to the caller, who can take it from
// GetGridAnimInterval and pass it in as `delay`. A type with no preset ends without the callback.
void CommonAnimMgr::PlayGridShowAnim(engine::RectTransform* element, GridAnimEnumType type, RestScale restScale,
                                     float delay, Callback callback) const {
  if (!element) {
    Log::E("grid transform is null", LOG_TAG);
    if (callback) callback();
    return;
  }
  if (!GridShowAnim) {
    Log::E("grid animator is null", LOG_TAG);
    if (callback) callback();
    return;
  }
  for (const auto& preset : *GridShowAnim) {
    if (preset.type != type) continue;
    PlayAnim(0, element, preset.data, restScale, delay, std::move(callback));
    return;
  }
}

float CommonAnimMgr::GetGridAnimInterval(GridAnimEnumType type) const {
  if (!GridShowAnim) {
    Log::E("grid animator is null", LOG_TAG);
    return 0;
  }
  for (const auto& preset : *GridShowAnim)
    if (preset.type == type) return preset.interval;
  return 0;
}

void CommonAnimMgr::PlayAnim(int index, engine::RectTransform* element, const std::vector<TweenStepData>& steps,
                             RestScale restScale, float delay, Callback callback) {
  // A preset with no steps counts as finished, so its callback runs before this returns.
  if (index < 0 || static_cast<std::size_t>(index) >= steps.size()) {
    if (callback) callback();
    return;
  }
  // Tweens complete frames later; the run keeps its own copy of the steps.
  auto shared = std::make_shared<const std::vector<TweenStepData>>(steps);
  RunStep(static_cast<std::size_t>(index), element, shared, restScale, delay, callback);
}

void CommonAnimMgr::RunStep(std::size_t index, engine::RectTransform* element, const Steps& steps,
                            RestScale restScale, float delay, const Callback& callback) {
  if (index >= steps->size()) {
    if (callback) callback();
    return;
  }
  // An element that is gone ends the run without its callback.
  if (!element || element->IsDestroyed()) return;
  const TweenStepData& step = (*steps)[index];
  engine::Vector3 vector = step.Vector();
  // The rest scale is taken only before the first step, while the run has not yet changed the
  // element, and is then handed to every later step. Taking it later would let the factors build
  // on each other. A scale given by the caller wins. If the first step is not relative and none
  // was given, later relative steps use their plain values.
  if (!restScale && index == 0 && step.useScaleOriginal) restScale = element->localScale;

  engine::Ref<engine::RectTransform> target(element);
  // Holds the shared steps alive until the tween completes and checks that the element still
  // exists. It passes a delay of 0, because the timed step before it has already used the delay.
  auto next = [target, steps, restScale, callback, index] {
    if (engine::RectTransform* live = target.Get()) RunStep(index + 1, live, steps, restScale, 0, callback);
  };
  switch (step.type) {
    case TweenStepType::ScaleTo: {
      engine::Vector3 end = vector;
      // Only the first value counts, as a factor on the rest scale. From a rest scale of 1.2, a
      // step of 0.9 ends at 1.08 and a following step of 1 returns to 1.2.
      if (restScale && step.useScaleOriginal) end = *restScale * step.Vector().x;
      engine::Tweens::Scale(element, end, step.duration).SetDelay(delay).SetEase(step.curve).OnComplete(next);
      return;
    }
    case TweenStepType::MoveTo:
      engine::Tweens::AnchorPos(element, {vector.x, vector.y}, step.duration)
          .SetDelay(delay)
          .SetEase(step.curve)
          .OnComplete(next);
      return;
    case TweenStepType::SetPos:
      // The step's x value is ignored: the element goes to 95% of the screen width, 1026 on a
      // width of 1080. Only y comes from the parameters. The delay is passed on, since an instant
      // step does not use it up.
      element->anchoredPosition = {engine::Canvas::ScreenSize().x * 0.95f, vector.y};
      RunStep(index + 1, element, steps, restScale, delay, callback);
      return;
    case TweenStepType::SetScale:
      // Written as it stands, without the rest scale, even when the step is marked relative.
      element->localScale = vector;
      RunStep(index + 1, element, steps, restScale, delay, callback);
      return;
  }
  // Any other step type ends the run without its callback.
}

}  // namespace game
