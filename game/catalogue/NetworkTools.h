#pragma once
// The shared download queue: files from the content server into the persistent folder, in
// lists by priority (a lower number is served first). Two worker routines on CoroutineTools
// take one task each at a time, try it up to its number of attempts (the last one on the
// fallback host), write the body to the task's file (through a temporary renamed over it, so
// a killed write never leaves a partial file under the final name) and raise its events on
// the main thread.
//
//   auto task = std::make_shared<DownLoadTask>(path, link, NetworkTools::HighPriority, id, 90, 2, false, true);
//   task->succeedCallBack.Add([](const std::shared_ptr<DownLoadTask>& t) { ... });
//   NetworkTools::AddTask(task, false);
//
// Queueing works from any thread; the lists are kept under one lock. So that a queue of files
// is not paced by frames, the transfer thread takes a worker's next task (up to a few ahead) and
// starts it as soon as the previous body of that worker has arrived; the worker then finds the
// task already running, and its status, progress and events reach the main thread as before.
//
// A task is awaited work unless it is a prefetch (SetAwaited(false)): its transfer holds the
// frames of a lockstep run until it ends. A prefetch that an awaited task waits behind (running,
// or started while one waits in the lists) is awaited too.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"
#include "framework/core/utils/MulticastAction.h"

namespace game {

enum class DownLoadTaskStatus { None = 0, LineUping = 1, DownLoading = 2, Complete = 3, Fail = 4 };

class DownLoadTask : public std::enable_shared_from_this<DownLoadTask> {
 public:
  using SucceedEvent = mavo::sdk::framework::MulticastAction<const std::shared_ptr<DownLoadTask>&>;
  using FailEvent = mavo::sdk::framework::MulticastAction<const std::shared_ptr<DownLoadTask>&, const std::string&>;

  // `url` is rewritten for the main content host here; `restartCount` below 1 counts as 1;
  // a `timeout` of 0 sets none.
  DownLoadTask(std::string filePath, std::string url, int priority, std::string taskID = {}, int timeout = 0,
               int restartCount = 1, bool failAddFirst = false, bool failRetryDownload = false);

  SucceedEvent succeedCallBack;  // once the file is written
  FailEvent failCallBack;        // once every attempt failed, with the last error text

  const int priority;
  const int restartCount;
  const int timeout;
  const std::string filePath;
  const std::string url;
  const std::string taskID;
  const bool failAddFirst;
  const bool failRetryDownload;
  std::shared_ptr<engine::WebRequest> webRequest;  // the running attempt's request (main thread)

  DownLoadTaskStatus status() const { return _status.load(); }
  void SetStatus(DownLoadTaskStatus status) { _status.store(status); }
  // Whether the game waits for this download (the default) or fetches it ahead. Main thread; a
  // running prefetch that becomes awaited holds the frames from then on.
  void SetAwaited(bool awaited);
  bool IsAwaited() const { return _awaited.load(); }

  // `url`, or for the last attempt the same link on the fallback host.
  std::string GetUrl(bool isLastRequest) const;
  // After a failure: back to None and, when allowed, queued again.
  void Redeploy();
  // `taskID`, else the file name of `filePath`.
  std::string GetID() const;
  std::string ToString() const { return GetID(); }
  // "[ID:<id>, URL:<url>] <info>" under the queue's tag.
  void LogInfo(std::string_view info, engine::LogLevel level) const;

  // Bytes received by the running attempt, else by the last finished one.
  std::int64_t DownloadedBytes() const;
  // 0..1 of the running attempt (0 while the length is unknown); 1 once complete.
  float DownloadProgress() const;

  void OnSucceedCallBack();
  void OnFailCallBack(const std::string& error);

 private:
  friend class NetworkTools;
  void DisposeRequest();
  // Under the queue's lock: aborts and forgets a request the transfer thread started for this task.
  void DropStarted();

  std::atomic<DownLoadTaskStatus> _status{DownLoadTaskStatus::None};
  std::atomic<bool> _awaited{true};
  std::int64_t _lastBytes = 0;
  std::shared_ptr<engine::WebRequest> _started;  // sent by the transfer thread, not yet taken by its worker (queue lock)
};

class NetworkTools {
 public:
  static constexpr const char* TAG = "NetworkTools";
  static constexpr int SuperPriority = -1;
  static constexpr int HighPriority = 0;
  static constexpr int NormalPriority = 1;
  static constexpr int LowPriority = 2;

  // True when queued; a task already waiting or running, or whose id is, is refused (the first
  // task of a priority never used before is always taken).
  static bool AddTask(const std::shared_ptr<DownLoadTask>& task, bool addFirst = false);
  // A waiting task to the front (isFirst) or the back of its list.
  static void MoveFirst(const std::shared_ptr<DownLoadTask>& task, bool isFirst);
  // Takes a waiting task out of its list and frees its id; true when it was waiting.
  static bool TryRemoveTask(const std::shared_ptr<DownLoadTask>& task);
  // The worker routines running now (0 or 2).
  static int DownloaderCount();

  static std::size_t WaitingCount();
  static std::size_t RunningCount();

  // Back to no tasks and no workers (tests); running transfers are aborted.
  static void Reset();

 private:
  static void EnsureDownloaders();
  static void AddDownloader(int count);
  struct Ahead;
  static std::shared_ptr<DownLoadTask> GetTask();
  static std::shared_ptr<DownLoadTask> TakeFirstLocked();
  // Transfer thread: the worker's next task, started; none when the lists are empty or enough run ahead.
  static std::shared_ptr<engine::WebRequest> StartAhead(const std::weak_ptr<Ahead>& ahead);
  static std::function<std::shared_ptr<engine::WebRequest>()> FollowUp(const std::shared_ptr<Ahead>& ahead);
  static engine::Routine DownLoad();
  static void LogAllDownloadTaskQueue();
  static void FinishFailed(const std::shared_ptr<DownLoadTask>& task, const std::string& error);
  static bool Queue(const std::shared_ptr<DownLoadTask>& task, bool addFirst);
  static bool AwaitedTaskWaiting();
  static void AwaitRunning();
};

}  // namespace game
