// A level-31 player starts the real game against the development content server: the remote
// configuration it fetches schedules the sample events, the running one's bundle downloads and
// loads, and the home screen's event entry opens the event screen, whose slots download and play
// their levels against the clock. A bundle the server gains only after five failed tries is still
// fetched in that launch, and the entry then opens the event. A returning player plays the whole sample event from its pop-up to the
// showcase of its three postcards. SPOTDIFF_SHOTS=<folder> writes the screens on the way, on the device
// SPOTDIFF_DEVICE gives ("width=1080,height=2340,language=ar", the app's --device keys).
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/input/InputInjector.h"
#include "engine/input/UiDump.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Json.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/collections/EventGameData.h"
#include "game/collections/EventResource.h"
#include "game/catalogue/views/UnlockSpecialView.h"
#include "game/collections/views/DisplayCaseView.h"
#include "game/collections/views/EventAllAwardView.h"
#include "game/collections/views/EventAwardCardItem.h"
#include "game/collections/views/EventAwardView.h"
#include "game/collections/views/EventPopupWindow.h"
#include "game/collections/views/EventTipView.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/RotateSelf.h"
#include "game/play/views/ChestView.h"
#include "game/progression/views/GloryView.h"
#include "game/collections/views/EventLevelEndView.h"
#include "game/collections/views/EventLoadingView.h"
#include "game/collections/views/Postcard.h"
#include "game/collections/views/EventView.h"
#include "game/integration/Analytics.h"
#include "game/play/views/LevelTimeWarnView.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/ui/Text.h"
#include "game/progression/UserInfoManager.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/Button.h"
#include "game/tests/GameRunFixture.h"
#include "game/tests/collections/WholeEventPlayer.h"
#include "platform/adnetwork/TestAdNetwork.h"
#include "tools/content-server/ContentServer.h"

