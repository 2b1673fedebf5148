/*
 * Gives library tests a packaged-assets folder of their own and helpers to fill it. Package and
 * PackageIgnore write a file and list it in the asset catalogue, while Download writes to the path
 * where the library keeps its downloaded lists. SetUp redirects the static assets path and
 * TearDown puts it back. Tests write their lists first, then start a library load and run it to
 * its end with Await.
 */
#pragma once
// The picture library on a scratch persistent folder and a scratch packaged-assets folder:
// small library lists are written as packaged copies or downloaded files in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {

class LibraryTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // The path is static and outlives the test, so the old one is kept for TearDown.
    _previousAssets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(assets.Path());
    WriteCatalogue();
  }
  void TearDown() override {
    FoundationTest::TearDown();
    engine::Paths::SetAssetsPath(_previousAssets);
    // Drops the catalogue of the scratch folder, so that later lookups start from the restored
    // path.
    engine::AssetCatalogue::ResetDefault();
  }

  // `count` pictures "<diff>_<first + i>_<tag>" of that difference count and rating score.
  static std::vector<DifferenceLibraryPic> Pics(int diff, int count, int score = 3, const std::string& tag = "p",
                                                int first = 0) {
    std::vector<DifferenceLibraryPic> pics;
    for (int i = 0; i < count; ++i) {
      DifferenceLibraryPic pic;
      // Pics(10, 3, 3, "stack") gives 10_0_stack, 10_1_stack and 10_2_stack, with times 0, 1 and
      // 2.
      pic.id = std::to_string(diff) + "_" + std::to_string(first + i) + "_" + tag;
      pic.a_g = "7";
      pic.diff = diff;
      pic.rate_score = score;
      pic.time = first + i;
      pics.push_back(pic);
    }
    return pics;
  }
  static std::string ListText(const std::vector<DifferenceLibraryPic>& pics) {
    DifferenceLibraryConfig list;
    list.datas = pics;
    return list.ToJson();
  }
  static std::vector<std::string> Ids(const std::vector<DifferenceLibraryPic>& pics) {
    std::vector<std::string> ids;
    for (const auto& pic : pics) ids.push_back(pic.id);
    return ids;
  }

  // The packaged copy of the list of `diff`.
  void Package(int diff, const std::vector<DifferenceLibraryPic>& pics) { PackageText(diff, ListText(pics)); }
  void PackageText(int diff, const std::string& text) {
    const std::string name = content::PackagedLibraryListName(diff);
    engine::FileSystem::WriteFileAtomic(assets.Path() / name, text);
    // The file alone is not enough: it also needs its entry in the catalogue, which is written
    // anew straight after.
    _entries.push_back(name);
    WriteCatalogue();
  }
  void PackageIgnore(const std::string& text) {
    engine::FileSystem::WriteFileAtomic(assets.Path() / std::string(content::kPackagedIgnoreName), text);
    _entries.push_back(std::string(content::kPackagedIgnoreName));
    WriteCatalogue();
  }
  // The downloaded file of the list of `diff`.
  void Download(int diff, const std::string& text) {
    engine::FileSystem::WriteFileAtomic(DifferenceLibraryManager::GetDifferenceLibraryPersistentPath(diff), text);
  }
  static std::string IgnoreText(const std::vector<std::pair<std::string, std::string>>& entries) {
    DifferenceLibraryIgnoreConfig config;
    for (const auto& [type, id] : entries) config.datas.push_back({type, id});
    return config.ToJson();
  }
  // Loads the ignore list as the library does at start.
  void LoadIgnore() {
    auto loading = Library().LoadDifferenceLibraryIgnoreConfig();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(Await(loading));
  }

  static DifferenceLibraryManager& Library() { return DifferenceLibraryManager::Instance(); }

  // Steps frames (letting worker reads finish) until the task is done.
  template <class T>
  bool Await(const engine::Task<T>& task, int frames = 200) {
    // Gives up after the frame limit, 200 frames or about 3.3 seconds of game time by default, and
    // then returns false instead of hanging.
    for (int i = 0; i < frames && !task.IsCompleted(); ++i) {
      // Workers are drained before the step, so the frame can already pick up what they have read.
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
    if (task.IsFaulted()) ADD_FAILURE() << engine::DescribeException(task.Exception());
    return task.IsCompleted();
  }

  engine::TempDir assets{"library-assets"};
  engine::LogCapture log;

 private:
  // Rebuilds the whole file from _entries and then resets the default catalogue, so the next
  // lookup does not use the earlier one. Names go into the JSON unescaped and must not contain
  // quotes or backslashes.
  void WriteCatalogue() {
    std::string entries;
    for (const auto& name : _entries) {
      if (!entries.empty()) entries += ",";
      entries += R"({"key": ")" + name + R"(", "path": ")" + name + R"(", "type": "text"})";
    }
    engine::FileSystem::WriteFileAtomic(assets.Path() / "catalogue.json", "{\"entries\": [" + entries + "]}");
    engine::AssetCatalogue::ResetDefault();
  }

  std::filesystem::path _previousAssets;
  std::vector<std::string> _entries;
};

}  // namespace game::testing
