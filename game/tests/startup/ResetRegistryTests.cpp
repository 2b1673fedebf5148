// Each process-wide service registers its own reset: one call brings every one of them back to
// its start state. A service that forgets to register fails here by name.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/Permission.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/EventManager.h"
#include "game/collections/EventResource.h"
#include "game/foundation/DebugToolsGate.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLoopCoroutine.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameViewRegistry.h"
#include "game/foundation/PopupWindowData.h"
#include "game/foundation/RandomUtil.h"
#include "game/startup/SplashView.h"
#include "game/foundation/TimeUtility.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/integration/RevaRUVService.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/RankManager.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "platform/crashlytics/Crashlytics.h"
#include "platform/auth/FirebaseAuth.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using platform::firebase::Crashlytics;
using platform::firebase::FirebaseAuth;

// One row of the table. The two functions work as a pair: atStart has to return false once change
// has run and true again after the reset. It runs twice, so it must give a fresh answer each time.
struct Service {
  const char* name;
  std::function<void()> change;   // moves the service away from its start state
  std::function<bool()> atStart;  // whether it is back
};

class ResetRegistryTest : public testing::FoundationTest {};

// Works in three passes over one table: change everything, confirm that each change shows, then
// reset once and confirm that each row is back. To cover a new service, add a row whose change is
// visible to its own atStart.
TEST_F(ResetRegistryTest, OneCallBringsEveryProcessWideServiceBack) {
  // Rows read state in ways that do not disturb it. Where asking for Instance() would itself
  // create the object, as with UserInfoManager, the row asks HasInstance() instead, and creating
  // the object is the change. The stored record row does call Instance() in both functions, so it
  // accepts a cleared record as well as a newly made one. The remote values row sets probe to 1
  // and expects 0 after the reset, not the 9 passed in the call.
  const std::vector<Service> services = {
      {"log level", [] { engine::Log::SetMinimumLevel(engine::LogLevel::Error); },
       [] {
         // The capture is local, so each call sees only its own probe. With the minimum at Error
         // the Info line is dropped and the result is false; once the level is back the line is
         // captured and the result is true.
         engine::LogCapture capture;
         engine::Log::Info("probe");
         return capture.Contains("probe");
       }},
      {"haptics", [] { engine::Haptics::Play(engine::HapticType::Success); },
       [] { return engine::Haptics::Events().empty(); }},
      {"permission", [] { engine::Permission::RequestUserPermission("camera"); },
       [] { return engine::Permission::Requested().empty(); }},
      {"device facts", [] { engine::DeviceInfo::Instance().SetScreenSize(3, 5); },
       [] { return engine::DeviceInfo::Instance().ScreenWidth() != 3; }},
      {"extra CA", [] { engine::WebRequest::SetExtraCaFile("dev-ca.pem"); },
       [] { return engine::WebRequest::ExtraCaFile().empty(); }},
      {"preferences", [] { engine::Preferences::Instance().SetInt("probe", 7); },
       [] { return engine::Preferences::Instance().GetInt("probe", 0) == 0; }},
      {"write fault", [] { engine::FileSystem::InjectWriteFault(engine::WriteFault::Write); },
       [] { return engine::FileSystem::WriteFileAtomic(engine::Paths::PersistentDataPath() / "probe", "x"); }},
      {"Crashlytics", [] { Crashlytics::Instance().Log("probe"); },
       [] { return Crashlytics::Instance().LogLines().empty(); }},
      {"FirebaseAuth", [] { FirebaseAuth::Instance().SignIn("user"); },
       [] { return !FirebaseAuth::Instance().CurrentUser(); }},
      {"framework debug", [] { LegacySDKProxy::SetIsDebug(true); }, [] { return !LegacySDKProxy::IsDebug(); }},
      {"remote values", [] { LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{{"probe", "1"}}); },
       [] { return LegacySDKProxy::GetRemoteInt("probe", 9) == 0; }},
      {"remote fetch listeners", [] { LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add([](bool) {}); },
       [] { return LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Count() == 0; }},
      {"FirebaseExtension", [] { FirebaseExtension::Enable(); }, [] { return !FirebaseExtension::IsEnable(); }},
      {"background tick", [] { GameLoopCoroutine::OnBackUpdateEvent.Subscribe(GameLoopCoroutine::Action([] {})); },
       [] { return GameLoopCoroutine::OnBackUpdateEvent.Count() == 0; }},
      {"cheat time", [] { TimeUtility::CHEAT_TIME_OFFSET = 60; }, [] { return TimeUtility::CHEAT_TIME_OFFSET == 0; }},
      {"SDK ready", [] { GameMgr::IsSDKInited = true; }, [] { return !GameMgr::IsSDKInited; }},
      {"remote fetch seen", [] { RevaRUVService::Instance().SetIsRemoteFetchComplete(true); },
       [] { return !RevaRUVService::Instance().IsRemoteFetchComplete(); }},
      {"Analytics", [] { Analytics::InitAnalytics(); }, [] { return !Analytics::IsInited(); }},
      {"screen classes", [] { GameViewRegistry::RegisterGameViews(); }, [] { return ViewMgr::ViewClasses().empty(); }},
      {"back disabled", [] { ViewMgr::disableBack = true; }, [] { return !ViewMgr::disableBack; }},
      {"debug tools", [] { DebugToolsGate::ShowDebugPanel = [] {}; }, [] { return !DebugToolsGate::ShowDebugPanel; }},
      {"random", [] { RandomUtil::NextInt(10); }, [] { return RandomUtil::Seed() == 0; }},
      {"splash deadline", [] { SplashView::SetDeadlineSeconds(1); },
       [] { return SplashView::DeadlineSeconds() == SplashView::kDefaultDeadlineSeconds; }},
      {"content root", [] { FirebaseConst::SetCDNRoot("https://example.test"); },
       [] { return FirebaseConst::CDNRoot().empty(); }},
      {"once-per-process starts",
       [] {
         // The four starters share one function type, which lets a plain braced list hold their
         // addresses. They form a single row because each leaves the same kind of mark, an
         // initialized flag.
         for (auto init : {&GlorySystem::Initialize, &RankManager::InitRankData, &TaskManager::InitDailyTaskData,
                           &EventManager::Init})
           init();
       },
       [] {
         // The row is back at its start only when all four flags are down; a single one still up
         // fails it under the shared row name.
         return !GlorySystem::IsInitialized() && !RankManager::IsInitialized() && !TaskManager::IsInitialized() &&
                !EventManager::IsInitialized();
       }},
      {"running postcard event", [] { EventResource::Create({{"probe", "", ""}, "", ""}, true); },
       [] { return !EventResource::NeedLoadEventResource(); }},
      {"collection progress", [] { AtlasLocalData::Instance().Init(); }, [] { return !AtlasLocalData::HasInstance(); }},
      {"singleton", [] { UserInfoManager::Instance(); }, [] { return !UserInfoManager::HasInstance(); }},
      {"stored record", [] { PopupWindowData::Instance().TheDataShowViewName.push_back("probe"); },
       [] { return PopupWindowData::Instance().TheDataShowViewName.empty(); }},
  };
  // All changes are made before anything is checked, so the single reset below faces every service
  // in its changed state at once.
  for (const auto& service : services) service.change();
  // Guards the table itself: a row whose atStart returned true even after its change would pass
  // the last check without proving a reset. EXPECT rather than ASSERT lets one run name every such
  // row.
  for (const auto& service : services) EXPECT_FALSE(service.atStart()) << service.name << " did not change";

  // The only reset between the two checks, so a row that turns from false to true did so through
  // the registry and not through a call of its own.
  engine::ResetRegistry::ResetAll();
  for (const auto& service : services) EXPECT_TRUE(service.atStart()) << service.name << " was not reset";
}

}  // namespace
}  // namespace game
