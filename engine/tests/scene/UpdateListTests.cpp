// Which components the frame loop's Update and LateUpdate visit, and in what order, as objects
// and components are switched off and on, destroyed and added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

std::vector<std::string> gVisits;

class Visited : public Behaviour<Visited> {
 public:
  std::string tag;
  void Update() override { gVisits.push_back(tag); }
  void LateUpdate() override { gVisits.push_back(tag + "'"); }
};

class UpdateListTest : public ::testing::Test {
 protected:
  void SetUp() override { gVisits.clear(); }

  Visited* Make(const std::string& tag, GameObject* parent = nullptr) {
    auto* v = GameObject::Create(tag, parent)->AddComponent<Visited>();
    v->tag = tag;
    return v;
  }
  std::vector<std::string> Frame() {
    gVisits.clear();
    engine.Step(1 / 60.0f);
    return gVisits;
  }

  Engine engine;
};

using Visits = std::vector<std::string>;

TEST_F(UpdateListTest, SwitchingOffAndOnKeepsCreationOrder) {
  Visited* a = Make("a");
  Visited* b = Make("b");
  Visited* c = Make("c");
  Visited* child = Make("b.child", b->GetGameObject());
  EXPECT_EQ(Frame(), (Visits{"a", "b", "c", "b.child", "a'", "b'", "c'", "b.child'"}));

  // Back on in the reverse order they went off: still visited in creation order.
  a->SetEnabled(false);
  b->GetGameObject()->SetActive(false);
  EXPECT_EQ(Frame(), (Visits{"c", "c'"}));
  b->GetGameObject()->SetActive(true);
  a->SetEnabled(true);
  EXPECT_EQ(Frame(), (Visits{"a", "b", "c", "b.child", "a'", "b'", "c'", "b.child'"}));

  // A disabled component under an object switched off and on stays out.
  child->SetEnabled(false);
  b->GetGameObject()->SetActive(false);
  b->GetGameObject()->SetActive(true);
  EXPECT_EQ(Frame(), (Visits{"a", "b", "c", "a'", "b'", "c'"}));

  Destroy(c->GetGameObject());
  Frame();  // destroyed at the end of this frame
  Make("d");
  EXPECT_EQ(Frame(), (Visits{"a", "b", "d", "a'", "b'", "d'"}));
}

TEST_F(UpdateListTest, HiddenTreesAreNotVisitedUntilShown) {
  auto* hidden = GameObject::Create("Hidden");
  Make("inside", hidden);
  hidden->SetActive(false);
  Make("shown");
  EXPECT_EQ(Frame(), (Visits{"shown", "shown'"}));
  EXPECT_EQ(Frame(), (Visits{"shown", "shown'"}));
  hidden->SetActive(true);  // starts next frame, then updates with the rest
  Frame();
  EXPECT_EQ(Frame(), (Visits{"inside", "shown", "inside'", "shown'"}));
}

// Switched off during an Update: not visited later in the same walk.
class Switcher : public Behaviour<Switcher> {
 public:
  Visited* target = nullptr;
  void Update() override {
    gVisits.push_back("switch");
    target->SetEnabled(false);
  }
};

TEST_F(UpdateListTest, ComponentSwitchedOffMidFrameIsSkipped) {
  auto* switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
  switcher->target = Make("later");
  engine.Step(1 / 60.0f);
  EXPECT_EQ(Frame(), (Visits{"switch"}));
}

}  // namespace
}  // namespace engine
