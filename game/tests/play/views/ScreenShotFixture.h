#pragma once
// Play-area screens drawn offscreen at a screen shape in a language, on the real screens of
// PlayTest. SPOTDIFF_WIN_SHOTS=<folder> also writes the frames out as PNG files.
#include <gtest/gtest.h>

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
#include "engine/ui/Canvas.h"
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
    scene.reset();
    renderer.reset();
    ILTranslate::ChangeLanguage(ILLanguage::English);
    PlayTest::TearDown();
    engine::DeviceInfo::Instance().Reset();
  }
  // Draws the frame at the screen's size; written out when asked.
  void Shot(const std::string& name) {
    scene->DrawFrame();
    auto shot = renderer->Screenshot();
    ASSERT_NE(shot, nullptr);
    const Shape shape = std::get<0>(GetParam());
    EXPECT_EQ(shot->Width(), shape.width);
    if (const char* folder = std::getenv("SPOTDIFF_WIN_SHOTS")) {
      const std::string file = name + "-" + std::to_string(shape.width) + "x" + std::to_string(shape.height) + "-" +
                               CodeOf(std::get<1>(GetParam())) + ".png";
      engine::ImageCodec::SavePng(*shot, (std::filesystem::path(folder) / file).string());
    }
  }
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SceneRenderer> scene;
};

// Two phone shapes, each in a left-to-right, a right-to-left and a CJK language.
inline auto ShapesAndLanguages() {
  return ::testing::Combine(::testing::Values(Shape{720, 1280}, Shape{1080, 2400}),
                            ::testing::Values(ILLanguage::English, ILLanguage::Arabic, ILLanguage::Japanese));
}

}  // namespace game::testing
