// The home screen's play button: the one road into a level, and a level whose picture is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/RecordJson.h"
#include "engine/testing/HttpsTestServer.h"
#include "game/catalogue/CDNConfig.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PlayerFollowUpLevelModel.h"
#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "engine/ui/Image.h"
#include "game/progression/views/TaskView.h"
#include "game/catalogue/HardLevelAssetMgr.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/HardLevelRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/BubbleBase.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/GameAssetManager.h"
#include "game/progression/views/LoadingView.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameViewRegistry.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/collections/CommonData.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/TipView.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewWidgets.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/StorageTool.h"
#include "game/progression/views/MessageView.h"
#include "game/tests/catalogue/DownloadFixture.h"
#include "game/tests/GameScreensFixture.h"
#include "platform/crashlytics/Crashlytics.h"

namespace game {
namespace {

// The real screens and layouts under a started screen manager, the home screen open.
class HomeScreenTest : public testing::GameScreensTest {
 protected:
  void SetUp() override {
    GameScreensTest::SetUp();
    engine::GameObject::Create("CoroutineTools")->AddComponent<CoroutineTools>();  // the bubbles' tap watch
    GameMgr::ResetStatics();
    Analytics::Reset();
    FirebaseExtension::Enable();
  }
  void TearDown() override {
    GameMgr::ResetStatics();
    Analytics::Reset();
    GameScreensTest::TearDown();
  }
  MainView* OpenHome() {
    views->ShowView<MainView>(MainViewArgs{.tryPopups = false});
    return FramesUntil([&] { return views->IsViewShow<MainView>(); }) ? views->GetView<MainView>() : nullptr;
  }
  static bool BubbleShown(const engine::Ref<BubbleBase>& bubble) {
    const engine::CanvasGroup* group = bubble ? bubble->cgBubble() : nullptr;
    return group && group->alpha == 1 && group->blocksRaycasts;
  }
  // A tap on an empty corner of the screen, and the frames it takes.
  void TapAway() {
    engine::InputInjector::Tap({20, 1900});
    FramesUntil([] { return false; }, 5);
  }
  static bool Reported(const std::string& part) {
    const auto& reports = platform::firebase::Crashlytics::Instance().DeliveredReports();
    return std::any_of(reports.begin(), reports.end(),
                       [&](const auto& report) { return report.message.find(part) != std::string::npos; });
  }
};

TEST_F(HomeScreenTest, PlayStartsThePlayersLevelThroughTheLevelManagerWithItsPicture) {
  UserInfoManager::Instance().Data().SetPlayerLevel(1, false);
  MainView* home = OpenHome();
  ASSERT_NE(home, nullptr);
  home->OnLevelStartBtnClick();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }));
  EXPECT_FALSE(views->IsViewShow<MainView>());
  const auto& asset = LevelManager::Instance().CurLevelAsset();
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(asset->IsAssetLoadComplete());
  EXPECT_EQ(asset->PictureId(), DifferenceLibraryManager::Instance().GetLevelDatas(1)->front().id);
}

// A picture on the device needs no loading screen: the request is answered before it returns.
TEST_F(HomeScreenTest, APackagedLevelIsLoadedAndHandedOverBeforeTheRequestReturns) {
  UserInfoManager::Instance().Data().SetPlayerLevel(2, false);
  std::shared_ptr<LevelAsset> received;
  MainLevelManager::Instance().LoadLevel([&](std::shared_ptr<LevelAsset> asset) { received = std::move(asset); });
  ASSERT_NE(received, nullptr);
  EXPECT_TRUE(received->IsAssetLoadComplete());
  EXPECT_EQ(received->PictureId(), PackageLevelConfig::Instance()->GetLevelID(2));
  EXPECT_FALSE(views->IsViewShow<LoadingView>());
}

