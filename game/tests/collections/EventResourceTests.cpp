// [Collections] a scheduled postcard event: its status by the local clock and both time forms,
// and its bundle: loaded from an earlier run, downloaded, a damaged file fetched again once, a
// missing one asked for again and again on a back-off that stops growing at a minute.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/storage/DownloadLedger.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/LTow.h"
#include "game/foundation/ILTranslate.h"
#include "game/collections/EventResource.h"
#include "game/tests/collections/EventFixture.h"

namespace game {
namespace {

// Takes an event from its schedule to a ready bundle with a title. Create reads the times and
// fixes the file name, and TryUpdateRes then loads an existing file or queues a download, so tests
// that plant a file do it between the two. Frames move the transfer, the loading and the game
// clock along until IsReady, which needs both the bundle and its title. Resources of one bundle
// share a download, and NeedLoadEventResource picks among the resources that are running.
class EventResourceTest : public testing::EventTest {
 protected:
  std::shared_ptr<EventResource> Start(const PostcardEvent& event) {
    auto resource = EventResource::Create(event);
    resource->TryUpdateRes();
    return resource;
  }
  // The seconds are an upper limit. The wait ends as soon as the resource is ready and gives false
  // if it never is.
  bool Ready(const std::shared_ptr<EventResource>& resource, double seconds = 60) {
    return Run([&] { return resource->IsReady(); }, seconds);
  }
};

// One row of the schedule table: start and end in either text form, and the status expected at the
// fixed local time. The name appears in the failure message.
struct StatusCase {
  const char* name;
  const char* start;
  const char* end;
  PostcardStatus status;
};

TEST_F(EventResourceTest, TheStatusFollowsTheLocalClockWithStrictComparisons) {
  SetNow(2024, 1, 5, 10, 0, 0);
  // With the clock at 10:00:00, a start must be earlier than now to count and an end must be
  // earlier than now to be over. So a start at 10:00:00 is still Setout and an end at 10:00:00 is
  // still Run. "2024-12-31" and "20240230T000000" would lie ahead if they were read, so their End
  // comes from being unreadable.
  const std::vector<StatusCase> cases = {
      {"exactly at the start it has not started", "20240105T100000", "20240106T000000", PostcardStatus::Setout},
      {"a second after the start it runs", "20240105T095959", "20240106T000000", PostcardStatus::Run},
      {"exactly at the end it still runs", "20240101T000000", "20240105T100000", PostcardStatus::Run},
      {"after the end it is over", "20240101T000000", "20240105T095959", PostcardStatus::End},
      {"the slash form, seconds 0", "2024/1/5/9/59", "2024/1/5/10/1", PostcardStatus::Run},
      {"an unreadable start never starts", "soon", "20991231T235959", PostcardStatus::Setout},
      {"an unreadable end is over", "20240101T000000", "2024-12-31", PostcardStatus::End},
      {"a date that does not exist is unreadable", "20240101T000000", "20240230T000000", PostcardStatus::End},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto resource = EventResource::Create(Event("spring", c.start, c.end));
    EXPECT_EQ(resource->Status(), c.status);
  }

  // The status is worked out at each question and not stored at creation: the same object changes
  // its answer when the clock moves by one millisecond.
  auto atStart = EventResource::Create(Event("spring", "20240105T100000"));
  EXPECT_FALSE(atStart->IsShow());
  engine.GetClock().Advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(atStart->IsShow()) << "one tick later";
  EXPECT_EQ(EventResource::ParseDataTime("2024/1/5/10/0"), DateTime::FromCivil(2024, 1, 5, 10, 0, 0));
}

TEST_F(EventResourceTest, AnUnreadableEndTimeIsLoggedAsAnError) {
  engine::LogCapture log;
  // The result is dropped at once, so the error must come from Create itself and does not wait for
  // a status question.
  EventResource::Create(Event("spring", "20240101T000000", "later"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "later"));
}

TEST_F(EventResourceTest, ATestResourceRunsWhateverItsTimesAndOnlyARunningOneIsNeeded) {
  auto over = EventResource::Create(Event("old", "20200101T000000", "20200201T000000"));
  EXPECT_EQ(EventResource::NeedLoadEventResource(), nullptr);
  // Same name and times as the ended event, so the flag alone makes the difference.
  auto test = EventResource::Create(Event("old", "20200101T000000", "20200201T000000"), true);
  EXPECT_TRUE(test->IsShow());
  EXPECT_EQ(EventResource::NeedLoadEventResource(), test);
  // Created last but still in the future, it must not push aside the one that is running.
  auto later = EventResource::Create(Event("later", "20990101T000000", "20991231T000000"));
  EXPECT_EQ(EventResource::NeedLoadEventResource(), test) << "a resource not yet running is not needed";
}

TEST_F(EventResourceTest, BundleFileAndAddressComeFromTheNameAndGeneration) {
  auto resource = EventResource::Create(Event("spring", "20240101T000000", "20991231T235959", "1712"));
  // The generation is in the file name and in the query, so a file of an older generation is not
  // taken for the current one.
  EXPECT_EQ(resource->AbFilePath(), (dir.Path() / "postcard_resource" / "Android" / "spring_generation_1712.ab").string());
  EXPECT_EQ(resource->Url(), "jix/postcard_resource/Android/spring.ab?generation=1712");
  // An unsafe name or generation gives an empty path, not a cleaned-up one.
  EXPECT_EQ(EventResource::Create(Event("../spring"))->AbFilePath(), "");
  EXPECT_EQ(EventResource::Create(Event("spring", "20240101T000000", "20991231T235959", "1/../2"))->AbFilePath(), "");

  engine::LogCapture log;
  Start(Event("../../up"));
  // A condition that is never true simply lets half a second of frames pass, time enough for a
  // wrong request to reach the server.
  Run([] { return false; }, 0.5);
  EXPECT_TRUE(server.Requests().empty()) << "an unsafe name is never fetched";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not a safe file name"));
}

TEST_F(EventResourceTest, ABundleFromAnEarlierRunLoadsWithoutDownload) {
  // Created first because the resource knows its own file path. Nothing is looked up on disk until
  // TryUpdateRes.
  auto resource = EventResource::Create(Event("spring"));
  ASSERT_TRUE(engine::FileSystem::CreateDirectories(EventAssetBundleMgr::BundleFolder()));
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(resource->AbFilePath(), EventBundle("spring")));
  resource->TryUpdateRes();
  ASSERT_TRUE(Ready(resource));
  EXPECT_EQ(BundleRequests("spring"), 0);
  ASSERT_TRUE(resource->IlData());
  EXPECT_EQ(resource->IlData()->en, "spring days");
  EXPECT_EQ(EventAssetBundleMgr::RunAssetBundle()->Path(), resource->AbFilePath());
  const auto history = engine::FileSystem::ReadText(dir.Path() / "HistoryEventRes" / "spring" / "il_data");
  ASSERT_TRUE(history.Ok());
  EXPECT_NE(history->find("spring days"), std::string::npos) << "the title is copied to the history";
}

TEST_F(EventResourceTest, AMissingBundleIsDownloadedAndLoaded) {
  ServeEvent("spring");
  auto resource = Start(Event("spring"));
  // The task is there straight after Start, before a frame has been stepped.
  ASSERT_TRUE(resource->DownLoadTasks());
  EXPECT_EQ(resource->DownLoadTasks()->priority, NetworkTools::LowPriority);
  // The count covers the attempts of one queueing, seen as two requests per round in the retry
  // test.
  EXPECT_EQ(resource->DownLoadTasks()->restartCount, 2);
  ASSERT_TRUE(Ready(resource));
  EXPECT_EQ(BundleRequests("spring"), 1);
}

TEST_F(EventResourceTest, ADamagedBundleIsDeletedAndFetchedAgainOncePerLaunch) {
  ServeEvent("spring");
  auto resource = EventResource::Create(Event("spring"));
  ASSERT_TRUE(engine::FileSystem::CreateDirectories(EventAssetBundleMgr::BundleFolder()));
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(resource->AbFilePath(), std::string_view("not a bundle")));
  resource->TryUpdateRes();
  ASSERT_TRUE(Ready(resource));
  EXPECT_EQ(BundleRequests("spring"), 1);

