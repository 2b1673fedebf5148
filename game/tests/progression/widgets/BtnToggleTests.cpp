// [Toggle button] swaps its two images and reports each new state.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/progression/widgets/BtnToggle.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Drives a BtnToggle through the click event of its button, with no simulated touch involved.
class BtnToggleTest : public testing::FoundationTest {};

TEST_F(BtnToggleTest, AClickSwapsTheImagesAndReportsTheNewState) {
  engine::GameObject* root = engine::GameObject::Create("Toggle");
  auto* toggle = root->AddComponent<BtnToggle>();
  toggle->BtnChangeToggle = root->AddComponent<engine::Button>();
  toggle->TransOn = engine::GameObject::Create("On", root)->AddComponent<engine::Image>();
  toggle->TransOff = engine::GameObject::Create("Off", root)->AddComponent<engine::Image>();
  // The button and both images are assigned before the first frame runs, so whatever the toggle
  // does on start-up finds them set.
  engine.Step(1.0f / 60);

  std::vector<bool> reported;
  toggle->InitToggle(false, [&](bool on) { reported.push_back(on); });
  EXPECT_FALSE(toggle->TransOn->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(toggle->TransOff->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(reported.empty()) << "setting the state reports nothing";

  toggle->BtnChangeToggle->onClick.Invoke();
  EXPECT_TRUE(toggle->TransOn->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(toggle->TransOff->GetGameObject()->ActiveSelf());
  toggle->BtnChangeToggle->onClick.Invoke();
  // Comparing the whole list checks count and order too: the first click adds true, the second
  // false, and a report from InitToggle or a doubled one would make it longer.
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_FALSE(toggle->IsOn());
}

}  // namespace
}  // namespace game