namespace contentserver {
namespace {

constexpr const char* kEntryLock = "UIRoot/FixedRoot/MainView/SafeArea/BottomBar/Entries/Event/EventButton/Lock";

class EventRoadTest : public game::testing::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    const char* device = std::getenv("SPOTDIFF_DEVICE");
    for (std::string_view rest = device ? device : ""; !rest.empty();) {
      const std::string_view item = rest.substr(0, rest.find(','));
      rest.remove_prefix(std::min(rest.size(), item.size() + 1));
      const std::size_t equals = item.find('=');
      if (equals != std::string_view::npos)
        EXPECT_TRUE(engine::DeviceInfo::Instance().ApplyOverride(item.substr(0, equals), item.substr(equals + 1)));
    }
    if (device) {  // drawn at the device's size
      scene.reset();
      renderer = engine::Renderer::Create({});
      ASSERT_NE(renderer, nullptr);
      scene = std::make_unique<engine::SceneRenderer>(*renderer);
    }
  }
  void TearDown() override {
    GameRunTest::TearDown();
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::nullopt);
    engine::WebRequest::SetExtraCaFile("");
    game::FirebaseConst::SetCDNRoot("");
  }
  // The sample content, its remote-configuration document fetched as the app fetches it.
  // A debug run logs every level, analytics included.
  void Serve(std::vector<std::string> failPaths = {}, bool debug = false) {
    ContentServerOptions options;
    options.root = SAMPLE_CONTENT_DIR;
    options.certFolder = tls.Path();
    options.failPaths = std::move(failPaths);
    options.failStatus = 404;
    options.log = [this](const std::string& line) {
      if (line.find("/jix/postcard_resource/") == std::string::npos) return;
      std::lock_guard lock(mutex);
      bundleRequests.push_back(line);
    };
    server = std::make_unique<ContentServer>(options);
    engine::WebRequest::SetExtraCaFile(server->CaFile().string());
    game::FirebaseConst::SetCDNRoot(server->Url());
    mavo::sdk::framework::LegacySDKProxy::Apply({debug, server->Url("/RemoteConfig/remote_config.json")});
  }
  std::size_t BundleRequests() {
    std::lock_guard lock(mutex);
    return bundleRequests.size();
  }
  static bool EventReady() {
    const auto& running = game::EventResource::NeedLoadEventResource();
    return running && running->IsReady();
  }
  // The id of the sample event running today (the schedule has one for every day).
  static std::string RunningId() {
    const auto& running = game::EventResource::NeedLoadEventResource();
    return running ? running->GetPostcardEvent().GetEventID() : std::string();
  }
  // The node of the UI dump at `path`.
  static engine::Json Node(const std::string& path) {
    std::function<engine::Json(const engine::Json&)> find = [&](const engine::Json& node) -> engine::Json {
      if (node.value("path", "") == path) return node;
      for (const auto& child : node.value("children", engine::Json::array()))
        if (auto found = find(child); !found.is_null()) return found;
      return nullptr;
    };
    const auto dump = engine::ParseJson(engine::DumpUi());
    if (!dump) return nullptr;
    for (const auto& canvas : (*dump)["canvases"])
      if (auto found = find(canvas); !found.is_null()) return found;
    return nullptr;
  }

  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
      scene->DrawFrame();
      renderer->SaveScreenshot(std::string(folder) + "/" + name + ".png");
    }
  }

  // A tap at the middle of what `component` sits on, as a finger would.
  static void TapOn(const engine::Component* component) {
    ASSERT_NE(component, nullptr);
    auto corners = engine::RectTransform::Of(component->GetGameObject())->GetWorldCorners();
    engine::InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  }
  // The event's pop-up, shown on the first home showing once the bundle is there, closed.
  void ClosePopup() {
    if (!Views()->IsViewShow<game::NewEvent::EventPopupWindow>()) return;
    Until([] { return false; }, 30);
    TapOn(Views()->GetView<game::NewEvent::EventPopupWindow>()->closeButton.Get());
    ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::NewEvent::EventPopupWindow>(); }), 0);
  }
  void OpenEventScreen() {
    ClosePopup();
    engine::GameObject* entry =
        engine::FindObject("UIRoot/FixedRoot/MainView/SafeArea/BottomBar/Entries/Event/EventButton");
    ASSERT_NE(entry, nullptr);
    TapOn(engine::RectTransform::Of(entry));
    ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventView>(); }, 600), 0);
  }
  static game::NewEvent::EventView* EventScreen() { return Views()->GetView<game::NewEvent::EventView>(); }
  bool PlayShown() {
    return Views()->IsViewShow<game::LevelView>() && game::LevelManager::Instance().GetLevelData().has_value() &&
           engine::FindObject("UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/"
                              "Picture2/Mix/Diffs/Diff1");
  }
  static int Reports(const std::string& name) {
    int n = 0;
    for (const auto& report : game::Analytics::EventReports()) n += report.name == name;
    return n;
  }

  engine::TempDir tls{"event-road-tls"};
  std::unique_ptr<ContentServer> server;
  std::mutex mutex;
  std::vector<std::string> bundleRequests;
};

