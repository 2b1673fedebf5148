// [Widgets] switches and their exclusive group, the findable button caption;
// [Root] the kit's persistent canvas: loaded once, reloaded after disposal, the mask rule.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "uikit/Common/GToggle.h"
#include "uikit/Common/SimpleButton.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

using engine::GameObject;
using WidgetsTest = testing::KitTest;

// Builds a toggle with On, Off and Trigger children and wires its three references by hand, as no
// template is loaded here. A null parent makes it a root object.
GToggle* MakeToggle(GameObject* parent, const char* name) {
  GameObject* object = GameObject::Create(name, parent);
  GameObject* on = GameObject::Create("On", object);
  GameObject* off = GameObject::Create("Off", object);
  GameObject* trigger = GameObject::Create("Trigger", object);
  // The image must be there before Awake runs, because the toggle makes the trigger invisible
  // through this image's alpha.
  trigger->AddComponent<engine::Image>();
  // Built inactive so Awake sees the template fields, as after a layout load.
  object->SetActive(false);
  auto* toggle = object->AddComponent<GToggle>();
  toggle->_btnTrigger = engine::Ref<engine::Button>(trigger->AddComponent<engine::Button>());
  toggle->_objectOn = engine::Ref<GameObject>(on);
  toggle->_objectOff = engine::Ref<GameObject>(off);
  object->SetActive(true);
  return toggle;
}

// A value that doesn't change raises no event, yet the On and Off objects are still set to match
// it. A fresh toggle is off.
TEST_F(WidgetsTest, ToggleRaisesOnlyRealChangesAndAlwaysRefreshesItsLooks) {
  GToggle* toggle = MakeToggle(nullptr, "Toggle");
  EXPECT_FALSE(toggle->Value());
  EXPECT_FALSE(toggle->_objectOn->ActiveSelf());
  EXPECT_TRUE(toggle->_objectOff->ActiveSelf());
  EXPECT_EQ(toggle->_btnTrigger->GetComponent<engine::Image>()->color.a, 0) << "trigger stays a touch target only";

  // The handler is attached after activation, so the list holds just what the calls below raise.
  std::vector<bool> raised;
  toggle->OnValueChanged = [&](bool v) { raised.push_back(v); };
  // Puts the looks out of step with the value by hand. SetValue(false) on a toggle that is already
  // off must then switch Off back on without raising anything.
  toggle->_objectOff->SetActive(false);
  toggle->SetValue(false);
  EXPECT_TRUE(raised.empty());
  EXPECT_TRUE(toggle->_objectOff->ActiveSelf());
  // A click flips the value, here from false to true, and that real change is raised once.
  toggle->_btnTrigger->onClick.Invoke();
  EXPECT_EQ(raised, std::vector<bool>{true});
  EXPECT_TRUE(toggle->_objectOn->ActiveSelf());
  EXPECT_FALSE(toggle->_objectOff->ActiveSelf());
}

// The group turns one toggle on and its siblings off, then reports the chosen id. Ids follow the
// order of registration, starting at 0.
TEST_F(WidgetsTest, GroupSelectsExactlyOneAndReportsItsId) {
  GameObject* root = GameObject::Create("Group");
  auto* group = root->AddComponent<GToggleGroup>();
  // Since ids start at 0, -1 can't be mistaken for a reported selection.
  int selected = -1;
  group->OnItemSelected = [&](int id) { selected = id; };
  group->OnToggleSelected(nullptr);
  EXPECT_EQ(selected, -1) << "an empty group raises nothing";

  GToggle* toggles[] = {MakeToggle(root, "A"), MakeToggle(root, "B"), MakeToggle(root, "C")};
  // The group learns of its toggles through this call, so being a child of the group object isn't
  // relied on. A, B and C get the ids 0, 1 and 2.
  for (GToggle* t : toggles) group->RegisterToggle(t);
  EXPECT_EQ(toggles[2]->Id(), 2);
  group->OnToggleSelected(toggles[1]);
  EXPECT_FALSE(toggles[0]->Value());
  EXPECT_TRUE(toggles[1]->Value());
  EXPECT_FALSE(toggles[2]->Value());
  EXPECT_EQ(selected, 1);

  // A toggle destroyed with its part of the page is left out.
  engine::DestroyImmediate(toggles[0]->GetGameObject());
  // The group still has three registrations, one of them for a destroyed object, and must step
  // over it. Ids don't move up: C still reports 2, not 1.
  group->OnToggleSelected(toggles[2]);
  EXPECT_FALSE(toggles[1]->Value());
  EXPECT_TRUE(toggles[2]->Value());
  EXPECT_EQ(selected, 2);
}

