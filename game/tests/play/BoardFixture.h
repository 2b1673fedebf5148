#pragma once
// The play screen's board on the real screens with routed input: levels from the packaged
// pictures or from small pictures built in the test, and the board's zoom at hand.
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleBuilder.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputInjector.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/ContentLayout.h"
#include "game/foundation/HandleOneTouchInputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureBase.h"
#include "game/play/PictureDiff.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/tests/play/PlayFixture.h"

namespace game::testing {

// A level picture read straight from a bundle file (no download road).
class BundleLevelAsset : public LevelAsset {
 public:
  BundleLevelAsset(const std::filesystem::path& file, LevelType type) {
    _id = file.filename().string();
    _assetsType = type;
    _DiffAB = engine::AssetBundle::LoadFromFile(file);
    if (_DiffAB) ReadEntries();
    SetAssetState(LevelAssetState::LoadSuccess);
  }
};

class BoardTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    engine::GameObject* input = engine::GameObject::Create("EventSystem");
    input->AddComponent<engine::EventSystem>();
    input->AddComponent<HandleOneTouchInputModule>();
    // Past the first level, whose tutorial holds the board until its steps are answered.
    UserInfoManager::Instance().Data().SetPlayerLevel(2, false);
    Step();
  }

  // A picture of `design` pixels with one difference per entry of `patches` (centre, size),
  // frame sprites of 50 × 40 pixels, started as a level of `type`.
  LevelView* StartPicture(engine::Vector2 design, const std::vector<engine::Rect>& patches,
                          LevelType type = LevelType::Main) {
    LevelData data;
    data.ID = "test_" + std::to_string(++_pictures);
    data.DiffCount = static_cast<int>(patches.size());
    data.DesignSize = design;
    for (const engine::Rect& p : patches) {
      data.DiffPos.push_back({p.x, p.y});
      data.DiffFramePos.push_back({p.x + 4, p.y + 6});
    }
    engine::BundleBuilder builder;
    builder.AddText(std::string(content::kDataAsset), data.ToJson());
    engine::Texture base(static_cast<int>(design.x / 10), static_cast<int>(design.y / 10));
    base.Fill(engine::Color{0.3f, 0.6f, 0.4f, 1});
    builder.AddSprite(std::string(content::kBaseSprite), base);
    engine::Texture frame(50, 40);
    frame.Fill(engine::Color{1, 1, 1, 1});
    for (std::size_t i = 0; i < patches.size(); ++i) {
      engine::Texture patch(static_cast<int>(patches[i].width), static_cast<int>(patches[i].height));
      patch.Fill(engine::Color{1, 0, 0, 1});
      builder.AddSprite(content::PatchSpriteName(static_cast<int>(i) + 1), patch);
      builder.AddSprite(content::FrameSpriteName(static_cast<int>(i) + 1), frame);
    }
    const auto file = dir.Path() / "pictures" / data.ID;
    engine::FileSystem::CreateDirectories(file.parent_path());
    EXPECT_TRUE(builder.Write(file));
    auto asset = std::make_shared<BundleLevelAsset>(file, type);
    LevelManager::Instance().LoadLevel(asset, nullptr, false);
    if (!FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); })) return nullptr;
    return views->GetView<LevelView>();
  }

  LevelRectPictureWidget* Board() const { return views->GetView<LevelView>()->Board(); }
  LevelTouchScale* Zoom() const { return views->GetView<LevelView>()->TouchScale(); }
  engine::RectTransform* PictureRect(int half) const {
    PictureBase* picture = half == 1 ? Board()->_pictureOrigin.Get() : Board()->_pictureMix.Get();
    return engine::RectTransform::Of(picture->GetGameObject());
  }
  // The screen centre of a picture's frame (the part on view).
  engine::Vector2 FrameCentre(int half) const {
    const engine::Rect r = engine::RectTransform::Of(PictureRect(half)->GetGameObject()->Parent())->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Steps until the injected gesture ending at `lastFrame` has been applied, plus `extra` frames.
  void RunTo(int64_t lastFrame, int extra = 1) {
    while (engine.Time().frameCount < lastFrame + extra) Step();
  }

 private:
  int _pictures = 0;
};

}  // namespace game::testing
