#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentDescription.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/startup/GameViewRegistry.h"
#include "game/foundation/ViewMgr.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class StartupAssetsTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    GameViewRegistry::RegisterGameViews();  // the screen classes are component types of their layouts
  }
};

// Every screen file parses, and builds with every sprite it names resolved.
TEST_F(StartupAssetsTest, EveryScreenLayoutLoadsAndBuilds) {
  int layouts = 0;
  for (const auto& entry : engine::AssetCatalogue::Default().Entries()) {
    if (entry.type != "layout" || (!entry.HasLabel("views") && entry.key != "Views/SplashView")) continue;
    ++layouts;
    std::string error;
    auto layout = engine::LayoutLoader::Load(entry.key, &error);
    ASSERT_NE(layout, nullptr) << entry.key << ": " << error;
    engine::LogCapture log;
    engine::GameObject* built = engine::LayoutLoader::Instantiate(*layout);
    ASSERT_NE(built, nullptr) << entry.key;
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << entry.key << " logged an error";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "")) << entry.key << " logged a warning";
    engine::Destroy(built);
  }
  EXPECT_GE(layouts, 38);
}

// Every component type any layout file names is registered: by its own file's registrar (which
// the linker must keep although no code calls into it) or, for screens, by the screen registry.
TEST_F(StartupAssetsTest, EveryTypeALayoutFileNamesIsRegistered) {
  std::map<std::string, std::string> named;  // type -> first file naming it
  std::function<void(const nlohmann::json&, const std::string&)> visit = [&](const nlohmann::json& object,
                                                                            const std::string& file) {
    for (const auto& component : object.value("components", nlohmann::json::array()))
      named.emplace(component.value("type", ""), file);
    for (const auto& child : object.value("children", nlohmann::json::array())) visit(child, file);
  };
  const std::filesystem::path root = engine::Paths::AssetsPath();
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".layout") continue;
    // The level review tool's screens name the developer tools' types; its own tests check them.
    if (std::filesystem::relative(entry.path(), root).string().rfind("Views/Acceptance/", 0) == 0) continue;
    auto text = engine::FileSystem::ReadText(entry.path());
    ASSERT_TRUE(text.Ok()) << entry.path() << ": " << text.error;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << entry.path();
    visit(json["root"], std::filesystem::relative(entry.path(), root).string());
    ++files;
  }
  ASSERT_GT(files, 0) << "no layout under " << root;
  for (const auto& [type, file] : named)
    EXPECT_NE(engine::LayoutRegistry::Find(type), nullptr) << "'" << type << "' (named by " << file << ") is not registered";
  EXPECT_TRUE(engine::LayoutRegistry::ClaimedTwice().empty());
}

// Every string a described field writes: references write the path of their object.
class StringsWriter : public engine::FieldWriter {
 public:
  void Null() override {}
  void Bool(bool) override {}
  void Integer(long long) override {}
  void Number(double) override {}
  void String(std::string_view value) override { strings.emplace_back(value); }
  void BeginArray() override {}
  void EndArray() override {}
  void BeginObject() override {}
  void Key(std::string_view) override {}
  void EndObject() override {}
  std::vector<std::string> strings;
};

// A copy of any packaged layout's tree points into itself: no described reference of the copy is
// left on the tree it was copied from.
TEST_F(StartupAssetsTest, ACopyOfEveryLayoutReferencesOnlyItself) {
  int checked = 0;
  for (const auto& entry : engine::AssetCatalogue::Default().Entries()) {
    if (entry.type != "layout") continue;
    auto layout = engine::LayoutLoader::Load(entry.key);
    ASSERT_NE(layout, nullptr) << entry.key;
    engine::GameObject* original = engine::LayoutLoader::Instantiate(*layout);
    ASSERT_NE(original, nullptr) << entry.key;
    original->SetActive(false);  // the copy's hooks need not run
    engine::GameObject* copy = engine::Instantiate(original);
    ASSERT_NE(copy, nullptr) << entry.key;
    const std::string from = original->Path();
    std::vector<engine::GameObject*> objects{copy};
    for (std::size_t i = 0; i < objects.size(); ++i) {
      for (engine::GameObject* child : objects[i]->Children()) objects.push_back(child);
      for (const auto& component : objects[i]->AllComponents()) {
        auto description = engine::ComponentDescriptions::Of(*component);
        if (!description) continue;
        for (const auto& field : description->fields) {
          if (!field.write || !field.remap) continue;
          StringsWriter written;
          field.write(*component, written);
          for (const auto& path : written.strings) {
            ++checked;
            EXPECT_TRUE(path != from && path.rfind(from + "/", 0) != 0)
                << entry.key << ": " << description->typeName << "." << field.name << " on " << objects[i]->Path()
                << " still points at the original: " << path;
          }
        }
      }
    }
    engine::Destroy(copy);
    engine::Destroy(original);
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace game