// Start-up only starts the packaged list's load, and only while the player is on a packaged level.
class HomeScreenStartUpTest : public HomeScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(HomeScreenStartUpTest, ThePackagedLevelListLoadsInTheBackgroundForTheEarlyLevelsOnly) {
  const int level = GetParam();
  const std::string address(PackageLevelConfig::addressablePath);
  GameAssetManager::Instance()->ReleaseAsset(address);
  UserInfoManager::Instance().Data().SetPlayerLevel(level, false);
  MainLevelManager::Instance().InitConfig();
  EXPECT_EQ(GameAssetManager::GetAddressAsset<PackageLevelConfig>(address), nullptr) << "returns at once";
  FramesUntil([] { return false; }, 10);
  EXPECT_EQ(GameAssetManager::GetAddressAsset<PackageLevelConfig>(address) != nullptr, level <= 4);
}

INSTANTIATE_TEST_SUITE_P(Levels, HomeScreenStartUpTest, ::testing::Values(3, 5));

// The start button follows the kind of the player's level, with one caption for all three.
TEST_F(HomeScreenTest, TheStartButtonFollowsTheLevelKind) {
  auto rules = GameConfig::GetConfig<HardLevelRemoteConfig>();
  int hard = 0, superHard = 0;
  for (int level = 5; level < 2000 && (!hard || !superHard); ++level) {
    const int kind = rules->GetLevelType(level);
    if (kind == HardLevelRemoteConfig::kHard && !hard) hard = level;
    if (kind == HardLevelRemoteConfig::kSuperHard && !superHard) superHard = level;
  }
  ASSERT_GT(hard, 0);
  ASSERT_GT(superHard, 0);
  struct Case {
    int level;
    bool normal, hardShown, superShown;
  };
  for (const Case c : {Case{4, true, false, false}, Case{hard, false, true, false}, Case{superHard, false, false, true}}) {
    SCOPED_TRACE(c.level);
    UserInfoManager::Instance().Data().SetPlayerLevel(c.level, false);
    MainView* home = OpenHome();
    ASSERT_NE(home, nullptr);
    home->RefreshLevelBtnShow();
    EXPECT_EQ(home->_btnStartLevel->GetGameObject()->ActiveSelf(), c.normal);
    EXPECT_EQ(home->_btnHardPlayLevel->GetGameObject()->ActiveSelf(), c.hardShown);
    EXPECT_EQ(home->_btnSuperHardLevel->GetGameObject()->ActiveSelf(), c.superShown);
    EXPECT_EQ(home->_txtHardLevel->text, home->_txtLevel->text);
    EXPECT_EQ(home->_txtLevel->text, ILTranslate::Translate(ILConsts::Level_Level) + " " + std::to_string(c.level));
  }
}

// Daily tasks open once the level and the event levels won pass 10, and a tap before only tells
// so; the entry is grey with its lock up to level 10.
TEST_F(HomeScreenTest, TheTaskEntryIsLockedUntilLevelAndEventWinsPassTen) {
  struct Case {
    int level, eventWins;
  };
  for (const Case c : {Case{10, 0}, Case{11, 0}, Case{8, 3}, Case{7, 3}}) {
    SCOPED_TRACE(std::to_string(c.level) + " + " + std::to_string(c.eventWins));
    UserInfoManager::Instance().Data().SetPlayerLevel(c.level, false);
    CommonData::Instance().EventPassLevelCount = c.eventWins;
    MainView* home = OpenHome();
    ASSERT_NE(home, nullptr);
    home->RefreshEvent();
    auto* image = home->_btnTask->GetComponent<engine::Image>();
    // The entry's colour follows the level alone; the tap follows the unlock count.
    const bool grey = c.level <= 10;
    const bool open = c.level + c.eventWins > 10;
    EXPECT_EQ(image->color == home->_colorGrey, grey);
    EXPECT_EQ(home->_btnTask->GetGameObject()->Find("Lock")->ActiveSelf(), grey);
    home->OnTaskBtnClick();
    EXPECT_EQ(BubbleShown(home->taskBubble), !open);
    EXPECT_EQ(FramesUntil([&] { return views->IsViewShow<TaskView>(); }, 30), open);
    if (open) views->TryCloseView<TaskView>();
    FramesUntil([] { return false; }, 200);  // the task screen closes; the bubble stays
    EXPECT_EQ(BubbleShown(home->taskBubble), !open) << "a bubble waits for a tap, not for a time";
    TapAway();
    EXPECT_FALSE(BubbleShown(home->taskBubble));
  }
}

