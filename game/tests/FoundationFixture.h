#pragma once
// A running engine on a fixed clock (UTC as the local zone), a scratch persistent
// folder, and every process-wide service of the foundation back at its start state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "framework/gameservices/GameServicePackage.h"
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

  // The achievement record of the package's store, read after every count asked for before it;
  // the frames it takes wait for the store's answers. None when never counted.
  std::optional<mavo::sdk::framework::gameservices::GameServicePackage::LocalRecord> AchievementRecord(
      mavo::sdk::framework::gameservices::GameServicePackage& package, const std::string& id) {
    const bool lockstep = engine.IsLockstep();
    engine.SetLockstep(true);
    auto read = package.GetLocalRecord(id);
    for (int i = 0; i < 60 && !read.IsCompleted(); ++i) engine.Step(1.0f / 60);
    engine.SetLockstep(lockstep);
    EXPECT_TRUE(read.IsCompleted()) << id;
    return read.IsCompleted() ? read.Result() : std::nullopt;
  }

  // Every process-wide service registers its own reset; one call brings them all back.
  static void ResetServices() { engine::ResetRegistry::ResetAll(); }

  std::filesystem::path _previousData;
  engine::TempDir dir{"foundation-test"};
  engine::Engine engine;
};

}  // namespace game::testing
