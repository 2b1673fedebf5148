#pragma once
// One flying item: flies along a path shifted by its own scatter offset, which fades out toward
// the target so every item lands exactly on it, then calls back. Looks come from subclasses.
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/foundation/vfx/IFlyingItem.h"

namespace engine {
class GameObject;
class ParticleSystem;
class RectTransform;
}  // namespace engine

namespace mavo::vfx {

class FlyingItemBase : public engine::Behaviour<FlyingItemBase>, public IFlyingItem {
 public:
  float aliveTime = 0;  // seconds out of the pool after the flight ends
  float _maxScale = 0.72f;
  float _flyingTime = 0;
  float _startBounceScale = 1.1f;
  float _endScale = 0.5f;

  using engine::Behaviour<FlyingItemBase>::Clone;  // the component copy; the contract's Clone copies the object
  void Awake() override { Init(); }

  // The contract.
  void FlyTo(std::vector<engine::Vector3> path, engine::Vector3 offset, EaseKind ease, float flyingTime,
             FlyingItemCallback callback, float startBounceScale, float endScale) override;
  void Dispose() override;
  bool Active() const override;
  void SetActive(bool active) override;
  IFlyingItem* Clone() override;
  engine::Vector3 LocalPosition() const override;
  void SetLocalPosition(engine::Vector3 position) override;
  std::string Name() const override;
  void SetName(std::string name) override;
  float AliveTime() const override { return aliveTime; }
  void SetAliveTime(float seconds) override { aliveTime = seconds; }

  virtual void Init() {}
  virtual void OnMoveStart() {}
  virtual void OnMoveEnd() {}
  // Starts the path tween; the flight routine waits the flying time beside it.
  virtual engine::Tween OnItemMoving(const std::vector<engine::Vector3>& path, EaseKind ease);

  float Scale() const;
  void SetScale(float scale);
  engine::Vector3 Position() const;
  void SetPosition(engine::Vector3 position);
  engine::RectTransform* Transform() const;

  // The path shifted by `offset`, fading it out over the last three points; the last stays exact.
  static std::vector<engine::Vector3> ShiftPath(const std::vector<engine::Vector3>& path, engine::Vector3 offset);

 protected:
  // Null-safe rectangles of an item's parts, and the trail's shrink once the flight is over.
  static engine::RectTransform* RectOf(engine::GameObject* object);
  static engine::RectTransform* RectOf(engine::ParticleSystem* trail);
  static void ShrinkTrailAfter(engine::ParticleSystem* trail, float delay);

 private:
  engine::Routine Fly(std::vector<engine::Vector3> path, EaseKind ease, FlyingItemCallback callback);
};

}  // namespace mavo::vfx
