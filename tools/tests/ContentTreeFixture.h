#pragma once
// A small content tree built in a scratch folder: picture bundles made with BundleBuilder
// and the lists that name them, in the layout the game reads.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/BundleBuilder.h"
#include "engine/core/Math.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/LevelData.h"

namespace contentcheck::testing {

// One picture: `count` patches of 20 x 20 pixels on a 300 x 200 picture, in a grid.
struct PicturePlan {
  std::string id;
  int count = 5;
  bool frames = false;
  std::function<void(game::LevelData&)> editData;         // change the record before it is packed
  std::vector<std::string> skipSprites;                   // sprite names left out
};

inline game::LevelData MakeLevelData(const PicturePlan& plan) {
  game::LevelData data;
  data.ID = plan.id;
  data.DiffCount = plan.count;
  data.DesignSize = {300, 200};
  for (int i = 0; i < plan.count; ++i) {
    engine::Vector2 centre{20.0f + 40.0f * static_cast<float>(i % 7), 20.0f + 40.0f * static_cast<float>(i / 7)};
    data.DiffPos.push_back(centre);
    if (plan.frames) data.DiffFramePos.push_back(centre);
  }
  if (plan.editData) plan.editData(data);
  return data;
}

inline bool WritePictureBundle(const std::filesystem::path& file, const PicturePlan& plan) {
  auto skipped = [&](const std::string& name) {
    for (const auto& s : plan.skipSprites)
      if (s == name) return true;
    return false;
  };
  engine::BundleBuilder builder;
  builder.AddText(std::string(game::content::kDataAsset), MakeLevelData(plan).ToJson());
  engine::Texture base(300, 200);
  base.Fill(engine::Color{0.2f, 0.5f, 0.3f, 1});
  if (!skipped("base")) builder.AddSprite(std::string(game::content::kBaseSprite), base);
  engine::Texture patch(20, 20);
  patch.Fill(engine::Color{1, 0, 0, 1});
  engine::Texture frame(24, 24);
  frame.Fill(engine::Color{1, 1, 1, 1});
  for (int d = 1; d <= plan.count; ++d) {
    if (!skipped(game::content::PatchSpriteName(d))) builder.AddSprite(game::content::PatchSpriteName(d), patch);
    if (plan.frames && !skipped(game::content::FrameSpriteName(d)))
      builder.AddSprite(game::content::FrameSpriteName(d), frame);
  }
  std::filesystem::create_directories(file.parent_path());
  return builder.Write(file);
}

class ContentTree {
 public:
  // The tree sits one level down, so a test may put files beside it.
  ContentTree() { std::filesystem::create_directories(_root); }

  const std::filesystem::path& Root() const { return _root; }

  // A served picture, listed in the served 15-difference list when it has 15 differences,
  // else in the packaged list of its count.
  void AddPicture(const PicturePlan& plan, const std::string& a_g = "") {
    WritePictureBundle(Root() / game::content::BundlePath(plan.id), plan);
    List(plan.id, plan.count, a_g);
  }

  void List(const std::string& id, int count, const std::string& a_g = "") {
    game::DifferenceLibraryPic pic;
    pic.id = id;
    pic.a_g = a_g;
    pic.diff = count;
    pic.time = 1;
    (count == 15 ? _served15 : _packaged[count]).datas.push_back(pic);
  }

  // Writes the lists (call after the pictures).
  void WriteLists() {
    if (!_served15.datas.empty()) Write(game::content::kLibrary15Release, _served15.ToJson(true));
    for (auto& [count, list] : _packaged) {
      Write(std::string(game::content::kPackagedFolder) + "/" + game::content::PackagedLibraryListName(count),
            list.ToJson(true));
    }
  }

  void Write(std::string_view relative, std::string_view text) {
    std::filesystem::create_directories((Root() / relative).parent_path());
    engine::FileSystem::WriteFileAtomic(Root() / relative, text);
  }

 private:
  engine::TempDir _dir{"content-tree"};
  std::filesystem::path _root = _dir / "content";
  game::DifferenceLibraryConfig _served15;
  std::map<int, game::DifferenceLibraryConfig> _packaged;
};

}  // namespace contentcheck::testing