  // The server now hands out damaged files: the second damaged file of the launch stays deleted.
  server.Route(ServerPath("autumn"), {200, "damaged"});
  auto autumn = EventResource::Create(Event("autumn"));
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(autumn->AbFilePath(), std::string_view("damaged too")));
  ASSERT_TRUE(engine::DownloadLedger::Adopt(autumn->AbFilePath())) << "taken whole as it was served";
  autumn->TryUpdateRes();
  // The completed transfer is awaited first. The file is also absent between the first deletion
  // and the download, so waiting for its absence alone could end too early.
  ASSERT_TRUE(Run([&] { return autumn->DownLoadTasks() && autumn->DownLoadTasks()->status() == DownLoadTaskStatus::Complete; }, 60));
  ASSERT_TRUE(Run([&] { return !engine::FileSystem::Exists(autumn->AbFilePath()); }, 60));
  // Leaves three seconds in which a further fetch would be counted.
  Run([] { return false; }, 3);
  EXPECT_EQ(BundleRequests("autumn"), 1);
  EXPECT_FALSE(autumn->IsReady());
  EXPECT_FALSE(engine::FileSystem::Exists(autumn->AbFilePath()));
}

TEST_F(EventResourceTest, AFailingDownloadIsRetriedAfter16_32ThenEvery64SecondsUntilTheServerHasIt) {
  // Both server paths answer 404, so no attempt can succeed whichever of them it uses.
  server.Route(ServerPath("spring"), {404, "missing"});
  server.Route(ServerPath("spring", true), {404, "missing"});
  auto now = [&] { return engine.Time().unscaledTime; };
  // Frames of `dt` until the server saw `count` requests or the game clock reached `limit`; while
  // a request is on its way, frames go at a device's pace so the clock does not race past it.
  auto until = [&](int count, double limit, float dt) {
    // The huge time limit leaves the decision to the two conditions given here. The count is then
    // checked again, because reaching `limit` also ends the run.
    Run([&] { return BundleRequests("spring") >= count || now() >= limit; }, 1e9, dt);
    return BundleRequests("spring") >= count;
  };
  auto resource = Start(Event("spring"));
  // Each queueing makes two attempts; the next queueing comes 16, 32, then 64 s after one failed.
  ASSERT_TRUE(until(2, 60, 1.0f / 60));
  double failed = now();
  const double delays[] = {16, 32, 64, 64, 64};
  for (double delay : delays) {
    // For the 16 s round, coarse frames run to 15.5 s after the failure and must see no request.
    // Fine frames then follow until both attempts of the round have arrived.
    const int before = BundleRequests("spring");
    EXPECT_FALSE(until(before + 1, failed + delay - 0.5, 0.25f)) << "nothing before " << delay << " s";
    ASSERT_TRUE(until(before + 2, failed + delay + 60, 1.0f / 60)) << "the retry after " << delay << " s";
    EXPECT_GE(now() - failed, delay - 0.1);
    failed = now();
  }
  // Two requests from the first queueing and two from each of the five retries: 2 + 5 * 2 = 12.
  EXPECT_EQ(BundleRequests("spring"), 12) << "six failed queueings";
  EXPECT_FALSE(resource->IsReady());

  // The server gains the bundle: the next retry, a minute later, fetches it and the event is ready.
  ServeEvent("spring");
  // The delay stays at 64 s, so nothing may come before 63.5 s. The first attempt then succeeds,
  // which makes 13 requests and not 14.
  EXPECT_FALSE(until(13, failed + 63.5, 0.25f));
  ASSERT_TRUE(until(13, failed + 120, 1.0f / 60));
  ASSERT_TRUE(Ready(resource));
  EXPECT_EQ(BundleRequests("spring"), 13);
  // Huge retry numbers must still give 64. A delay doubled once per retry would overflow long
  // before the last value.
  for (std::size_t retry : {std::size_t{10}, std::size_t{10000}, std::size_t{1} << 40})
    EXPECT_EQ(EventResource::RetryDelaySeconds(retry), 64) << retry;
}

