// [Catalogue] the download queue: priorities, attempts and hosts, duplicates, failures and events.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/NetworkTools.h"
#include "game/tests/catalogue/DownloadFixture.h"

namespace game {
namespace {

// Exercises the static download queue with real transfers from the fixture's server into the dl
// folder. Task() builds a download whose callbacks record its outcome in done, failed and errors;
// AddTask queues it, and stepping the engine lets the workers take and finish it. The order of
// work is read from the captured log, since callbacks only tell the order of finishing. The queue
// outlives a single task, so ids, priorities and running counts are checked as shared state.
class NetworkToolsTest : public testing::DownloadTest {
 protected:
  // The default of one attempt sends a task straight to the fallback host, which is why many tests
  // route only that path. With no taskId given, the task reports under the id itself.
  std::shared_ptr<DownLoadTask> Task(const std::string& id, int priority = 0, int attempts = 1,
                                     const std::string& taskId = {}, bool failAddFirst = false, bool retry = false) {
    auto task = std::make_shared<DownLoadTask>((dir.Path() / "dl" / id).string(), Link(id), priority, taskId, 0,
                                               attempts, failAddFirst, retry);
    // These recorders are attached first, so handlers that a test adds come after them.
    task->succeedCallBack.Add([this](const std::shared_ptr<DownLoadTask>& t) { done.push_back(t->GetID()); });
    task->failCallBack.Add([this](const std::shared_ptr<DownLoadTask>& t, const std::string& error) {
      failed.push_back(t->GetID());
      errors.push_back(error);
    });
    return task;
  }
  // Counts successes and failures together, so a wait also ends when a download fails; the test
  // then checks which of the two happened.
  bool Finished(std::size_t n) const { return done.size() + failed.size() >= n; }
  // The ids in the order the workers took them.
  static std::vector<std::string> Taken(const engine::LogCapture& log) {
    // This must match the queue's log text exactly, and the id must be the last thing on the line,
    // because everything after the marker is taken as the id.
    const std::string marker = "下载任务ID:";
    std::vector<std::string> taken;
    for (const auto& line : log.Lines()) {
      const auto at = line.text.find(marker);
      if (at != std::string::npos) taken.push_back(line.text.substr(at + marker.size()));
    }
    return taken;
  }