TEST_F(EventRoadTest, TheRunningSampleEventDownloadsAndTheHomeScreensEntryOpensIt) {
  Serve();
  StartReturning(31);
  ASSERT_GE(Until([] { return EventReady(); }, 1200), 0) << BundleRequests() << " bundle requests";
  const auto& running = game::EventResource::NeedLoadEventResource();
  const std::string id = RunningId();
  EXPECT_FALSE(running->IlData()->en.empty());
  const auto end = game::EventResource::ParseDataTime(running->GetPostcardEvent().endData);
  ASSERT_TRUE(end) << id;
  const std::int64_t left = end->Ticks() - game::DateTime::Now().Ticks();
  EXPECT_GT(left, 0) << id;
  EXPECT_LE(left, 14 * game::DateTime::kTicksPerDay) << id << ": the sample events last two weeks";
  EXPECT_EQ(BundleRequests(), 1u) << "the other events are not fetched";

  engine.Step(1.0f / 60);
  ClosePopup();
  const engine::Json lock = Node(kEntryLock);
  ASSERT_FALSE(lock.is_null()) << kEntryLock;
  EXPECT_FALSE(lock["activeSelf"].get<bool>()) << "the entry is open";
  Shot("home-event-open");

  // A tap on the entry opens the event screen and leaves the home screen.
  engine::GameObject* entry = engine::FindObject("UIRoot/FixedRoot/MainView/SafeArea/BottomBar/Entries/Event/EventButton");
  ASSERT_NE(entry, nullptr);
  auto corners = engine::RectTransform::Of(entry)->GetWorldCorners();
  engine::InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventView>(); }, 600), 0);
  EXPECT_GE(Until([&] { return !Views()->IsViewShow<game::MainView>(); }, 600), 0);
  bool clicked = false;
  for (const auto& report : game::Analytics::EventReports())
    clicked = clicked || (report.name == "event_icon_click" &&
                          game::Analytics::ParameterOf(report, "item_category") == id);
  EXPECT_TRUE(clicked);
}

TEST_F(EventRoadTest, ABundleTheServerGainsAfterFiveFailedTriesIsFetchedInTheSameLaunchAndTheEventOpens) {
  Serve({"jix/postcard_resource/*"});
  StartReturning(31);
  ASSERT_GE(Until([&] { return BundleRequests() >= 2; }, 1800), 0);
  // Two attempts a queueing, queued again after 16, 32, then every 64 s of game time.
  for (int i = 0; i < 400 * 4 && BundleRequests() < 10; ++i) engine.Step(0.25f);
  ASSERT_EQ(BundleRequests(), 10u) << "five failed queueings";
  EXPECT_FALSE(EventReady());
  ASSERT_FALSE(Node(kEntryLock).is_null());
  EXPECT_FALSE(Node(kEntryLock)["activeSelf"].get<bool>()) << "the event runs; its entry leads to the loading screen";

  // Meanwhile the entry opens the loading screen, and its close leads back home.
  engine::GameObject* entry = engine::FindObject("UIRoot/FixedRoot/MainView/SafeArea/BottomBar/Entries/Event/EventButton");
  ASSERT_NE(entry, nullptr);
  TapOn(engine::RectTransform::Of(entry));
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventLoadingView>(); }, 600), 0);
  Until([] { return false; }, 30);
  TapOn(Views()->GetView<game::NewEvent::EventLoadingView>()->closeButton.Get());
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::NewEvent::EventLoadingView>(); }, 600), 0);
  EXPECT_TRUE(Views()->IsViewShow<game::MainView>());

  // The bundle appears: the next retry fetches it and the entry opens the event.
  server->SetFailPaths({});
  for (int i = 0; i < 200 * 4 && !EventReady(); ++i) engine.Step(0.25f);
  ASSERT_GE(Until([] { return EventReady(); }, 1200), 0) << BundleRequests() << " bundle requests";
  EXPECT_EQ(BundleRequests(), 11u);
  OpenEventScreen();
}

