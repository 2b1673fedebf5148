#pragma once
// A running engine on a fixed clock (UTC as the local zone), a scratch persistent
// folder, and every process-wide service of the foundation back at its start state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Singleton.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLoopCoroutine.h"
#include "game/foundation/StorageTool.h"
#include "game/foundation/TimeUtility.h"
#include "platform/firebase/Crashlytics.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/firebase/FirebaseInstallations.h"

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

  static void ResetServices() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    engine::SingletonRegistry::ResetAll();
    platform::firebase::Crashlytics::Instance().Reset();
    platform::firebase::FirebaseAuth::Instance().SignOut();
    platform::firebase::FirebaseInstallations::Instance().SetNextOutcome(
        platform::firebase::FirebaseInstallations::Outcome::Token);
    platform::firebase::FirebaseInstallations::Instance().SetToken({});
    FirebaseExtension::Reset();
    GameLoopCoroutine::OnBackUpdateEvent.Clear();
    mavo::sdk::framework::LegacySDKProxy::SetIsDebug(false);
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::nullopt);
    TimeUtility::CHEAT_TIME_OFFSET = 0;
  }

  std::filesystem::path _previousData;
  engine::TempDir dir{"foundation-test"};
  engine::Engine engine;
};

}  // namespace game::testing
