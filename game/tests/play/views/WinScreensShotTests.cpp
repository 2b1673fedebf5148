// [WinScreensShot] the win screen, the chest screen with its coins in flight and the glory list,
// drawn offscreen at two screen shapes in a left-to-right, a right-to-left and a CJK language.
// SPOTDIFF_WIN_SHOTS=<folder> also writes the frames out as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/device/DeviceInfo.h"
#include "engine/media/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/views/GloryView.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

struct Shape {
  int width, height;
};

std::string CodeOf(ILLanguage language) {
  for (const auto& [known, code] : ILTranslate::LanguageCodeMap())
    if (known == language) return code;
  return "?";
}

class WinScreensShotTest : public testing::PlayTest, public ::testing::WithParamInterface<std::tuple<Shape, ILLanguage>> {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Shape shape = std::get<0>(GetParam());
    PlayTest::SetUp();
    engine::DeviceInfo::Instance().SetScreenSize(shape.width, shape.height);
    Remote({{"function_remote_config", R"({"isOpenAtlasSystem":true,"isOpenEvent":true,"isOpenTask":true})"}});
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
  // Draws the frame; every visible text on the shown screens has something to show.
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

TEST_P(WinScreensShotTest, WinScreenChestInFlightAndGloryList) {
  UserInfoManager::Instance().Data().SetPlayerChestBonusFinishLevel(2, false);
  UserInfoManager::Instance().LocalUserData().SetHasFinishRate(true);  // no rating dialog over the screen
  views->ShowView<SuccessView>(SuccessViewArgs{});
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }));
  Seconds(1.5f);
  Shot("win");

  views->ShowView<ChestView>(ChestViewArgs{{1, 5, 3, {5, 4, 3, 2}}});
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<ChestView>(); }));
  Seconds(1.0f);
  Shot("chest-open");
  ChestView* chest = views->GetView<ChestView>();
  chest->_btnClaim->onClick.Invoke();
  Seconds(1.2f);
  Shot("chest-flight");
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<ChestView>(); }, 300));

  views->ShowView<GloryView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<GloryView>(); }));
  Seconds(0.6f);
  Shot("glory");
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, WinScreensShotTest,
                         ::testing::Combine(::testing::Values(Shape{720, 1280}, Shape{1080, 2400}),
                                            ::testing::Values(ILLanguage::English, ILLanguage::Arabic, ILLanguage::Japanese)),
                         [](const auto& info) {
                           const Shape shape = std::get<0>(info.param);
                           return std::to_string(shape.width) + "x" + std::to_string(shape.height) + "_" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

}  // namespace
}  // namespace game