TEST_F(EventRoadTest, AnEventLevelLostByTimeOutIsPlayedAgainAndItsWinCompletesThePostcardWithItsAward) {
  Serve();
  StartReturning(31);
  ASSERT_GE(Until([] { return EventReady(); }, 1200), 0);
  // Five of the first postcard's six slots were won before: the last one completes it.
  game::EventGameData& progress = game::EventGameData::Instance();
  for (int slot = 0; slot < 5; ++slot) progress.SetPass(RunningId(), 0, 6, slot, true);
  engine.Step(1.0f / 60);
  OpenEventScreen();
  game::NewEvent::EventView* screen = EventScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_GE(Until([&] { return screen->controlViewClick && !screen->controlViewClick->blocksRaycasts; }, 120), 0);
  ASSERT_NE(screen->CurrentPage(), nullptr);
  EXPECT_EQ(screen->CurrentPage()->CardIndex(), 0);
  EXPECT_EQ(screen->CurrentPage()->progressText->text, "5/6");
  Until([] { return false; }, 30);
  Shot("event-screen");

  // The last slot's picture downloads behind the loading screen, then plays against the clock.
  TapOn(screen->playButton.Get());
  ASSERT_GE(Until([&] { return PlayShown(); }, 1200), 0) << "the slot's picture downloads and opens";
  EXPECT_EQ(Reports("event_start"), 1);
  game::TimeCountdownWidget* countdown = game::LevelManager::Instance().View->CountdownWidget();
  ASSERT_NE(countdown, nullptr);
  EXPECT_NEAR(countdown->Time(), 90, 1);
  for (int i = 0; i < 300 && countdown->Time() > 25; ++i) engine.Step(0.25f);
  EXPECT_TRUE(countdown->IsTimeRed());
  Shot("event-level-red");
  for (int i = 0; i < 600 && !Views()->IsViewShow<game::LevelTimeWarnView>(); ++i) engine.Step(0.25f);
  ASSERT_TRUE(Views()->IsViewShow<game::LevelTimeWarnView>()) << "the time runs out";
  game::LevelTimeWarnView* timeOut = Views()->GetView<game::LevelTimeWarnView>();
  EXPECT_NE(timeOut->_textADContinue->text.find("60"), std::string::npos) << timeOut->_textADContinue->text;
  Until([] { return false; }, 60);
  Shot("event-time-out");
  TapOn(timeOut->_btnClose.Get());  // give up
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventView>() && !PlayShown(); }, 600), 0)
      << "a lost event level goes back to the event screen";
  EXPECT_FALSE(progress.GetIsPass(RunningId(), 0, 6, 5));

  // Played again: the same picture, already on disk, and this time every difference is found.
  ASSERT_GE(Until([&] { return !screen->controlViewClick->blocksRaycasts; }, 120), 0);
  TapOn(screen->playButton.Get());
  ASSERT_GE(Until([&] { return PlayShown(); }, 600), 0);
  EXPECT_EQ(Reports("event_start"), 1) << "only an event's first level counts as its start";
  const std::optional<game::LevelData> data = game::LevelManager::Instance().GetLevelData();
  ASSERT_TRUE(data.has_value());
  engine::InputScriptParse parsed = engine::InputScript::Parse(DiffTapScript(*data));
  ASSERT_TRUE(parsed.script.has_value());
  auto player = engine::InputScriptPlayer::Play(std::move(*parsed.script));
  ASSERT_GE(Until([&] { return player->IsDone(); }, 60 + 30 * data->GetDiffCount()), 0);
  EXPECT_EQ(player->GetState(), engine::InputScriptPlayer::State::Finished) << player->Error();
  EXPECT_EQ(game::LevelManager::Instance().FindDiffNum(), data->GetDiffCount());
  // The win passes the level interstitial gate: at level 31 a test interstitial plays, watched to its end.
  auto& ads = platform::adnetwork::TestAdNetwork::Instance();
  ASSERT_GE(Until([&] { return ads.IsShowing() || Views()->IsViewShow<game::NewEvent::EventLevelEndView>(); }, 600), 0);
  if (ads.IsShowing()) {
    Until([] { return false; }, static_cast<int>(ads.GetSettings().adDuration * 60) + 30);
    engine::GameObject* close = engine::FindObject("TestAdScreen/Card/CloseButton");
    ASSERT_NE(close, nullptr);
    TapOn(engine::RectTransform::Of(close));
  }
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventLevelEndView>(); }, 600), 0);
  game::NewEvent::EventLevelEndView* end = Views()->GetView<game::NewEvent::EventLevelEndView>();
  ASSERT_GE(Until([&] { return end->_btnOnlyReturn->IsInteractable(); }, 600), 0);
  EXPECT_TRUE(progress.GetIsPass(RunningId(), 0, 6, 5));
  EXPECT_EQ(end->PassProgress(), 1);
  EXPECT_FALSE(end->_btnContinue->GetGameObject()->ActiveSelf()) << "a completed postcard leaves only return";
  Until([] { return false; }, 30);
  Shot("event-level-end");

  // Back on the event screen the postcard's award plays: the award screen, the card's flight, the next page.
  TapOn(end->_btnOnlyReturn.Get());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventAwardView>(); }, 600), 0);
  game::NewEvent::EventAwardView* award = Views()->GetView<game::NewEvent::EventAwardView>();
  ASSERT_GE(Until([&] { return award->closeButton->IsInteractable(); }, 300), 0);
  Until([] { return false; }, 30);
  Shot("event-award");
  TapOn(award->closeButton.Get());
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::NewEvent::EventAwardView>(); }, 300), 0);
  ASSERT_GE(Until([&] { return screen->CurrentPage() && screen->CurrentPage()->CardIndex() == 1 &&
                               !screen->controlViewClick->blocksRaycasts; }, 600), 0)
      << "the strip pages on to the second postcard";
  EXPECT_TRUE(game::UserInfoManager::Instance().LocalUserData().IsShowEventTrophyRedDot);
  EXPECT_EQ(screen->moveScrollRectScript->page, 1);
  Until([] { return false; }, 30);
  Shot("event-screen-second");

  // Shown again, the award does not repeat.
  Views()->ShowView<game::NewEvent::EventView>();
  Until([] { return false; }, 120);
  EXPECT_FALSE(Views()->IsViewShow<game::NewEvent::EventAwardView>());
}


