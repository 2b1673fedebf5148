/*
 * Renders the demo scene offscreen and compares single screenshot pixels with expected colours,
 * then injects taps and checks the label and background they lead to. The fixture creates the
 * renderer, builds the scene renderer on it and loads the scene last, so a test starts with
 * everything in place. A test steps the engine, draws a frame and only then takes the screenshot,
 * since the picture shows what was last drawn.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class DemoSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its drivers from the environment when it starts them, so both are set before the
    // renderer is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DeviceInfo::Instance().Reset();
    DeviceInfo::Instance().SetScreenSize(1080, 1920);
    renderer = Renderer::Create({});
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<SceneRenderer>(*renderer);
    app::RegisterDemoScene();
    ASSERT_TRUE(engine.Scenes().LoadScene(app::kDemoSceneKey));
  }

  // Screen space has y up; the screenshot's row 0 is the top.
  Color PixelAt(const Texture& shot, int x, int y) { return shot.GetPixel(x, shot.Height() - 1 - y); }

  // Members are destroyed in reverse order: the scene renderer goes before the renderer it was
  // built on, and the engine last.
  Engine engine;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneRenderer> scene;
};

// Each channel may differ by 0.02, about 5 steps of 255, which absorbs rounding; alpha is not
// compared.
void ExpectColor(Color actual, Color expected, const char* where) {
  EXPECT_NEAR(actual.r, expected.r, 0.02f) << where;
  EXPECT_NEAR(actual.g, expected.g, 0.02f) << where;
  EXPECT_NEAR(actual.b, expected.b, 0.02f) << where;
}

}  // namespace

TEST_F(DemoSceneTest, ScreenshotShowsTheImageTheSlicedButtonAndTheFadedGroup) {
  engine.RunFrames(2, 1.0f / 60);
  scene->DrawFrame();
  auto shot = renderer->Screenshot();
  ASSERT_NE(shot, nullptr);
  const Color background = Color::FromRgba8(250, 236, 210);
  ExpectColor(PixelAt(*shot, 10, 1900), background, "background");
  ExpectColor(PixelAt(*shot, 120, 1470), Color::FromRgba8(120, 190, 250), "sky at the top of the picture");
  ExpectColor(PixelAt(*shot, 300, 640), Color::FromRgba8(242, 140, 40), "inside the button face");
  // The button's corner stays round when sliced: the outermost corner pixel shows the background.
  ExpectColor(PixelAt(*shot, 241, 611), background, "outside the rounded corner");
  // Half-transparent blue panel over the background.
  Color blended = Color::Lerp(background, Color::FromRgba8(40, 90, 200), 0.5f);
  // Halfway between the two colours is (145, 163, 205).
  ExpectColor(PixelAt(*shot, 160, 260), blended, "faded group");
}

TEST_F(DemoSceneTest, ATapOnTheButtonCountsAndChangesTheBackground) {
  engine.Step(1.0f / 60);
  InputInjector::Tap({540, 700});
  // The tap is only injected above; these frames let the button react before the label is read.
  engine.RunFrames(4, 1.0f / 60);
  GameObject* label = FindObject("Canvas/PlayButton/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<Text>()->text, "Taps: 1");
  scene->DrawFrame();
  auto shot = renderer->Screenshot();
  ExpectColor(PixelAt(*shot, 10, 1900), Color::FromRgba8(214, 236, 250), "background after the tap");

  InputInjector::Tap({540, 100});  // empty space: nothing happens
  engine.RunFrames(4, 1.0f / 60);
  EXPECT_EQ(label->GetComponent<Text>()->text, "Taps: 1");
}
