/*
 * Moves one item along a path for a fixed time and reports its arrival. FlyTo stores the timing,
 * shifts the path, places the item on its first point and starts the Fly routine, which runs the
 * subclass hooks around a path tween and a timed wait. Tween and wait share _flyingTime, so the
 * callback falls at the end of the movement. The position and scale accessors go through
 * Transform, which gives null without a game object.
 */
#include "game/foundation/vfx/FlyingItemBase.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"

namespace mavo::vfx {

using engine::Vector3;

std::vector<Vector3> FlyingItemBase::ShiftPath(const std::vector<Vector3>& path, Vector3 offset) {
  std::vector<Vector3> shifted = path;
  const int n = static_cast<int>(path.size());
  float weight = 1;
  Vector3 running = offset;
  // The weight multiplies the already reduced offset, so the fade compounds: with five points the
  // factors are 1, 1, 0.65 and 0.195. The last point is outside the loop and keeps its exact
  // place; a path of one point or none comes back unchanged.
  for (int i = 0; i + 1 < n; ++i) {
    weight = std::max(weight, 0.0f);
    if (weight > 0 && i >= n - 3) weight -= 0.35f;
    running = running * weight;
    shifted[i] = path[i] + running;
  }
  return shifted;
}

void FlyingItemBase::FlyTo(std::vector<Vector3> path, Vector3 offset, EaseKind ease, float flyingTime,
                           FlyingItemCallback callback, float startBounceScale, float endScale) {
  _startBounceScale = startBounceScale;
  _endScale = endScale;
  _flyingTime = flyingTime;
  std::vector<Vector3> shifted = ShiftPath(path, offset);
  SetActive(true);
  if (!shifted.empty()) SetPosition(shifted.front());
  StartCoroutine(Fly(std::move(shifted), ease, std::move(callback)));
}

// Path and callback are taken by value because the routine goes on using them after FlyTo has
// returned.
engine::Routine FlyingItemBase::Fly(std::vector<Vector3> path, EaseKind ease, FlyingItemCallback callback) {
  OnMoveStart();
  OnItemMoving(path, ease);
  co_yield engine::WaitForSeconds(_flyingTime);
  // The callback may already dispose and pool the item, so an OnMoveEnd override must cope with an
  // inactive item.
  if (callback) callback(this);
  OnMoveEnd();
}

engine::Tween FlyingItemBase::OnItemMoving(const std::vector<Vector3>& path, EaseKind ease) {
  engine::Tween tween = engine::Tweens::PathPosition(Transform(), path, _flyingTime,
                                                     {engine::PathType::CatmullRom, 10});
  if (ease) tween.SetEase(*ease);
  return tween;
}

void FlyingItemBase::Dispose() {
  if (auto* rect = Transform()) {
    // A tween still running would pull the item away from the parking place set below.
    engine::Tweens::KillTweensOf(rect);
    rect->SetLocalPosition({0, -2500});
  }
  SetActive(false);
}

bool FlyingItemBase::Active() const { return GetGameObject() && GetGameObject()->ActiveSelf(); }

void FlyingItemBase::SetActive(bool active) {
  if (GetGameObject()) GetGameObject()->SetActive(active);
}

// The copy gets the same parent as the original. The result is null without a game object, when
// copying fails or when the copy has no FlyingItemBase.
IFlyingItem* FlyingItemBase::Clone() {
  engine::GameObject* own = GetGameObject();
  if (!own) return nullptr;
  engine::GameObject* copy = engine::Instantiate(own, own->Parent());
  return copy ? copy->GetComponent<FlyingItemBase>() : nullptr;
}

Vector3 FlyingItemBase::LocalPosition() const {
  auto* rect = Transform();
  return rect ? Vector3(rect->LocalPosition()) : Vector3{};
}

void FlyingItemBase::SetLocalPosition(Vector3 position) {
  if (auto* rect = Transform()) rect->SetLocalPosition(position.XY());
}

std::string FlyingItemBase::Name() const { return GetGameObject() ? GetGameObject()->Name() : std::string(); }

void FlyingItemBase::SetName(std::string name) {
  if (GetGameObject()) GetGameObject()->SetName(std::move(name));
}

float FlyingItemBase::Scale() const {
  auto* rect = Transform();
  // SetScale writes the three axes alike, so x stands for the whole scale.
  return rect ? rect->localScale.x : 1;
}

void FlyingItemBase::SetScale(float scale) {
  if (auto* rect = Transform()) rect->localScale = {scale, scale, scale};
}

Vector3 FlyingItemBase::Position() const {
  auto* rect = Transform();
  return rect ? rect->Position() : Vector3{};
}

void FlyingItemBase::SetPosition(Vector3 position) {
  if (auto* rect = Transform()) rect->SetPosition(position);
}

engine::RectTransform* FlyingItemBase::Transform() const {
  return GetGameObject() ? engine::RectTransform::Of(GetGameObject()) : nullptr;
}

engine::RectTransform* FlyingItemBase::RectOf(engine::GameObject* object) {
  return object ? engine::RectTransform::Of(object) : nullptr;
}

engine::RectTransform* FlyingItemBase::RectOf(engine::ParticleSystem* trail) {
  return trail ? RectOf(trail->GetGameObject()) : nullptr;
}

void FlyingItemBase::ShrinkTrailAfter(engine::ParticleSystem* trail, float delay) {
  if (auto* rect = RectOf(trail)) engine::Tweens::Scale(rect, 0.0f, 0.2f).SetDelay(delay);
}

}  // namespace mavo::vfx