// The caption is looked up by object name: a direct child called "label", or else a "BtnLabelText"
// further down. With neither, reading gives an empty string and writing does nothing.
TEST_F(WidgetsTest, ButtonCaptionIsTheLabelChildElseADeeperLabel) {
  // Makes a button with one text object under the given name, either directly below the button or
  // one level deeper under "Inner". The button is switched on last, so the text is already in
  // place when it wakes.
  auto make = [](const char* childName, bool nested) {
    GameObject* object = GameObject::Create("Button");
    object->SetActive(false);
    GameObject* holder = nested ? GameObject::Create("Inner", object) : object;
    GameObject::Create(childName, holder)->AddComponent<engine::Text>()->text = "Go";
    auto* button = object->AddComponent<SimpleButton>();
    object->SetActive(true);
    return button;
  };
  EXPECT_EQ(make("label", false)->Label(), "Go");
  EXPECT_EQ(make("BtnLabelText", true)->Label(), "Go");
  // A text component exists here, but under a name the lookup doesn't accept. This shows that the
  // name decides, not the component.
  SimpleButton* none = make("Caption", false);
  EXPECT_EQ(none->Label(), "");
  none->SetLabel("ignored");
  EXPECT_EQ(none->Label(), "");
}

// Registers a full root template under a test path and counts how often it is built, so the tests
// can tell a kept root from a newly loaded one.
class RootTest : public testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // A path of its own: template builders outlive the test.
    MavoUIRoot::PrefabPath = "test/root/mavo_uiroot";
    engine::Resources::RegisterTemplate(MavoUIRoot::PrefabPath, [this](GameObject& root) {
      ++builds;
      auto* canvas = root.AddComponent<engine::Canvas>();
      // 0.5 is neither the phone's 0 nor the pad's 1, so a test that finds one of those knows the
      // root itself wrote it.
      root.AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
      auto node = [&root](const char* name) {
        return engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GameObject::Create(name, &root)));
      };
      auto* component = root.AddComponent<MavoUIRoot>();
      component->_root = node("Root");
      component->_content = node("Content");
      component->_popup = node("PopUp");
      component->_mask = node("Mask");
      component->_mask->GetGameObject()->AddComponent<engine::Image>();
      // The mask starts hidden, so a test that sees it active knows a pop-up call turned it on.
      component->_mask->GetGameObject()->SetActive(false);
      component->_fx = node("Fx");
      component->_canvas = engine::Ref<engine::Canvas>(canvas);
    });
  }
  void TearDown() override {
    // The path is static and outlives the fixture, so it goes back to the kit's own value for
    // tests that follow.
    MavoUIRoot::PrefabPath = "mavo_ui/root/prefab/mavo_uiroot";
    KitTest::TearDown();
  }
  // Times the template was built for this test; a second Instance() call must not raise it.
  int builds = 0;
};

// Loading the root also sets the design resolution and the scaler's match value from the device
// class. The test goes through this twice, as a phone and then as a pad.
TEST_F(RootTest, LoadsOnceSetsTheKitResolutionsAndReloadsAfterDispose) {
  MavoUIRoot* root = MavoUIRoot::Instance();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(MavoUIRoot::Instance(), root);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(root->GetGameObject()->Name(), "MavoUIRoot");
  EXPECT_EQ(root->MavoCanvas()->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, 0) << "phone: match width";
  EXPECT_EQ(UIUtils::GetDesignResolution(), (engine::Vector2{1080, 2340}));
  EXPECT_TRUE(root->ContentNode()->GetGameObject()->IsChildOf(root->GetGameObject()));

  root->Dispose();
  // The screen size and class are remembered after the first read. Without this reset the new root
  // would still be set up for the phone, whatever SetScreen says.
  UIUtils::ResetForTesting();
  SetScreen(1536, 2048);
  MavoUIRoot* fresh = MavoUIRoot::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, root);
  EXPECT_EQ(fresh->MavoCanvas()->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, 1) << "pad: match height";
  EXPECT_EQ(UIUtils::GetDesignResolution(), (engine::Vector2{1560, 2048}));
}