TEST_F(EventResourceTest, ASecondResourceOfTheSameBundleSharesItsDownload) {
  ServeEvent("spring");
  // Both are started before any frame runs, so the second meets a download that is queued but not
  // finished.
  auto first = Start(Event("spring"));
  auto second = Start(Event("spring"));
  EXPECT_EQ(first->DownLoadTasks(), second->DownLoadTasks());
  ASSERT_TRUE(Ready(second));
  EXPECT_EQ(BundleRequests("spring"), 1);
  // Both are running here, and the one created later is returned.
  EXPECT_EQ(EventResource::NeedLoadEventResource(), second);
}

TEST_F(EventResourceTest, ABundleWithoutTitleNeverBecomesReady) {
  server.Route(ServerPath("spring"), {200, EventBundle("spring", false)});
  auto resource = Start(Event("spring"));
  // Waiting for the bundle first rules out that the event is unready just because loading has not
  // finished.
  ASSERT_TRUE(Run([] { return EventAssetBundleMgr::RunAssetBundle() != nullptr; }, 60)) << "the bundle itself loads";
  Run([] { return false; }, 2);
  EXPECT_FALSE(resource->IsReady());
}

TEST_F(EventResourceTest, TheTitleFollowsTheGameLanguage) {
  // Four languages are filled in. Catalan and Arabic both have no text, yet Catalan falls back to
  // English while Arabic stays empty, so the fallback depends on the language.
  LTow title;
  title.en = "Spring";
  title.ja = "春";
  title._is = "Vor";
  title.no = "Vår";
  const std::vector<std::pair<ILLanguage, std::string>> cases = {
      {ILLanguage::English, "Spring"}, {ILLanguage::Japanese, "春"},   {ILLanguage::Icelandic, "Vor"},
      {ILLanguage::Norwegian, "Vår"},  {ILLanguage::Catalan, "Spring"}, {ILLanguage::Arabic, ""}};
  for (const auto& [language, text] : cases) {
    ILTranslate::CurrentLanguage = language;
    EXPECT_EQ(title.GetIL(), text) << static_cast<int>(language);
  }
  // The language is static and would carry over into later tests.
  ILTranslate::CurrentLanguage = ILLanguage::English;
}

}  // namespace
}  // namespace game
