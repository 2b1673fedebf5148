#pragma once
// The chest of the chest screen: plays the opening ("xiangzi01" with fragments, "xiangzi02" coins
// only) and calls back at the open moment, when the lid swaps and the particles burst.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class ComponentSchema;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class ChestWidget : public engine::Behaviour<ChestWidget> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kOpenState = "xiangzi01";
  static constexpr const char* kOpenCoinsOnlyState = "xiangzi02";
  // Seconds into either opening when the lid opens.
  static constexpr float kOpenMoment = 0.6f;
  static constexpr float kSoundDelay = 0.5f;

  engine::Ref<engine::Image> _imgChestBottom;
  engine::Ref<engine::Image> _imgChestOpenTop;
  engine::Ref<engine::Image> _imgChestCloseTop;
  engine::Ref<engine::GameObject> _objChestOpenParticle;

  void Awake() override;
  // The grade is accepted and not used.
  void InitChest(int grade, std::function<void()> openCallback);
  void PlayChestOpen(bool onlyCoin);
  void OnAnimEventChestOpenTrigger();
  void HideParticle();

 private:
  void ShowLid(bool open);

  engine::Ref<engine::Animator> _chestAnimator;
  std::function<void()> _chestOpenCallback;
};

}  // namespace game
