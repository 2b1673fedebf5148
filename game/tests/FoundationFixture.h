#pragma once
// A running engine on a fixed clock (UTC as the local zone), a scratch persistent
// folder, and every process-wide service of the foundation back at its start state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "game/foundation/StorageTool.h"

namespace game::testing {

class FoundationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetServices();
    _previousData = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.Path());
    engine::Preferences::Instance().Reset(dir.Path());
    StorageTool::Init();
    engine.GetClock().SetLocalOffset(std::chrono::minutes(0));
    SetNow(2024, 3, 5, 17, 8, 9);
  }

  void TearDown() override {
    engine.Settle();
    engine::FileSystem::ClearWriteFault();
    ResetServices();
    engine::Paths::SetPersistentDataPath(_previousData);
    engine::Preferences::Instance().Reset();
    StorageTool::Init();
  }

  void SetNow(int year, int month, int day, int hour, int minute, int second) {
    engine::CivilTime civil;
    civil.year = year;
    civil.month = month;
    civil.day = day;
    civil.hour = hour;
    civil.minute = minute;
    civil.second = second;
    engine.GetClock().SetFixed(engine::Clock::FromCivil(civil));
  }

  // Every process-wide service registers its own reset; one call brings them all back.
  static void ResetServices() { engine::ResetRegistry::ResetAll(); }

  std::filesystem::path _previousData;
  engine::TempDir dir{"foundation-test"};
  engine::Engine engine;
};

}  // namespace game::testing