// The event entry's two bubbles pop in and stay until the next tap: below "events_open" the one
// naming the level, above it with no event running the other.
TEST_F(HomeScreenTest, TheEventEntrysBubblesStayUntilTheNextTap) {
  for (const int level : {30, 31}) {
    SCOPED_TRACE(level);
    UserInfoManager::Instance().Data().SetPlayerLevel(level, false);
    MainView* home = OpenHome();
    ASSERT_NE(home, nullptr);
    home->OnEventButtonClick();
    BubbleBase* shown = level == 30 ? home->eventBubble.Get() : home->noEventBubble.Get();
    BubbleBase* other = level == 30 ? home->noEventBubble.Get() : home->eventBubble.Get();
    EXPECT_TRUE(BubbleShown(shown));
    EXPECT_FALSE(BubbleShown(other));
    // At level 30 the player has yet to win it: events open after it, as the task tip says of its own.
    if (level == 30) EXPECT_EQ(home->_txtEventTip->text, "Events unlock after level 30");
    FramesUntil([] { return false; }, 300);
    EXPECT_TRUE(BubbleShown(shown)) << "a bubble waits for a tap, not for a time";
    TapAway();
    EXPECT_FALSE(BubbleShown(shown));
  }
}

// Beyond the last level there is no picture to play: the player is told and stays home.
// Also at the highest level a record holds (a damaged one's level is brought down to it).
TEST_F(HomeScreenTest, PlayBeyondTheLastLevelShowsTheNoMoreLevelsTipAndStaysHome) {
  for (const int level : {100000, UserData::kMaxLevel}) {
    SCOPED_TRACE(level);
    UserInfoManager::Instance().Data().SetPlayerLevel(level, false);
    MainView* home = OpenHome();
    ASSERT_NE(home, nullptr);
    home->OnLevelStartBtnClick();
    EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }, 30));
    EXPECT_TRUE(views->IsViewShow<MainView>());
    EXPECT_FALSE(views->IsViewShow<LevelView>());
    engine::Text* tip = ViewWidgets::FindText(views->GetView<TipView>(), "Panel/Title");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text, ILTranslate::Translate(ILConsts::TipNoMoreLevel));
    views->CloseView<TipView>();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<TipView>(); }, 60));
  }
}

// A record found damaged as the game starts, by either road (numbers out of range in a readable
// record, or a file the store cannot read), is told once by the first home screen, in the common
// dialog with its confirm button alone; the next opening of home is quiet, and the dialog's next
// use has both its buttons again.
TEST_F(HomeScreenTest, ARecordFoundDamagedAtTheStartIsToldOnceByTheHomeScreen) {
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"level out of range",
       [] {
         UserData raw;
         raw.InitUserData();
         engine::RecordFromJson(engine::Json{{"_level", std::numeric_limits<int>::max()}}, raw);
         StorageTool::SaveClassToLocal(raw);
       }},
      {"unreadable device record",
       [] { engine::FileSystem::WriteFileAtomic(StorageTool::BasePath() / "LocalUserInfo_RELEASE.data", "not a record"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    engine.DrainWorkers();
    UserInfoManager::Instance().InitLocalUserData();
    engine.DrainWorkers();
    MainView* home = OpenHome();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MessageView>(); }, 30));
    MessageView* notice = views->GetView<MessageView>();
    ASSERT_TRUE(notice->TxtContent && notice->BtnStay && notice->BtnClaim);
    EXPECT_EQ(notice->TxtContent->text, ILTranslate::Translate(ILConsts::TipRecordDamaged));
    EXPECT_FALSE(notice->BtnStay->GetGameObject()->ActiveSelf());
    EXPECT_EQ(engine::RectTransform::Of(notice->BtnClaim->GetGameObject())->anchoredPosition.x, 0);
    notice->BtnClaim->onClick.Invoke();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<MessageView>(); }, 60));

    views->CloseView<MainView>();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<MainView>(); }, 60));
    ASSERT_NE(OpenHome(), nullptr);
    FramesUntil([] { return false; }, 20);
    EXPECT_FALSE(views->IsViewShow<MessageView>());

    // The quit question: both buttons, as laid out.
    views->GetView<MainView>()->Back();
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MessageView>(); }, 30));
    EXPECT_TRUE(notice->BtnStay->GetGameObject()->ActiveSelf());
    EXPECT_GT(engine::RectTransform::Of(notice->BtnClaim->GetGameObject())->anchoredPosition.x, 0);
    views->CloseView<MessageView>();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<MessageView>(); }, 60));
    views->CloseView<MainView>();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<MainView>(); }, 60));
  }
}

