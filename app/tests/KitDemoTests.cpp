// The kit gallery of `spotdiff --kit-demo`, driven by taps: a preset dialog slides in and leaves
// with its button, the settings page opens over the gallery and its back button returns to it.
#include <gtest/gtest.h>

#include "app/KitDemo.h"
#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "uikit/Component/ComponentViews.h"
#include "uikit/Dialog/DialogViews.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Setting/SettingViews.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

// Puts the gallery scene on top of the game run fixture, whose engine and Until the tests use to
// let time pass.
class KitDemoTest : public game::testing::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    // Registration comes first, so that the scene key is known when the scene is loaded.
    app::KitDemoGallery::Register();
    ASSERT_TRUE(engine.Scenes().LoadScene(app::KitDemoGallery::kScene));
    // With a condition that is never true, Until simply runs to its limit, which gives the new
    // scene time to start.
    Until([] { return false; }, 2);
    gallery = FindObject("KitDemo")->GetComponent<app::KitDemoGallery>();
    ASSERT_NE(gallery, nullptr);
  }
  // A null object fails the test here, but the assertion leaves only this helper and the caller
  // runs on. The tap takes effect as the game runs, so callers follow it with Until.
  void TapOn(GameObject* object) {
    ASSERT_NE(object, nullptr);
    InputInjector::Tap(RectTransform::Of(object)->WorldRect().Center());
  }
  // Belongs to the loaded scene; the test only looks at it.
  app::KitDemoGallery* gallery = nullptr;
};

TEST_F(KitDemoTest, APresetSlidesInAndItsButtonClosesIt) {
  TapOn(FindObject("KitDemo/SafeArea/Entries/Preset2"));
  ASSERT_GE(Until([&] { return gallery->OpenDialog() != nullptr; }, 10), 0);
  mavo::ui::UIDialog* dialog = gallery->OpenDialog();
  // Read as soon as the dialog is reported open, while it is still low, to compare with its place
  // after the slide.
  const float start = dialog->rootRect->anchoredPosition.y;
  Until([] { return false; }, 60);  // slid in
  EXPECT_GT(dialog->rootRect->anchoredPosition.y, start) << "the dialog rose from below";
  EXPECT_TRUE(dialog->GetGameObject()->ActiveInHierarchy());

  ASSERT_NE(dialog->Operations(), nullptr);
  auto* button = dialog->GetGameObject()->GetComponentInChildren<mavo::ui::UIButton>();
  ASSERT_NE(button, nullptr);
  TapOn(button->GetGameObject());
  Until([] { return false; }, 10);
  // The gallery reports the dialog until its slide out has ended: still there after a wait of 10,
  // gone within 30 more. A new slide length must fit between these bounds.
  EXPECT_NE(gallery->OpenDialog(), nullptr) << "still sliding out";
  ASSERT_GE(Until([&] { return gallery->OpenDialog() == nullptr; }, 30), 0) << "closed after its slide";
  EXPECT_EQ(gallery->SettingPage(), nullptr);
}

TEST_F(KitDemoTest, TheSettingsPageOpensAndItsBackButtonReturnsToTheGallery) {
  TapOn(FindObject("KitDemo/SafeArea/Entries/SettingPage"));
  ASSERT_GE(Until([&] { return gallery->SettingPage() != nullptr; }, 10), 0);
  Until([] { return false; }, 3);
  mavo::ui::v4::UISetting* page = gallery->SettingPage();
  auto* content = page->GetGameObject()->GetComponentInChildren<mavo::ui::v4::UISettingContent>();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetContentTransform()->GetGameObject()->GetComponentsInChildren<mavo::ui::v4::UISettingItem>().size(),
            5u);
  // While the page is up, the gallery's entries under it take no taps.
  TapOn(FindObject("KitDemo/SafeArea/Entries/Preset1"));
  // Gives the tap time to act; checked at once, a null dialog would prove nothing.
  Until([] { return false; }, 3);
  EXPECT_EQ(gallery->OpenDialog(), nullptr);

  auto* title = page->GetGameObject()->GetComponentInChildren<mavo::ui::v4::UISettingTitle>();
  ASSERT_NE(title, nullptr);
  TapOn(title->button->GetGameObject());
  // Both must hold: the gallery has let go of the page, and the page's object has left the scene.
  ASSERT_GE(Until([&] { return gallery->SettingPage() == nullptr && !FindObject("KitDemoSetting"); }, 10), 0);

  // The same entry that was ignored under the page, so only the closed page can explain the
  // different result.
  TapOn(FindObject("KitDemo/SafeArea/Entries/Preset1"));
  EXPECT_GE(Until([&] { return gallery->OpenDialog() != nullptr; }, 10), 0) << "the gallery takes taps again";
}

}  // namespace
