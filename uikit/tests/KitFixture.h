/*
 * Each test starts and ends with the same resets of the kit's and engine's singletons, so no
 * screen size, preference or loaded asset leaks from one test into the next. SetUp points the
 * preferences at the scratch folder and picks a phone screen, which a test may replace through
 * SetScreen. Time moves only when a test calls Frames.
 */
#pragma once
// A running engine, a scratch preference folder, a phone-shaped screen and the kit's
// process-wide state back at its start.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "uikit/Util/MavoUIResourcesManager.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui::testing {

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    engine::Preferences::Instance().Reset(dir.Path());
    SetScreen(1080, 2340);
    util::MavoUIResourcesManager::Instance().Reset();
    engine::Resources::Clear();
  }
  void TearDown() override {
    engine::Resources::Clear();
    util::MavoUIResourcesManager::Instance().Reset();
    engine::DeviceInfo::Instance().Reset();
    UIUtils::ResetForTesting();
    engine::Preferences::Instance().Reset();
  }
  static void SetScreen(int width, int height) {
    engine::DeviceInfo::Instance().Reset();
    engine::DeviceInfo::Instance().SetScreenSize(width, height);
    UIUtils::ResetForTesting();
  }
  void Frames(int count, float dt = 1 / 60.0f) {
    for (int i = 0; i < count; ++i) engine.Step(dt);
  }

  // Declared before the engine, so the folder is removed only after the engine has been destroyed.
  engine::TempDir dir{"uikit-test"};
  engine::Engine engine;
};

}  // namespace mavo::ui::testing
