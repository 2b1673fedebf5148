#pragma once
// Play-area screens drawn offscreen at a screen shape in a language, on the real screens of
// PlayTest. SPOTDIFF_WIN_SHOTS=<folder> also writes the frames out as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/device/DeviceInfo.h"
#include "engine/media/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/media/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILTranslate.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/play/PlayFixture.h"

namespace game::testing {

struct Shape {
  int width, height;
};

inline std::string CodeOf(ILLanguage language) {
  for (const auto& [known, code] : ILTranslate::LanguageCodeMap())
    if (known == language) return code;
  return "?";
}

class ScreenShotTest : public PlayTest, public ::testing::WithParamInterface<std::tuple<Shape, ILLanguage>> {
 public:
  static std::string ParamName(const ::testing::TestParamInfo<std::tuple<Shape, ILLanguage>>& info) {
    const Shape shape = std::get<0>(info.param);
    return std::to_string(shape.width) + "x" + std::to_string(shape.height) + "_" +
           std::to_string(static_cast<int>(std::get<1>(info.param)));
  }

 protected:
  // The remote values of the test, given before the screens open.
  virtual std::map<std::string, std::string> RemoteValues() const { return {}; }

  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Shape shape = std::get<0>(GetParam());
    PlayTest::SetUp();
    engine::DeviceInfo::Instance().SetScreenSize(shape.width, shape.height);
    Remote(RemoteValues());
    ILTranslate::ChangeLanguage(std::get<1>(GetParam()));
    auto* scaler = views->GetGameObject()->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    UserInfoManager::Instance().InitLocalUserData();
    UserInfoManager::Instance().Data().SetPlayerLevel(12, false);
    engine::RendererOptions options;
    options.width = shape.width;
    options.height = shape.height;
    renderer = engine::Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<engine::SceneRenderer>(*renderer);
  }
  void TearDown() override {
    shot.reset();
    scene.reset();
    renderer.reset();
    ILTranslate::ChangeLanguage(ILLanguage::English);
    PlayTest::TearDown();
    engine::DeviceInfo::Instance().Reset();
  }
  // Draws the frame at the screen's size into `shot`; written out when asked.
  void Shot(const std::string& name) {
    scene->DrawFrame();
    shot = renderer->Screenshot();
    ASSERT_NE(shot, nullptr);
    const Shape shape = std::get<0>(GetParam());
    EXPECT_EQ(shot->Width(), shape.width);
    EXPECT_EQ(shot->Height(), shape.height);
    if (const char* folder = std::getenv("SPOTDIFF_WIN_SHOTS")) {
      const std::string file = name + "-" + std::to_string(shape.width) + "x" + std::to_string(shape.height) + "-" +
                               CodeOf(std::get<1>(GetParam())) + ".png";
      engine::ImageCodec::SavePng(*shot, (std::filesystem::path(folder) / file).string());
    }
  }
  // The share of the last shot's pixels inside an object's rectangle that are close to `color`
  // (every second pixel both ways); 0 when no part of the rectangle is on the screen.
  float ShareNear(const engine::GameObject* object, engine::Color color) const {
    if (!shot || !object) return 0;
    const engine::Rect area = engine::RectTransform::Of(const_cast<engine::GameObject*>(object))->WorldRect();
    int near = 0, all = 0;
    // World y grows upwards from the screen's bottom; the shot's rows run downwards.
    for (int y = std::max(0, static_cast<int>(area.y)); y < std::min(shot->Height(), static_cast<int>(area.YMax()));
         y += 2)
      for (int x = std::max(0, static_cast<int>(area.x)); x < std::min(shot->Width(), static_cast<int>(area.XMax()));
           x += 2) {
        const engine::Color c = shot->GetPixel(x, shot->Height() - 1 - y);
        near += std::abs(c.r - color.r) + std::abs(c.g - color.g) + std::abs(c.b - color.b) < 0.15f;
        ++all;
      }
    return all ? static_cast<float>(near) / all : 0;
  }
  // A text that shows: filled, whole on the screen and not cut by its box.
  void ExpectShown(const engine::Text* text, const std::string& what) const {
    ASSERT_NE(text, nullptr) << what;
    EXPECT_TRUE(text->GetGameObject()->ActiveInHierarchy()) << what;
    EXPECT_FALSE(text->text.empty()) << what;
    engine::RectTransform* rect = engine::RectTransform::Of(text->GetGameObject());
    const engine::Rect onScreen = rect->WorldRect();
    const Shape shape = std::get<0>(GetParam());
    EXPECT_GE(onScreen.x, -0.5f) << what;
    EXPECT_GE(onScreen.y, -0.5f) << what;
    EXPECT_LE(onScreen.XMax(), shape.width + 0.5f) << what;
    EXPECT_LE(onScreen.YMax(), shape.height + 0.5f) << what;
    const engine::Vector2 box = rect->GetRect().Size();
    const engine::Vector2 drawn = text->Measure(text->DrawnFontSize(), box.x, text->horizontalOverflow == engine::Text::HorizontalWrapMode::Wrap);
    EXPECT_LE(drawn.x, box.x + 0.5f) << what << " '" << text->text << "' is cut";
    EXPECT_LE(drawn.y, box.y + 0.5f) << what << " '" << text->text << "' is cut";
  }
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SceneRenderer> scene;
  std::shared_ptr<engine::Texture> shot;  // the last one drawn
};

// Two phone shapes, each in a left-to-right, a right-to-left and a CJK language.
inline auto ShapesAndLanguages() {
  return ::testing::Combine(::testing::Values(Shape{720, 1280}, Shape{1080, 2400}),
                            ::testing::Values(ILLanguage::English, ILLanguage::Arabic, ILLanguage::Japanese));
}

}  // namespace game::testing