// A normal level past the packaged ones whose picture comes from the queue of coming levels, with
// bundles on the device or behind a loopback content server.
class HomeScreenQueueTest : public HomeScreenTest {
 protected:
  static constexpr const char* kOrigin = "https://origin.test";

  void SetUp() override {
    HomeScreenTest::SetUp();
    testing::ServeContentFrom(server, kOrigin);
    // The content server's answers are work each frame waits for.
    engine.SetLockstep(true);
    auto kinds = GameConfig::GetConfig<HardLevelRemoteConfig>();
    auto replace = MainReplaceConfig::Instance();
    PicConfig replaced;
    for (level = 5; kinds->GetLevelType(level) != HardLevelRemoteConfig::kNormal ||
                    (replace && replace->TryGetReplaceLevel(level, replaced));
         ++level) {
    }
    UserInfoManager::Instance().Data().SetPlayerLevel(level, false);
  }
  void TearDown() override {
    engine::WebRequest::SetExtraCaFile("");
    HomeScreenTest::TearDown();
  }

  // The stored queue as the next start reads it.
  static void QueueAndLoad(std::vector<PicConfig> pictures) {
    PlayerFollowUpLevelModel queue;
    queue.normal_levels = std::move(pictures);
    queue.Save();
    DifferenceLibraryManager::Instance().LoadPlayerModels();
  }
  // A picture bundle with its level record, as a download leaves it: the second packaged level's.
  static std::string GoodBundle() {
    const auto packaged = engine::Paths::StreamingAssetsPath() /
                          content::PackagedBundlePath(PackageLevelConfig::Instance()->GetLevelID(2));
    auto bytes = engine::FileSystem::ReadText(packaged);
    EXPECT_TRUE(bytes) << packaged;
    return bytes ? *bytes : std::string();
  }
  static std::filesystem::path DeviceFile(const std::string& id) {
    const PicConfig pic{id};
    return LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Main, &pic)->LocalABPath();
  }
  std::string NetworkTipShown() {
    engine::Text* tip = views->IsViewShow<TipView>() ? ViewWidgets::FindText(views->GetView<TipView>(), "Panel/Title")
                                                     : nullptr;
    return tip ? tip->text : std::string();
  }

  engine::HttpsTestServer server;
  int level = 5;
};

// A damaged preference put a picture id no file or address may carry at the head of the queue:
// it gave no picture, so play did nothing. It is left out and the next queued picture plays.
TEST_F(HomeScreenQueueTest, AQueuedPictureWithAnUnsafeIdIsLeftOutAndPlayOpensTheNextOne) {
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(DeviceFile("15_1_kept"), GoodBundle()));
  engine::LogCapture log;
  QueueAndLoad({PicConfig{"../../15_0_out"}, PicConfig{"15_1_kept"}});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "1 queued levels with an unsafe picture id or generation left out"));
  MainView* home = OpenHome();
  ASSERT_NE(home, nullptr);
  home->OnLevelStartBtnClick();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }));
  ASSERT_NE(LevelManager::Instance().CurLevelAsset(), nullptr);
  EXPECT_EQ(LevelManager::Instance().CurLevelAsset()->PictureId(), "15_1_kept");
  EXPECT_EQ(PlayerFollowUpLevelModel::Load().GetPlayerNextLevelArrName().find(".."), std::string::npos);
}

