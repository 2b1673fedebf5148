#pragma once
// Collections against the loopback HTTPS test server (DownloadTest): lists, level lists, covers,
// thumbnails and bundles on the origin "https://origin.test", a packaged list of the test's
// own in a scratch assets folder, and the collection folder of the scratch persistent folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasItemAsset.h"
#include "game/collections/AtlasPictureAsset.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/ViewMgr.h"
#include "game/startup/GameViewRegistry.h"
#include "game/tests/catalogue/DownloadFixture.h"

namespace game::testing {

class CollectionsTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    _previousAssets = engine::Paths::AssetsPath();
  }
  void TearDown() override {
    if (views) ViewMgr::ClearViewClasses();
    DownloadTest::TearDown();
    engine::Paths::SetAssetsPath(_previousAssets);
    engine::AssetCatalogue::ResetDefault();
  }

  // The game's screens on a live screen manager (with the app's packaged assets).
  void StartScreens() {
    engine::LayoutLoader::ClearCache();
    ViewMgr::ClearViewClasses();
    GameViewRegistry::RegisterGameViews();
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    views = root->AddComponent<ViewMgr>();
    views->InitViewMgr();
  }

  // Makes `list` the packaged "Configs/AtlasConfig" (the packaged assets then hold only it).
  void Package(const AtlasConfig& list) {
    const std::filesystem::path root = _assets.Path();
    engine::FileSystem::WriteFileAtomic(
        root / "catalogue.json",
        std::string_view(R"({"entries": [{"key": "Configs/AtlasConfig", "path": "Configs/AtlasConfig.json", "type": "json"}]})"));
    engine::FileSystem::WriteFileAtomic(root / "Configs" / "AtlasConfig.json", list.ToJson(true));
    engine::Paths::SetAssetsPath(root);
    engine::AssetCatalogue::ResetDefault();
  }

  static std::string LevelListPath(const std::string& id) { return "/jix/atlas/config/" + id + ".json"; }
  static std::string CoverPath(const std::string& id) { return "/jix/atlas/cover/" + id + ".png"; }
  static std::string ThumbnailPath(const std::string& id) { return "/jix/atlas/thumbnail/" + id + ".png"; }

  static AtlasItemConfig Item(const std::string& id, int levelCount = 3, int price = 10) {
    AtlasItemConfig item;
    item.id = id;
    item.config_url = std::string(kOrigin) + LevelListPath(id);
    item.thumbnail_url = std::string(kOrigin) + CoverPath(id);
    item.levelCount = levelCount;
    item.nameIL.en = "Collection " + id;
    item.price_coin = price;
    return item;
  }
  static AtlasConfig ListOf(const std::vector<std::string>& ids, int levelCount = 3) {
    AtlasConfig list;
    for (const auto& id : ids) list.datas.push_back(Item(id, levelCount));
    return list;
  }
  // Pictures "<id>_<n>" with the generation `generation`.
  static AtlasLevelConfig LevelsOf(const std::string& id, int count, const std::string& generation = "7") {
    AtlasLevelConfig levels;
    levels.id = id;
    for (int i = 0; i < count; ++i) {
      AtlasPic pic;
      pic.id = "15_" + std::to_string(i) + "_" + id;
      pic.a_g = generation;
      pic.diff = 2;
      pic.thumbnail = std::string(kOrigin) + ThumbnailPath(pic.id);
      levels.datas.push_back(pic);
    }
    return levels;
  }
  static std::vector<std::string> Ids(const AtlasConfig& list) {
    std::vector<std::string> ids;
    for (const auto& item : list.datas) ids.push_back(item.id);
    return ids;
  }
  static std::string Png(int width = 12, int height = 8) {
    engine::Texture texture(width, height);
    texture.Fill(engine::Color{0.9f, 0.4f, 0.1f, 1});
    auto bytes = engine::ImageCodec::EncodePng(texture);
    return std::string(bytes.begin(), bytes.end());
  }

  // The cover and the level list of `item` (`pictures` pictures) on the device, so its cell is
  // ready at once, and with `thumbnails` every picture's thumbnail too.
  AtlasLevelConfig OnDevice(const AtlasItemConfig& item, int pictures, bool thumbnails = true) {
    const AtlasLevelConfig levels = LevelsOf(item.id, pictures);
    const AtlasItemAsset files(item);
    EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(files.LocalThumbnailPath, Png()));
    EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(files.configLocalPath, levels.ToJson()));
    for (int i = 0; thumbnails && i < pictures; ++i) {
      const AtlasPictureAsset picture(item.id, i, levels.datas[static_cast<std::size_t>(i)]);
      EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(picture.LocalThumbnailPath(), Png()));
    }
    return levels;
  }

  ViewMgr* views = nullptr;

  std::filesystem::path Atlas() const { return dir.Path() / "Atlas"; }
  // Steps whole frames of game time; saves started on workers in them (a few milliseconds) have landed.
  void Seconds(double seconds) {
    engine.RunFrames(static_cast<int>(seconds * 60 + 0.5), 1.0f / 60);
    engine.DrainWorkers();
  }
  bool FramesUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
    return done();
  }

 private:
  engine::TempDir _assets{"collections-assets"};
  std::filesystem::path _previousAssets;
};

}  // namespace game::testing