// The whole sample event, played as a returning level-31 player would: the pop-up on the next home
// showing, all 24 slots won by taps at the differences their pictures' LevelData give, the three
// postcard awards and the all-postcards award, the help sheet, then the showcase from the home
// screen with the three postcards dated today. The analytics of the road come in order in the log.
TEST_F(EventRoadTest, AReturningPlayerPlaysTheWholeSampleEventFromItsPopUpToItsShowcase) {
  const auto logFile = data.Path() / "road.log";
  const int sink = engine::Log::AddListener([&logFile](engine::LogLevel, std::string_view line) {
    std::ofstream(logFile, std::ios::app) << line << "\n";
  });
  Serve({}, /*debug=*/true);
  StartReturning(31);
  ASSERT_GE(Until([] { return EventReady(); }, 1200), 0);
  engine.Step(1.0f / 60);
  if (!Views()->IsViewShow<game::NewEvent::EventPopupWindow>()) {
    // The bundle came after the first home showing: the player looks at the glory list, and back
    // home the pop-up shows.
    TapOn(Views()->GetView<game::MainView>()->_btnGlory.Get());
    ASSERT_GE(Until([&] { return Views()->IsViewShow<game::GloryView>() && !Views()->IsViewShow<game::MainView>(); }), 0);
    Until([] { return false; }, 40);
    TapOn(Views()->GetView<game::GloryView>()->BtnClose.Get());
  }
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventPopupWindow>(); }), 0);
  game::NewEvent::EventPopupWindow* popup = Views()->GetView<game::NewEvent::EventPopupWindow>();
  Until([] { return false; }, 40);
  const std::string title = game::EventResource::NeedLoadEventResource()->IlData()->GetIL();
  EXPECT_NE(popup->desText->text.find(title), std::string::npos) << popup->desText->text;
  Shot("event-popup");
  TapOn(popup->enterButton.Get());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventView>(); }), 0);
  game::NewEvent::EventView* screen = EventScreen();
  ASSERT_GE(Until([&] { return !screen->controlViewClick->blocksRaycasts; }, 120), 0);

  // The help sheet, once.
  TapOn(screen->tipBtn.Get());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventTipView>(); }), 0);
  Until([] { return false; }, 150);
  Shot("event-help");
  TapOn(Views()->GetView<game::NewEvent::EventTipView>()->button.Get());
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::NewEvent::EventTipView>(); }), 0);

  // Every slot, each won by one input script of taps at its picture's differences; the screens
  // between levels are answered as a player would.
  game::EventGameData& progress = game::EventGameData::Instance();
  const auto started = std::chrono::steady_clock::now();
  const game::testing::WholeEventRun run =
      game::testing::WholeEventPlayer(engine, RunningId(), [&](const std::string& name) { Shot(name); }).Play();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.levels, 24) << "every slot once";
  EXPECT_EQ(run.awards, 3);
  EXPECT_TRUE(run.allAward);
  EXPECT_EQ(progress.GetPostcardCollectionProgres(RunningId()), 3);
  for (int card = 0; card < 3; ++card) EXPECT_TRUE(progress.ThisEventPageIsPass(card)) << card;
  RecordProperty("wall_seconds_per_level", std::to_string(wall / std::max(run.levels, 1)));
  Until([] { return false; }, 30);
  Shot("event-screen-complete");

  // Back home, the showcase holds the three postcards, dated today.
  TapOn(screen->closeButton.Get());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::MainView>() && !Views()->IsViewShow<game::NewEvent::EventView>(); }), 0);
  Until([] { return false; }, 30);
  EXPECT_FALSE(Views()->IsViewShow<game::NewEvent::EventPopupWindow>()) << "once a run, and the event is complete";
  TapOn(Views()->GetView<game::MainView>()->_btnAward.Get());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::DisplayCaseView>(); }), 0);
  game::DisplayCaseView* showcase = Views()->GetView<game::DisplayCaseView>();
  ASSERT_EQ(showcase->allEventAwardCardItems.size(), 3u);
  const game::DateTime today = game::DateTime::Now();
  const std::string date = std::to_string(today.Year()) + "." + std::to_string(today.Month()) + "." + std::to_string(today.Day());
  ASSERT_GE(Until([&] {
    for (const auto& card : showcase->allEventAwardCardItems)
      if (card->rotateSelf.Get()) return false;  // the spinner goes when the picture is there
    return true;
  }, 300), 0) << "the pictures come from the history";
  for (const auto& card : showcase->allEventAwardCardItems) {
    EXPECT_EQ(card->eventNameText->text, title);
    EXPECT_EQ(card->getTimeText->text, date);
  }
  Until([] { return false; }, 30);
  Shot("event-showcase");

  // The road's analytics, in order, in the run's log.
  engine::Log::RemoveListener(sink);
  std::ifstream in(logFile);
  std::string line;
  const std::string id = RunningId();
  const std::vector<std::string> road = {
      "[AAA] eventName:event_intro_show | data:<color=#00ffff>{\"item_category\":\"" + id + "\"}",
      "[AAA] eventName:event_intro_vanish | data:<color=#00ffff>{\"item_name\":\"continue\",\"item_category\":\"" + id + "\"}",
      "[AAA] eventName:event_imp | data:<color=#00ffff>{\"item_name\":\"popup\",\"item_category\":\"" + id + "\"}",
      "[AAA] eventName:help_imp",
      "[AAA] eventName:event_start | data:<color=#00ffff>{\"item_category\":\"" + id + "\"}",
      "[AAA] eventName:event_reward | data:<color=#00ffff>{\"item_category\":\"" + id + "\",\"item_name\":\"one\"}",
      "[AAA] eventName:event_reward | data:<color=#00ffff>{\"item_category\":\"" + id + "\",\"item_name\":\"two\"}",
      "[AAA] eventName:event_reward | data:<color=#00ffff>{\"item_category\":\"" + id + "\",\"item_name\":\"three\"}",
      "[AAA] eventName:event_complete | data:<color=#00ffff>{\"item_name\":\"" + id + "\"}",
      "[AAA] eventName:award_imp | data:<color=#00ffff>{\"item_category\":\"home\"}"};
  std::size_t next = 0;
  while (next < road.size() && std::getline(in, line))
    if (line.find(road[next]) != std::string::npos) ++next;
  EXPECT_EQ(next, road.size()) << "missing from the log: " << (next < road.size() ? road[next] : "");
}
}  // namespace
}  // namespace contentserver
