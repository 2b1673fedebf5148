// [SpecialEndShot] the special chest and the special end screen after a won special level, drawn
// offscreen at two screen shapes in a left-to-right, a right-to-left and a CJK language.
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
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/views/SpecialChestView.h"
#include "game/tests/catalogue/SpecialFixture.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

struct Shape {
  int width, height;
};

class PackagedSpecialAsset : public LevelAsset {
 public:
  PackagedSpecialAsset(const PicConfig& pic, int index) : LevelAsset(pic.id, LevelType::Special, pic.GetStorageLinkUrl()) {
    _level = index;
  }
};

std::string CodeOf(ILLanguage language) {
  for (const auto& [known, code] : ILTranslate::LanguageCodeMap())
    if (known == language) return code;
  return "?";
}

class SpecialEndShotTest : public testing::PlayTest, public ::testing::WithParamInterface<std::tuple<Shape, ILLanguage>> {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Shape shape = std::get<0>(GetParam());
    PlayTest::SetUp();
    engine::DeviceInfo::Instance().SetScreenSize(shape.width, shape.height);
    Remote({{"special_chest_coins", "30"}, {"level_interstitial", "100"}});
    ILTranslate::ChangeLanguage(std::get<1>(GetParam()));
    auto* scaler = views->GetGameObject()->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    UserInfoManager::Instance().InitLocalUserData();
    UserInfoManager::Instance().Data().SetPlayerLevel(12, false);
    SpecialLevelManager::Instance().SetSpecialLevelConfig(testing::SpecialListOf(5));
    SpecialLocalData::Instance().RefreshSpecialData();
    for (auto& entry : SpecialLocalData::Instance().SpecialData.SpecialLevelDatas)
      entry.SpecialLevelState = ESpecialLevelState::Play;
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
  static void ExpectFilled(const engine::Ref<engine::Text>& text) {
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->text.empty());
  }
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SceneRenderer> scene;
};

TEST_P(SpecialEndShotTest, ChestThenEndScreenAfterAWin) {
  const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
  auto asset = std::make_shared<PackagedSpecialAsset>(pic, 4);
  asset->LoadAsset();
  LevelManager::Instance().LoadLevel(asset, nullptr, false);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); }));
  Seconds(0.5f);
  LevelManager::Instance().Success();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SpecialChestView>(); }, 120));
  Seconds(0.3f);
  SpecialChestView* chest = views->GetView<SpecialChestView>();
  ExpectFilled(chest->_txtCoinNum);
  Shot("special-chest");

  chest->_returnBtn->onClick.Invoke();
  SpecialAtlasLevelEndView* end = views->GetView<SpecialAtlasLevelEndView>();
  ASSERT_TRUE(FramesUntil([&] { return end->_btnReturn->IsInteractable(); }, 120));
  Seconds(0.3f);
  ExpectFilled(end->_txtLevel);
  Shot("special-end");
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, SpecialEndShotTest,
                         ::testing::Combine(::testing::Values(Shape{720, 1280}, Shape{1080, 2400}),
                                            ::testing::Values(ILLanguage::English, ILLanguage::Arabic, ILLanguage::Japanese)),
                         [](const auto& info) {
                           const Shape shape = std::get<0>(info.param);
                           return std::to_string(shape.width) + "x" + std::to_string(shape.height) + "_" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

}  // namespace
}  // namespace game
