#include "engine/input/BackKey.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {
namespace {

// The frame in which a claim last took the key.
int64_t& TakenFrame() {
  static int64_t frame = -1;
  return frame;
}

std::vector<Ref<GameObject>>& Owners() {
  static std::vector<Ref<GameObject>> owners;
  return owners;
}

// Hands the key to its owner's handler in the frame it is pressed.
class BackKeyClaim : public Behaviour<BackKeyClaim> {
 public:
  static void Describe(ComponentSchema&) {}
  void Update() override {
    if (!Input::GetKeyDown(KeyCode::Escape) || !onBack) return;
    TakenFrame() = Engine::Current().Time().frameCount;
    const std::function<void()> handler = onBack;  // it may destroy the owner
    handler();
  }
  std::function<void()> onBack;
};

}  // namespace

SPOTDIFF_COMPONENT(BackKeyClaim, "");

void BackKey::Claim(GameObject* owner, std::function<void()> onBack) {
  owner->AddComponent<BackKeyClaim>()->onBack = std::move(onBack);
  Owners().emplace_back(owner);
}

bool BackKey::Claimed() {
  std::erase_if(Owners(), [](const Ref<GameObject>& owner) { return owner.Get() == nullptr; });
  const Engine* engine = Engine::TryCurrent();
  return !Owners().empty() || (engine && TakenFrame() == engine->Time().frameCount);
}

}  // namespace engine