  std::vector<std::string> done, failed, errors;
};

TEST_F(NetworkToolsTest, ListsAreServedInAscendingPriorityAndAddFirstGoesToTheFront) {
  // The order is mixed on purpose. Ids are built from priority plus 10, so -1 becomes 15_9_p and
  // 15 becomes 15_25_p.
  const int priorities[] = {15, 2, 20, -1, 1, 0};
  std::vector<std::shared_ptr<DownLoadTask>> tasks;
  for (int p : priorities) {
    const std::string id = "15_" + std::to_string(p + 10) + "_p";
    server.Route(FallbackPath(id), {200, "x"});
    tasks.push_back(Task(id, p));
  }
  server.Route(FallbackPath("15_99_first"), {200, "x"});
  auto first = Task("15_99_first", 2);
  engine::LogCapture log;
  for (auto& t : tasks) ASSERT_TRUE(NetworkTools::AddTask(t));
  // Adding to the front applies only within the task's own priority: 15_99_first passes 15_12_p,
  // which also has priority 2, but still waits for 15_11_p with priority 1.
  ASSERT_TRUE(NetworkTools::AddTask(first, true));
  EXPECT_EQ(NetworkTools::DownloaderCount(), 2);
  ASSERT_TRUE(StepUntil([&] { return Finished(7); }));
  EXPECT_EQ(Taken(log), (std::vector<std::string>{"15_9_p", "15_10_p", "15_11_p", "15_99_first", "15_12_p", "15_25_p",
                                             "15_30_p"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[ID:15_9_p, URL:" + server.Url("/main/") + content::BundlePath("15_9_p") +
                                                       "] 添加到等级-1下载队列"));
  // Either dump will do: the priority 2 list with both ids, the added one in front, or the same
  // list once 15_99_first has been taken.
  EXPECT_TRUE(log.Contains("key:2,value:15_99_first-15_12_p<=====>") || log.Contains("key:2,value:15_12_p<=====>"));
  EXPECT_EQ(failed, std::vector<std::string>{});
}

TEST_F(NetworkToolsTest, AttemptsGoToTheMainHostAndTheLastOneToTheFallback) {
  // One row gives the allowed attempts, each host's answer, and the requests each host should see.
  struct Case {
    int attempts;
    int mainStatus;
    int fallbackStatus;
    int mainHits, fallbackHits;
    bool succeeds;
  };
  // The last attempt goes to the fallback, the earlier ones to the main host. With two attempts
  // and a main host that answers 200, the fallback is not asked at all.
  const Case cases[] = {
      {1, 200, 200, 0, 1, true},  // a single attempt is the last one
      {2, 503, 200, 1, 1, true},
      {2, 200, 503, 1, 0, true},
      {2, 503, 404, 1, 1, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // A new id per row gives new server paths, so the hit counts start at zero.
    const std::string id = "15_" + std::to_string(n++) + "_try";
    server.Route(MainPath(id), {c.mainStatus, "main"});
    server.Route(FallbackPath(id), {c.fallbackStatus, "fallback"});
    done.clear();
    failed.clear();
    errors.clear();
    engine::LogCapture log;
    auto task = Task(id, 0, c.attempts, id);
    ASSERT_TRUE(NetworkTools::AddTask(task));
    ASSERT_TRUE(StepUntil([&] { return Finished(1); }));
    EXPECT_EQ(Hits(MainPath(id)), c.mainHits);
    EXPECT_EQ(Hits(FallbackPath(id)), c.fallbackHits);
    EXPECT_EQ(done.size(), c.succeeds ? 1u : 0u);
    EXPECT_EQ(task->status(), c.succeeds ? DownLoadTaskStatus::Complete : DownLoadTaskStatus::Fail);
    EXPECT_EQ(engine::FileSystem::IsFile(task->filePath), c.succeeds);
    // The request object is let go on success and on failure alike.
    EXPECT_EQ(task->webRequest, nullptr);
    if (c.succeeds) {
      // The body names the host that served it. For {2, 503, 200} the main host was hit but
      // failed, so the file must read "fallback".
      EXPECT_EQ(*engine::FileSystem::ReadText(task->filePath), c.mainHits && c.mainStatus == 200 ? "main" : "fallback");
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "下载完成"));
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_FALSE(errors[0].empty());
      // Each of the two failed attempts logs a line, while the fail callback runs once, after the
      // last one.
      EXPECT_EQ(log.Count("下载失败 error:"), 2);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[ID:" + id + ", URL:" + task->url + "] 下载失败，超出重试次数"));
    }
    // Finished either way, so the id is free again.
    EXPECT_TRUE(NetworkTools::AddTask(Task(id, 0, 1, id)));
    ASSERT_TRUE(StepUntil([&] { return Finished(2); }));
  }
}

TEST_F(NetworkToolsTest, DuplicatesAreRefusedAndARemovedTaskFreesItsId) {
  // The delayed answer keeps this task running while the checks below are made.
  server.Route(FallbackPath("15_1_a"), {200, "a", {}, std::chrono::milliseconds(300)});
  auto running = Task("15_1_a", 0, 1, "A");
  ASSERT_TRUE(NetworkTools::AddTask(running));
  ASSERT_TRUE(StepUntil([&] { return running->status() == DownLoadTaskStatus::DownLoading; }));
  EXPECT_FALSE(NetworkTools::AddTask(running)) << "a running task";
  // The id alone decides: this is another object with another link and file, yet it is refused
  // because A is running.
  EXPECT_FALSE(NetworkTools::AddTask(Task("15_1_b", 0, 1, "A"))) << "a running id";

  // No frame is stepped from here on, so tasks added below stay in their lists although only one
  // download is running.
  auto waiting = Task("15_2_a", 5, 1, "B");
  ASSERT_TRUE(NetworkTools::AddTask(waiting));
  EXPECT_FALSE(NetworkTools::AddTask(waiting)) << "a waiting task";
  EXPECT_FALSE(NetworkTools::AddTask(Task("15_2_b", 5, 1, "B"))) << "a waiting id";
  EXPECT_EQ(waiting->status(), DownLoadTaskStatus::LineUping);
  ASSERT_TRUE(NetworkTools::AddTask(Task("15_3_a", 5, 1, "C")));
  // C already waits at priority 5, but a priority without a list yet takes its first task without
  // looking for duplicates. An id is therefore not unique across priorities.
  EXPECT_TRUE(NetworkTools::AddTask(Task("15_3_b", 7, 1, "C"))) << "the first task of a new priority is always taken";

  EXPECT_TRUE(NetworkTools::TryRemoveTask(waiting));
  // Only a waiting task can be removed: the second call finds nothing, and the running task is
  // refused.
  EXPECT_FALSE(NetworkTools::TryRemoveTask(waiting));
  EXPECT_FALSE(NetworkTools::TryRemoveTask(running));
  auto again = Task("15_2_d", 5, 1, "B");
  EXPECT_TRUE(NetworkTools::AddTask(again)) << "removing a task frees its id";
}

TEST_F(NetworkToolsTest, MoveFirstReordersAWaitingTask) {
  for (const char* id : {"15_0_block", "15_0_block2"}) server.Route(FallbackPath(id), {200, "x", {}, std::chrono::milliseconds(200)});
  for (const char* id : {"15_1_m", "15_2_m", "15_3_m"}) server.Route(FallbackPath(id), {200, "x"});
  engine::LogCapture log;
  // Both workers busy, so the three wait.
  ASSERT_TRUE(NetworkTools::AddTask(Task("15_0_block", 0)));
  ASSERT_TRUE(NetworkTools::AddTask(Task("15_0_block2", 0)));
  // One frame is enough for both workers to take a blocking task, so that the next three can only
  // wait.
  engine.Step(1.0f / 60);
  auto a = Task("15_1_m", 1), b = Task("15_2_m", 1), c = Task("15_3_m", 1);
  for (auto& t : {a, b, c}) ASSERT_TRUE(NetworkTools::AddTask(t));
  // The list goes from 1, 2, 3 to 3, 1, 2 with c at the front, and then to 3, 2, 1 when false
  // sends a to the back.
  NetworkTools::MoveFirst(c, true);
  NetworkTools::MoveFirst(a, false);
  ASSERT_TRUE(StepUntil([&] { return Finished(5); }));
  EXPECT_EQ(Taken(log), (std::vector<std::string>{"15_0_block", "15_0_block2", "15_3_m", "15_2_m", "15_1_m"}));
}

TEST_F(NetworkToolsTest, TasksStartedAheadOnTheTransferThreadKeepTheirEventsAndAResetStopsThem) {
  // Two attempts each: the first goes to the main host, so the transfer thread may start it.
  std::vector<std::shared_ptr<DownLoadTask>> tasks;
  std::vector<std::string> ids;
  for (int i = 0; i < 8; ++i) {
    ids.push_back("15_" + std::to_string(i) + "_ahead");
    server.Route(MainPath(ids.back()), {200, ids.back()});
    tasks.push_back(Task(ids.back(), 0, 2));
  }
  engine::LogCapture log;
  for (auto& t : tasks) ASSERT_TRUE(NetworkTools::AddTask(t));
  ASSERT_TRUE(StepUntil([&] { return Finished(8); }));
  std::vector<std::string> taken = Taken(log);
  // The order of taking is not fixed here, so both lists are sorted; equality still catches a task
  // that was taken twice or left out.
  std::sort(taken.begin(), taken.end());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(taken, ids) << "each task is taken once";
  EXPECT_EQ(failed, std::vector<std::string>{});
  for (const auto& t : tasks) {
    EXPECT_EQ(t->status(), DownLoadTaskStatus::Complete);
    // Every body is its own id, so a file written for the wrong task would show.
    EXPECT_EQ(engine::FileSystem::ReadText(t->filePath).value.value_or(""), t->GetID());
    EXPECT_EQ(t->webRequest, nullptr);
  }
  EXPECT_EQ(NetworkTools::RunningCount(), 0u);

  // Whatever runs, or was started ahead, when the queue resets is aborted and reports nothing.
  done.clear();
  for (int i = 0; i < 8; ++i) {
    const std::string id = "15_" + std::to_string(i) + "_slow";
    // The first two answer at once and the other six after five seconds, so the reset comes while
    // slow downloads are still open.
    server.Route(MainPath(id), {200, id, {}, i < 2 ? std::chrono::milliseconds(0) : std::chrono::milliseconds(5000)});
    ASSERT_TRUE(NetworkTools::AddTask(Task(id, 0, 2)));
  }
  ASSERT_TRUE(StepUntil([&] { return done.size() >= 2; }));
  NetworkTools::Reset();
  // Counts every file in dl with _slow in its name, temporaries included; the filter leaves out
  // the _ahead files from the first half.
  auto leftovers = [&] {
    std::size_t n = 0;
    const auto files = engine::FileSystem::ListFiles(dir.Path() / "dl");
    for (const auto& file : files.value.value_or(std::vector<std::filesystem::path>{}))
      n += file.filename().string().find("_slow") != std::string::npos ? 1 : 0;
    return n;
  };
  // The two files left are the finished downloads. The wait allows for temporaries being removed
  // after Reset has returned.
  EXPECT_TRUE(StepUntil([&] { return leftovers() == 2; })) << "no temporary is left";
  EXPECT_EQ(done.size(), 2u);
  EXPECT_EQ(failed, std::vector<std::string>{});
  EXPECT_EQ(NetworkTools::RunningCount(), 0u);
}

TEST_F(NetworkToolsTest, AFailedWriteLeavesNoFileAndReportsTheLastFailure) {
  // Both hosts deliver a good body, so the failure can only come from writing the file.
  server.Route(MainPath("15_1_w"), {200, "body"});
  server.Route(FallbackPath("15_1_w"), {200, "body"});
  auto task = Task("15_1_w", 0, 2);
  engine::FileSystem::CreateDirectories(dir.Path() / "dl");
  // An older file is already in place; its absence at the end shows that a failed download does
  // not leave stale content behind to be taken for the new one.
  engine::FileSystem::WriteFileAtomic(task->filePath, std::string_view("old"));
  // Only the rename fails, so the body may already be in a temporary file, which has to be cleaned
  // up as well.
  engine::FileSystem::InjectWriteFault(engine::WriteFault::Rename, dir.Path() / "dl");
  engine::LogCapture log;
  ASSERT_TRUE(NetworkTools::AddTask(task));
  ASSERT_TRUE(StepUntil([&] { return Finished(1); }));
  // The fault is set on the static file system, so it has to be cleared before anything else
  // writes.
  engine::FileSystem::ClearWriteFault();
  // Each attempt tries its own write and logs its own failure, yet the task reports a single
  // error.
  EXPECT_EQ(log.Count("写入文件失败"), 2);
  EXPECT_EQ(failed, std::vector<std::string>{"15_1_w"});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(errors[0].empty());
  EXPECT_EQ(task->status(), DownLoadTaskStatus::Fail);
  EXPECT_FALSE(engine::FileSystem::Exists(task->filePath)) << "a failed write never counts as present";
  EXPECT_TRUE(engine::FileSystem::IsDirectory(dir.Path() / "dl")) << "the folder stays";
  EXPECT_TRUE(engine::FileSystem::ListFiles(dir.Path() / "dl")->empty()) << "no temporary is left";
}

TEST_F(NetworkToolsTest, RedeployQueuesAFailedTaskAgainOnlyWhenAllowed) {
  server.Route(FallbackPath("15_1_r"), {503, "no"});
  // The last two arguments allow the retry and ask for the front of the list; the other task has
  // both off.
  auto retried = Task("15_1_r", 0, 1, "R", true, true);
  auto dropped = Task("15_2_r", 0, 1, "D", false, false);
  ASSERT_TRUE(NetworkTools::AddTask(retried));
  ASSERT_TRUE(NetworkTools::AddTask(dropped));
  ASSERT_TRUE(StepUntil([&] { return Finished(2); }));
  engine::LogCapture log;
  // Without the retry setting, Redeploy only returns the task to None and queues nothing.
  dropped->Redeploy();
  EXPECT_EQ(dropped->status(), DownLoadTaskStatus::None);
  // The route must change before Redeploy, because the single attempt would otherwise meet the 503
  // again.
  server.Route(FallbackPath("15_1_r"), {200, "yes"});
  retried->Redeploy();
  EXPECT_EQ(retried->status(), DownLoadTaskStatus::LineUping);
  EXPECT_TRUE(log.Contains("下载失败但是仍重新放在队头进行下载"));
  ASSERT_TRUE(StepUntil([&] { return !done.empty(); }));
  EXPECT_EQ(done, std::vector<std::string>{"R"});
  EXPECT_EQ(NetworkTools::WaitingCount(), 0u);
}

TEST_F(NetworkToolsTest, ADownloadReportsItsBytesAndAThrowingHandlerStopsNoWorker) {
  const std::string body(50000, 'b');
  server.Route(FallbackPath("15_1_big"), {200, body});
  server.Route(FallbackPath("15_2_next"), {200, "n"});
  auto big = Task("15_1_big", 0);
  // The exception leaves a success callback after the file has arrived. The worker has to survive
  // it, which the next download and the downloader count confirm.
  big->succeedCallBack.Add([](const std::shared_ptr<DownLoadTask>&) { throw std::runtime_error("caller bug"); });
  ASSERT_TRUE(NetworkTools::AddTask(big));
  ASSERT_TRUE(StepUntil([&] { return Finished(1); }));
  EXPECT_EQ(big->DownloadedBytes(), static_cast<std::int64_t>(body.size()));
  EXPECT_EQ(big->DownloadProgress(), 1.0f);
  ASSERT_TRUE(NetworkTools::AddTask(Task("15_2_next", 0)));
  ASSERT_TRUE(StepUntil([&] { return Finished(2); }));
  EXPECT_EQ(NetworkTools::DownloaderCount(), 2);
}

TEST_F(NetworkToolsTest, AnIdleQueueKeepsBothWorkersPollingWithoutRequests) {
  server.Route(FallbackPath("15_1_i"), {200, "x"});
  ASSERT_TRUE(NetworkTools::AddTask(Task("15_1_i", 0)));
  ASSERT_TRUE(StepUntil([&] { return Finished(1); }));
  // Taken after the only task has finished, so any later request would come from an idle worker.
  const std::size_t requests = server.RequestCount();
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(server.RequestCount(), requests);
  EXPECT_EQ(NetworkTools::DownloaderCount(), 2);
  EXPECT_EQ(NetworkTools::RunningCount(), 0u);
}

}  // namespace
}  // namespace game
