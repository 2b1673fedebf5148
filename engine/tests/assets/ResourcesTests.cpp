/*
 * Checks loading by name from the Resources folder and the building of a singleton from a
 * registered template. The fixture points the process-wide assets path at its temporary folder, so
 * files written under root/Resources are found by their path without extension.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/scene/Singleton.h"
#include "engine/storage/Paths.h"
#include "engine/tests/assets/AssetFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::AssetCatalogue;
using engine::AssetLoadHandle;
using engine::AsyncOperationStatus;
using engine::LogLevel;
using engine::Sprite;
using engine::TextAsset;
using engine::Texture;

using namespace engine::asset_test;

struct TemplatedManager : engine::MonoSingleton<TemplatedManager> {
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::LoadedFromResources, false, "Managers/Templated", false};
  }
  int configured = 0;
};

class AssetResources : public Asset {
 protected:
  void SetUp() override {
    Asset::SetUp();
    previous = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(root);
  }
  // The path and the Resources state are static and outlive the fixture, so both are put back for
  // the next test.
  void TearDown() override {
    engine::Paths::SetAssetsPath(previous);
    engine::Resources::Clear();
  }
  fs::path previous;
};

TEST_F(AssetResources, LoadByPathWithoutExtension) {
  Write(root / "Resources/build_info.txt", "1.2.0-100");
  fs::create_directories(root / "Resources/Icons");
  ASSERT_TRUE(engine::ImageCodec::SavePng(Checker(3, 3, 1), root / "Resources/Icons/star.png"));

  auto info = engine::Resources::Load<TextAsset>("build_info");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Text(), "1.2.0-100");
  // Compares pointers: a repeated load must give the same object, not an equal one.
  EXPECT_EQ(engine::Resources::Load<TextAsset>("build_info"), info);
  ASSERT_TRUE(engine::Resources::Load<Sprite>("Icons/star"));
  EXPECT_FALSE(engine::Resources::Load<TextAsset>("Icons/star"));
  EXPECT_FALSE(engine::Resources::Load<TextAsset>("nothing"));

  engine::LogCapture log;
  // The file does exist one level above Resources, so the failed load comes from the path check,
  // which the log line confirms.
  Write(root / "secret.txt", "no");
  EXPECT_FALSE(engine::Resources::Load<TextAsset>("../secret"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "leaves the resources folder"));
}

TEST_F(AssetResources, TemplatesBackResourceSingletons) {
  // The field defaults to 0, so reading 7 from the instance shows that this callback configured
  // it.
  engine::Resources::RegisterTemplate(
      "Managers/Templated", [](engine::GameObject& root) { root.AddComponent<TemplatedManager>()->configured = 7; });
  TemplatedManager* manager = TemplatedManager::Instance();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->configured, 7);
  EXPECT_TRUE(manager->GetGameObject()->ActiveInHierarchy());
  const engine::GameObject* original = engine::Resources::LoadTemplate("Managers/Templated");
  ASSERT_TRUE(original);
  // The singleton is a separate, active object, while the template itself stays inactive and so
  // does not run in the scene.
  EXPECT_NE(original, manager->GetGameObject());
  EXPECT_FALSE(original->ActiveInHierarchy());
  TemplatedManager::DestroyInstance(true);
}

}  // namespace