// A bundle on the device that does not load used to end the request with nothing on the screen.
// Its load deletes it and it is fetched again behind the loading screen: the level opens, or the
// loading screen's time-out says why not.
TEST_F(HomeScreenQueueTest, AnUnusableBundleOnTheDeviceIsFetchedAgainBehindTheLoadingScreen) {
  const std::string good = GoodBundle();
  for (const bool served : {false, true}) {
    SCOPED_TRACE(served ? "served" : "server failing");
    const std::string id = served ? "15_2_mended" : "15_3_lost";
    const std::filesystem::path file = DeviceFile(id);
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(file, good.substr(0, good.size() / 2)));
    server.Route("/main/" + content::BundlePath(id), served ? engine::TestRoute(200, good) : engine::TestRoute(503));
    QueueAndLoad({PicConfig{id}});
    MainView* home = OpenHome();
    ASSERT_NE(home, nullptr);
    home->OnLevelStartBtnClick();
    EXPECT_TRUE(views->IsViewShow<LoadingView>() || FramesUntil([&] { return views->IsViewShow<LoadingView>(); }, 2));
    if (served) {
      ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }));
      EXPECT_EQ(LevelManager::Instance().CurLevelAsset()->PictureId(), id);
      EXPECT_TRUE(engine::FileSystem::IsFile(file));
      continue;
    }
    ASSERT_TRUE(FramesUntil([&] { return !NetworkTipShown().empty(); }, 20 * 60));
    const std::string tip = NetworkTipShown();
    EXPECT_TRUE(tip == ILTranslate::Translate(ILConsts::TipInternetTimeOut) ||
                tip == ILTranslate::Translate(ILConsts::TipNoInternet))
        << tip;
    EXPECT_FALSE(views->IsViewShow<LevelView>());
    EXPECT_FALSE(engine::FileSystem::Exists(file)) << "the damaged file is not taken for a picture again";
  }
}

// The same for a hard stage: only its picture whose bundle did not load is fetched again.
TEST_F(HomeScreenQueueTest, AHardStageWithAnUnusableBundleFetchesThatPictureAgainAndOpens) {
  auto kinds = GameConfig::GetConfig<HardLevelRemoteConfig>();
  int hard = 5;
  while (kinds->GetLevelType(hard) != HardLevelRemoteConfig::kHard) ++hard;
  UserInfoManager::Instance().Data().SetPlayerLevel(hard, false);
  const std::string good = GoodBundle();
  const std::vector<PicConfig> pics{{"15_4_h"}, {"15_5_h"}, {"15_6_h"}};
  auto stage = HardLevelAssetMgr::Instance().GetOrCreateHardLevelPictureAssets(&pics, LevelType::Hard);
  ASSERT_TRUE(stage);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(stage->GetPictureAsset(i)->LocalABPath(),
                                                    i == 1 ? good.substr(0, good.size() / 2) : good));
  }
  server.Route("/main/" + content::BundlePath("15_5_h"), engine::TestRoute(200, good));
  PlayerFollowUpLevelModel queue;
  queue.hard_levels = {HardLevelPicConfig{pics}};
  queue.Save();
  DifferenceLibraryManager::Instance().LoadPlayerModels();
  MainView* home = OpenHome();
  ASSERT_NE(home, nullptr);
  home->OnHardLevelStartBtnClick();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }));
  int fetched = 0;
  for (const auto& request : server.Requests()) {
    for (const auto& pic : pics) fetched += request.path == "/main/" + content::BundlePath(pic.id) ? 1 : 0;
  }
  EXPECT_EQ(fetched, 1) << "the pictures that loaded are not fetched";
  EXPECT_TRUE(stage->IsAllAssetLoaded());
}

}  // namespace
}  // namespace game