// AddToPopUp shows the mask if the pop-up node has a child. RemoveFromPopUp counts the children
// still attached and hides the mask below two, so it has to be called while the closing dialog is
// still a child.
TEST_F(RootTest, MaskShowsWithAPopUpAndHidesWhenFewerThanTwoRemain) {
  MavoUIRoot* root = MavoUIRoot::Instance();
  ASSERT_NE(root, nullptr);
  GameObject* mask = root->Mask()->GetGameObject();
  GameObject* popup = root->PopUpNode()->GetGameObject();

  root->AddToPopUp();
  EXPECT_FALSE(mask->ActiveSelf()) << "an empty pop-up node leaves the mask as it is";
  GameObject* first = GameObject::Create("Dialog1", popup);
  root->AddToPopUp();
  EXPECT_TRUE(mask->ActiveSelf());
  GameObject* second = GameObject::Create("Dialog2", popup);
  root->AddToPopUp();

  root->RemoveFromPopUp();  // two children: another dialog stays open
  EXPECT_TRUE(mask->ActiveSelf());
  // An immediate destroy takes the child off the node at once, so the next call counts one child
  // instead of two.
  engine::DestroyImmediate(second);
  root->RemoveFromPopUp();  // the last dialog, still a child
  EXPECT_FALSE(mask->ActiveSelf());
  engine::DestroyImmediate(first);

  // The colour can be changed while the mask is hidden.
  root->UpdateMaskColor({0, 0, 0, 0.5f});
  EXPECT_EQ(mask->GetComponent<engine::Image>()->color.a, 0.5f);
}

// A failed load isn't remembered: the same call succeeds as soon as the path leads to a template.
TEST_F(RootTest, NoTemplateMeansNoRootAndAnotherTryNextTime) {
  const std::string known = MavoUIRoot::PrefabPath;
  MavoUIRoot::PrefabPath = "mavo_ui/none/root";
  EXPECT_EQ(MavoUIRoot::Instance(), nullptr);
  EXPECT_EQ(MavoUIRoot::Instance(), nullptr);
  MavoUIRoot::PrefabPath = known;
  EXPECT_NE(MavoUIRoot::Instance(), nullptr);
}

// Knows one path; asked first.
class OnePathLoader : public IGameObjectLoader {
 public:
  // An empty prefab means "not mine" and lets the search go on to the resource folder. A null path
  // gets the same answer.
  Prefab LoadPrefab(const std::string* path) override {
    ++asked;
    return path && *path == known ? LoadResourcePrefab("host/root") : Prefab();
  }
  std::string known;
  // Counts misses as well, which proves the loader was asked even when the folder supplied the
  // root.
  int asked = 0;
};

TEST_F(RootTest, RegisteredTemplateLoaderComesFirstThenTheResourceFolder) {
  // The host's template carries the bare component without nodes, so an empty ContentNode() tells
  // which of the two templates was used.
  engine::Resources::RegisterTemplate("host/root", [](GameObject& root) { root.AddComponent<MavoUIRoot>(); });
  OnePathLoader loader;
  util::MavoUIResourcesManager::Instance().RegisterGameObjectLoad(&loader);

  MavoUIRoot* fromFolder = MavoUIRoot::Instance();
  ASSERT_NE(fromFolder, nullptr);
  EXPECT_EQ(loader.asked, 1);
  EXPECT_TRUE(fromFolder->ContentNode()) << "the resource folder's template, with its nodes";
  // Without the disposal the next Instance() would return the kept root and never ask the loader
  // again.
  fromFolder->Dispose();

  loader.known = MavoUIRoot::PrefabPath;
  MavoUIRoot* fromHost = MavoUIRoot::Instance();
  ASSERT_NE(fromHost, nullptr);
  EXPECT_FALSE(fromHost->ContentNode()) << "the host's template has no nodes";
}

}  // namespace
}  // namespace mavo::ui
