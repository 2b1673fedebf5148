#pragma once
// What the settings tests share: the property store open over the framework database in the
// test's own folder, a packaged "build_info" of the test's choosing, tasks run to their end on the
// frame clock, and a restart of the process over the same folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqlitePropertyStorage.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::testing {

class SettingsTest : public FrameworkTest {
 protected:
  static constexpr int64_t kNow = 1767225600000;  // 2026-01-01 00:00 UTC

  SettingsTest() : _previousAssets(engine::Paths::AssetsPath()) {
    engine::Paths::SetAssetsPath(assets.Path());
    engine::Resources::Clear();
    DateTimeUtils::Clock().SetFixedUnixMs(kNow);
    engine.SetLockstep(true);  // each frame waits for the database's answers
    OpenStore();
  }
  ~SettingsTest() override {
    Quiet();
    DateTimeUtils::Clock().UseSystem();
    engine::Paths::SetAssetsPath(_previousAssets);
    engine::Resources::Clear();
  }

  void OpenStore() {
    engine::Preferences::Instance().Reset(dataDir.Path());
    Run(storage::MavoDatabase::Instance().InitDatabase());
    Run(storage::AppProperty::Initialize(
        std::make_shared<storage::SqlitePropertyStorage>(storage::MavoDatabase::Instance().GetDatabase()), 256));
  }
  // Until the writes started without waiting have landed.
  void Quiet() {
    for (int i = 0; i < 3; ++i) {
      engine.Awaited().WaitIdle(std::chrono::seconds(30));
      engine.Settle();
    }
  }
  // A new process over the same data folder: every service fresh, the store open again.
  void Restart() {
    Quiet();
    engine::ResetRegistry::ResetAll();
    OpenStore();
  }
  void BuildInfo(const std::string& text) {
    std::filesystem::create_directories(assets.Path() / "Resources");
    std::ofstream(assets.Path() / "Resources" / "build_info.txt") << text;
    engine::Resources::Clear();
  }

  // Frames until the task completed; whether it did.
  template <class T>
  bool Finish(const engine::Task<T>& task) {
    for (int i = 0; i < 120 && !task.IsCompleted(); ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
    return task.IsCompleted();
  }
  template <class T>
  T Run(const engine::Task<T>& task) {
    EXPECT_TRUE(Finish(task)) << "the task did not complete";
    return task.Result();
  }
  // The stored text of a key; none when nothing is stored.
  std::optional<std::string> Stored(const storage::PropertyKey& key) {
    Quiet();
    return Run(storage::AppProperty::Instance().Storage()->GetProperty(key));
  }

  engine::TempDir assets{"settings-assets"};

 private:
  std::filesystem::path _previousAssets;
};

}  // namespace mavo::sdk::framework::testing
