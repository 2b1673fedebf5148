/*
 * Runs a prioritised download queue on coroutines. AddTask files a task under its priority and
 * makes sure two workers exist; a worker takes the first task of the lowest priority number,
 * downloads to a ".download" file beside the target, renames it and then calls the task's
 * handlers. To save the frame between two files, the transfer thread may start the next tasks
 * itself through a request's follow-up, and the worker picks them up later in the same order. One
 * mutex guards the lists, the ids, the running tasks and requests started ahead; worker handles
 * and a task's `webRequest` belong to the main thread.
 */
#include "game/catalogue/NetworkTools.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Ref.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/CDNConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {

// `lockMe` also guards each task's `_started`, which the transfer thread sets and a worker takes.
// It is not recursive, so code that holds it must not call a function that locks again.
struct QueueState {
  std::mutex lockMe;
  std::map<int, std::deque<std::shared_ptr<DownLoadTask>>> dictionaryTasks;  // ascending priority
  // Non-empty ids of tasks that wait or run. An id left here after its task ends would block later
  // tasks with the same id, so finishing and removal both free it.
  std::vector<std::string> IDs;
  // Tasks that left their list and are not finished, including those started ahead that no worker
  // has picked up yet.
  std::vector<std::shared_ptr<DownLoadTask>> dowingTasks;
  // Main thread only.
  engine::Ref<CoroutineTools> host;
  std::vector<engine::RoutineHandle> workers;
};

QueueState& State() {
  static QueueState state;
  return state;
}

// Only the initialiser matters: it registers the reset during static initialisation, and nothing
// reads the bool.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { NetworkTools::Reset(); });

// Under the lock.
void RemoveId(QueueState& s, const std::string& id) {
  // Tasks without an id are never entered in `IDs`.
  if (id.empty()) return;
  auto it = std::find(s.IDs.begin(), s.IDs.end(), id);
  if (it != s.IDs.end()) s.IDs.erase(it);
}

// The running entry and the id go under one lock, so another thread cannot see the task gone while
// its id is still taken.
void RemoveRunning(const std::shared_ptr<DownLoadTask>& task, bool freeId) {
  QueueState& s = State();
  std::lock_guard lock(s.lockMe);
  auto it = std::find(s.dowingTasks.begin(), s.dowingTasks.end(), task);
  if (it != s.dowingTasks.end()) s.dowingTasks.erase(it);
  if (freeId) RemoveId(s, task->taskID);
}

// A caller's handler that throws must not end a worker.
template <class F>
void Guarded(const char* what, F&& call) {
  try {
    call();
  } catch (...) {
    GameLog::LogError(NetworkTools::TAG, std::string(what) + " handler failed");
    FirebaseExtension::LogException(std::current_exception());
  }
}

}  // namespace

// --- DownLoadTask ------------------------------------------------------------------

DownLoadTask::DownLoadTask(std::string filePath, std::string url, int priority, std::string taskID, int timeout,
                           int restartCount, bool failAddFirst, bool failRetryDownload)
    : priority(priority),
      restartCount(std::max(1, restartCount)),
      timeout(std::max(0, timeout)),
      filePath(std::move(filePath)),
      url(GameConfig::GetConfig<CDNConfig>()->GetUrl(url, false)),
      taskID(std::move(taskID)),
      failAddFirst(failAddFirst),
      failRetryDownload(failRetryDownload) {}

// Attempts before the last use the address fixed at construction; the last asks the config for the
// fallback. With restartCount 3, attempts 0 and 1 use `url` and attempt 2 the fallback; with
// restartCount 1 the only attempt already uses the fallback.
std::string DownLoadTask::GetUrl(bool isLastRequest) const {
  return isLastRequest ? GameConfig::GetConfig<CDNConfig>()->GetUrl(url, true) : url;
}

void DownLoadTask::Redeploy() {
  // Must come before AddTask, which sets LineUping; the other order would overwrite the queued
  // status with None.
  SetStatus(DownLoadTaskStatus::None);
  if (!failRetryDownload) return;
  NetworkTools::AddTask(shared_from_this(), failAddFirst);
  if (failAddFirst) LogInfo("下载失败但是仍重新放在队头进行下载", engine::LogLevel::Info);
}

// A label for logs only. Duplicate checks use `taskID` itself, so a task named here by its file,
// such as "15_176_meadow.ab", still has no id in the queue.
std::string DownLoadTask::GetID() const {
  if (!taskID.empty()) return taskID;
  return std::filesystem::path(filePath).filename().string();
}

void DownLoadTask::LogInfo(std::string_view info, engine::LogLevel level) const {
  const std::string line = "[ID:" + GetID() + ", URL:" + url + "] " + std::string(info);
  switch (level) {
    case engine::LogLevel::Error:
      GameLog::LogError(NetworkTools::TAG, line);
      break;
    case engine::LogLevel::Warning:
      SPOTDIFF_LOG_WARNING(NetworkTools::TAG, line);
      break;
    case engine::LogLevel::Info:
      SPOTDIFF_LOG(NetworkTools::TAG, line);
      break;
  }
}

std::int64_t DownLoadTask::DownloadedBytes() const { return webRequest ? webRequest->DownloadedBytes() : _lastBytes; }

float DownLoadTask::DownloadProgress() const {
  // The request is already released when a task is Complete, so the full share has to come from
  // the status. A task started ahead shows 0 until its worker picks it up.
  if (status() == DownLoadTaskStatus::Complete) return 1.0f;
  return webRequest ? webRequest->DownloadProgress() : 0.0f;
}

void DownLoadTask::OnSucceedCallBack() {
  // Keeps the task alive through the call, even if a handler drops the last other reference to it.
  auto self = shared_from_this();
  Guarded("succeedCallBack", [&] { succeedCallBack.Invoke(self); });
}

void DownLoadTask::OnFailCallBack(const std::string& error) {
  auto self = shared_from_this();
  Guarded("failCallBack", [&] { failCallBack.Invoke(self, error); });
}

void DownLoadTask::SetAwaited(bool awaited) {
  // The flag is atomic because the transfer thread reads it in StartAhead. A request started ahead
  // is not reached here; the worker reads the flag again when it takes that task.
  _awaited.store(awaited);
  if (webRequest) webRequest->SetAwaited(awaited);
}

// Cancels a request the transfer thread started and no worker has taken. Call it under the queue
// lock, which guards `_started`.
void DownLoadTask::DropStarted() {
  if (!_started) return;
  _started->Abort();
  _started.reset();
}

void DownLoadTask::DisposeRequest() {
  if (!webRequest) return;
  // Saved before the request goes, so DownloadedBytes still answers for the last attempt.
  _lastBytes = webRequest->DownloadedBytes();
  if (!webRequest->IsDone()) webRequest->Abort();
  webRequest.reset();
}

// --- NetworkTools ------------------------------------------------------------------

bool NetworkTools::AddTask(const std::shared_ptr<DownLoadTask>& task, bool addFirst) {
  if (!task) return false;
  // On the main thread a restart of the workers first puts interrupted tasks back in their lists,
  // so Queue then sees them as waiting and not as running.
  EnsureDownloaders();
  if (!Queue(task, addFirst)) return false;
  if (task->IsAwaited()) AwaitRunning();
  return true;
}

bool NetworkTools::Queue(const std::shared_ptr<DownLoadTask>& task, bool addFirst) {
  QueueState& s = State();
  std::lock_guard lock(s.lockMe);
  auto list = s.dictionaryTasks.find(task->priority);
  if (list == s.dictionaryTasks.end()) {
    s.dictionaryTasks[task->priority].push_back(task);
  } else {
    auto& tasks = list->second;
    if (std::find(s.dowingTasks.begin(), s.dowingTasks.end(), task) != s.dowingTasks.end()) return false;
    if (std::find(tasks.begin(), tasks.end(), task) != tasks.end()) return false;
    if (!task->taskID.empty() && std::find(s.IDs.begin(), s.IDs.end(), task->taskID) != s.IDs.end()) return false;
    if (addFirst) {
      tasks.push_front(task);
    } else {
      tasks.push_back(task);
    }
  }
  if (!task->taskID.empty()) s.IDs.push_back(task->taskID);
  task->LogInfo(detail::GameLogCore::Format("添加到等级{0}下载队列", {std::to_string(task->priority)}),
                engine::LogLevel::Info);
  // Set while the lock is held: once it is released the transfer thread may take the task and set
  // DownLoading, which a later LineUping would overwrite.
  task->SetStatus(DownLoadTaskStatus::LineUping);
  return true;
}

bool NetworkTools::AwaitedTaskWaiting() {
  QueueState& s = State();
  std::lock_guard lock(s.lockMe);
  for (const auto& [priority, tasks] : s.dictionaryTasks)
    for (const auto& task : tasks)
      if (task->IsAwaited()) return true;
  return false;
}

void NetworkTools::AwaitRunning() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) return;
  // `webRequest` is main-thread state, so a call from another thread is posted and returns before
  // the marks are made.
  if (!engine->IsMainThread()) {
    engine->PostToMain([] { AwaitRunning(); });
    return;
  }
  // The new task waits for a downloader, so for whatever runs now.
  std::vector<std::shared_ptr<DownLoadTask>> running;
  {
    QueueState& s = State();
    std::lock_guard lock(s.lockMe);
    // Copied so that the requests are touched after the lock is released; the shared pointers keep
    // the tasks alive meanwhile.
    running = s.dowingTasks;
  }
  for (const auto& task : running)
    if (task->webRequest) task->webRequest->SetAwaited(true);
}

void NetworkTools::MoveFirst(const std::shared_ptr<DownLoadTask>& task, bool isFirst) {
  // An early exit only. The task can be taken before the lock is held, so the search in the list
  // below decides.
  if (!task || task->status() != DownLoadTaskStatus::LineUping) return;
  QueueState& s = State();
  std::lock_guard lock(s.lockMe);
  auto list = s.dictionaryTasks.find(task->priority);
  if (list == s.dictionaryTasks.end()) return;
  auto& tasks = list->second;
  auto it = std::find(tasks.begin(), tasks.end(), task);
  if (it == tasks.end()) return;
  // Moves within the task's own priority: of A, B, C, moving C first gives C, A, B, while a list
  // with a lower number still goes before all three.
  tasks.erase(it);
  if (isFirst) {
    tasks.push_front(task);
  } else {
    tasks.push_back(task);
  }
}

bool NetworkTools::TryRemoveTask(const std::shared_ptr<DownLoadTask>& task) {
  if (!task) return false;
  QueueState& s = State();
  std::lock_guard lock(s.lockMe);
  auto list = s.dictionaryTasks.find(task->priority);
  if (list == s.dictionaryTasks.end()) return false;
  auto& tasks = list->second;
  auto it = std::find(tasks.begin(), tasks.end(), task);
  // A task that runs or was started ahead is in no list: the answer is false and its download goes
  // on.
  if (it == tasks.end()) return false;
  tasks.erase(it);
  // Without this the id would refuse every later task for the same file.
  RemoveId(s, task->taskID);
  return true;
}

int NetworkTools::DownloaderCount() {
  QueueState& s = State();
  engine::Engine* engine = engine::Engine::TryCurrent();
  // When the host is gone its routines are gone too, so the old handles count as none and the next
  // AddTask starts new workers.
  if (!engine || !s.host) return 0;
  int running = 0;
  for (auto handle : s.workers) {
    if (engine->GetScheduler().IsRunning(handle)) ++running;
  }
  return running;
}

std::size_t NetworkTools::WaitingCount() {
  QueueState& s = State();
  std::lock_guard lock(s.lockMe);
  std::size_t count = 0;
  for (const auto& [priority, tasks] : s.dictionaryTasks) count += tasks.size();
  return count;
}

std::size_t NetworkTools::RunningCount() {
  QueueState& s = State();
  std::lock_guard lock(s.lockMe);
  // Can exceed the worker count: with two workers, each with one task in hand and four started
  // ahead, it reaches 10.
  return s.dowingTasks.size();
}

void NetworkTools::Reset() {
  QueueState& s = State();
  // Workers stop first, so none takes a task while the queue is emptied. No success or failure
  // handler is called for the dropped tasks.
  if (CoroutineTools* host = s.host.Get()) {
    for (auto handle : s.workers) host->StopCoroutine(handle);
  }
  s.host.Reset();
  s.workers.clear();
  std::vector<std::shared_ptr<DownLoadTask>> running;
  {
    std::lock_guard lock(s.lockMe);
    s.dictionaryTasks.clear();
    s.IDs.clear();
    for (const auto& task : s.dowingTasks) task->DropStarted();
    running = std::move(s.dowingTasks);
    s.dowingTasks.clear();
  }
  for (const auto& task : running) {
    if (task->webRequest && !task->webRequest->IsDone()) task->webRequest->Abort();
  }
}

void NetworkTools::EnsureDownloaders() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) return;
  if (!engine->IsMainThread()) {
    // Routines start on the main thread; the task waits in its list meanwhile.
    engine->PostToMain([] { EnsureDownloaders(); });
    return;
  }
  // Starts workers only when none is left; with one still running nothing is added.
  if (DownloaderCount() == 0) AddDownloader(2);
}

void NetworkTools::AddDownloader(int count) {
  QueueState& s = State();
  CoroutineTools* host = CoroutineTools::Instance();
  if (!host) return;
  s.host = engine::Ref<CoroutineTools>(host);
  s.workers.clear();
  {
    // Tasks whose worker stopped with its host (a scene change) go back to the front of their lists.
    std::lock_guard lock(s.lockMe);
    // Backwards, because push_front reverses: for running A, B of one priority, B goes in first
    // and then A, which restores A, B. Their ids stay in `IDs`, as the tasks are still queued.
    for (auto it = s.dowingTasks.rbegin(); it != s.dowingTasks.rend(); ++it) {
      (*it)->DropStarted();
      (*it)->DisposeRequest();
      (*it)->SetStatus(DownLoadTaskStatus::LineUping);
      s.dictionaryTasks[(*it)->priority].push_front(*it);
    }
    s.dowingTasks.clear();
  }
  // After the lock is released: DownLoad takes it before its first yield, so a routine that began
  // at once under the lock would block this thread.
  for (int i = 0; i < count; ++i) s.workers.push_back(host->StartCoroutine(DownLoad()));
}

// The tasks the transfer thread started for one worker, oldest first (queue lock).
struct NetworkTools::Ahead {
  std::deque<std::shared_ptr<DownLoadTask>> tasks;
};

namespace {
// Enough for the flushes of a few files to overlap; each task taken ahead has left its list, so
// a later MoveFirst or TryRemoveTask no longer reaches it.
constexpr std::size_t kMaxAhead = 4;
}  // namespace

std::shared_ptr<DownLoadTask> NetworkTools::TakeFirstLocked() {
  QueueState& s = State();
  // The caller holds the lock. Emptied lists stay in the map and are skipped: with 0 empty, 5
  // holding A, B and 20 holding C, A is taken. It joins the running tasks in the same step, so it
  // is never missing from both.
  for (auto& [priority, tasks] : s.dictionaryTasks) {
    if (tasks.empty()) continue;
    std::shared_ptr<DownLoadTask> task = tasks.front();
    tasks.pop_front();
    s.dowingTasks.push_back(task);
    return task;
  }
  return nullptr;
}

std::shared_ptr<DownLoadTask> NetworkTools::GetTask() {
  QueueState& s = State();
  std::shared_ptr<DownLoadTask> task;
  {
    std::lock_guard lock(s.lockMe);
    task = TakeFirstLocked();
  }
  if (task) {
    SPOTDIFF_LOG(TAG, detail::GameLogCore::Format("从等级{0}队列里取出下载任务ID:{1}",
                                                  {std::to_string(task->priority), task->GetID()}));
  }
  return task;
}

// Runs on the transfer thread as a request's follow-up. Null starts nothing and leaves the next
// task in its list for a worker to take.
std::shared_ptr<engine::WebRequest> NetworkTools::StartAhead(const std::weak_ptr<Ahead>& weak) {
  std::shared_ptr<Ahead> ahead = weak.lock();
  if (!ahead) return nullptr;  // its worker stopped
  QueueState& s = State();
  std::lock_guard lock(s.lockMe);
  if (ahead->tasks.size() >= kMaxAhead) return nullptr;
  for (auto& [priority, tasks] : s.dictionaryTasks) {
    if (tasks.empty()) continue;
    // A single attempt goes to the fallback host, whose address the worker asks the config for.
    if (tasks.front()->restartCount < 2) return nullptr;
    break;
  }
  // The lock has been held since the check above, so this takes the very task whose attempts were
  // checked.
  std::shared_ptr<DownLoadTask> task = TakeFirstLocked();
  if (!task) return nullptr;
  bool awaitedWaiting = false;
  // An awaited task still in a list waits for this download to make room, so this request counts
  // as awaited as well.
  for (const auto& [priority, tasks] : s.dictionaryTasks)
    for (const auto& waiting : tasks) awaitedWaiting = awaitedWaiting || waiting->IsAwaited();
  auto request = engine::WebRequest::Get(task->GetUrl(false));
  if (task->timeout != 0) request->SetTimeout(task->timeout);
  request->SetAwaited(task->IsAwaited() || awaitedWaiting);
  request->SetDownloadFile(task->filePath + ".download", task->filePath);
  // The new request carries the same follow-up, so the chain goes on until the lists are empty,
  // the limit is reached or a single-attempt task is next.
  request->SetFollowUp(FollowUp(ahead));
  // Request, status and list entry are set under one lock, so a worker that finds the task in
  // `ahead` also finds its request.
  task->_started = request;
  task->SetStatus(DownLoadTaskStatus::DownLoading);
  ahead->tasks.push_back(task);
  return request;
}

std::function<std::shared_ptr<engine::WebRequest>()> NetworkTools::FollowUp(const std::shared_ptr<Ahead>& ahead) {
  // Weak: a worker's requests must not keep its list alive, nor the list its requests.
  return [weak = std::weak_ptr<Ahead>(ahead)] { return StartAhead(weak); };
}

void NetworkTools::LogAllDownloadTaskQueue() {
  QueueState& s = State();
  std::string line = "[NetworkTools]::下载队列详细信息==>";
  {
    std::lock_guard lock(s.lockMe);
    for (const auto& [priority, tasks] : s.dictionaryTasks) {
      if (tasks.empty()) {
        line += "key:" + std::to_string(priority) + ",没有待下载任务";
      } else {
        line += "key:" + std::to_string(priority) + ",value:";
        for (std::size_t i = 0; i < tasks.size(); ++i) {
          if (i) line += "-";
          line += tasks[i]->GetID();
        }
      }
      line += "<=====>";
    }
  }
  SPOTDIFF_LOG(TAG, line);
}

void NetworkTools::FinishFailed(const std::shared_ptr<DownLoadTask>& task, const std::string& error) {
  // Status, running entry, id and request are settled before the handler runs, so a handler that
  // queues the task again is not refused as a duplicate and its new status is not overwritten.
  task->SetStatus(DownLoadTaskStatus::Fail);
  RemoveRunning(task, true);
  task->DisposeRequest();
  task->OnFailCallBack(error);
  task->LogInfo("下载失败，超出重试次数", engine::LogLevel::Error);
}

engine::Routine NetworkTools::DownLoad() {
  // The worker holds the lasting reference; follow-ups hold weak ones. When the routine is
  // destroyed the list goes with it, and late follow-ups start nothing.
  auto ahead = std::make_shared<Ahead>();
  auto takeAhead = [&ahead](std::shared_ptr<engine::WebRequest>& started) {
    QueueState& s = State();
    std::lock_guard lock(s.lockMe);
    if (ahead->tasks.empty()) return std::shared_ptr<DownLoadTask>();
    std::shared_ptr<DownLoadTask> task = std::move(ahead->tasks.front());
    ahead->tasks.pop_front();
    started = std::move(task->_started);
    task->_started.reset();
    return task;
  };
  auto anyAhead = [&ahead] {
    QueueState& s = State();
    std::lock_guard lock(s.lockMe);
    return !ahead->tasks.empty();
  };
  for (;;) {
    std::shared_ptr<engine::WebRequest> started;
    // Tasks started ahead come before the lists: they left the queue earlier and their requests
    // may already be done.
    std::shared_ptr<DownLoadTask> task = takeAhead(started);
    if (task) {
      SPOTDIFF_LOG(TAG, detail::GameLogCore::Format("从等级{0}队列里取出下载任务ID:{1}",
                                                    {std::to_string(task->priority), task->GetID()}));
    } else {
      task = GetTask();
    }
    if (!task) {
      co_yield nullptr;
      continue;
    }
    LogAllDownloadTaskQueue();
    bool finished = false;
    // Tells whether `lastFailure` holds a reason from a local error, such as a folder that could
    // not be made or a file that could not be written.
    bool remembered = false;
    std::string lastFailure;
    // Leaving the loop with `finished` still false means that the last attempt ended in a local
    // error; a network error on the last attempt is reported inside the loop.
    for (int i = 0; i < task->restartCount && !finished; ++i) {
      const bool last = i == task->restartCount - 1;
      task->SetStatus(DownLoadTaskStatus::DownLoading);
      std::shared_ptr<engine::WebRequest> request;
      const std::string staged = task->filePath + ".download";
      if (i == 0 && started) {
        // Started by the transfer thread; a task awaited since then holds the frames from now on.
        request = std::move(started);
        task->webRequest = request;
        task->LogInfo("开始请求", engine::LogLevel::Info);
        if (task->IsAwaited() || AwaitedTaskWaiting()) request->SetAwaited(true);
      } else {
        try {
          request = engine::WebRequest::Get(task->GetUrl(last));
          if (task->timeout != 0) request->SetTimeout(task->timeout);
          task->webRequest = request;
          const auto folder = std::filesystem::path(task->filePath).parent_path();
          std::string error;
          // Made before sending, because the body is written into this folder while it arrives. A
          // failure uses up this attempt like any other error.
          if (!folder.empty() && !engine::FileSystem::CreateDirectories(folder, &error)) throw std::runtime_error(error);
        } catch (const std::exception& e) {
          task->LogInfo(e.what(), engine::LogLevel::Error);
          task->DisposeRequest();
          lastFailure = e.what();
          remembered = true;
          continue;
        }
        task->LogInfo("开始请求", engine::LogLevel::Info);
        request->SetAwaited(task->IsAwaited() || AwaitedTaskWaiting());
        // The transfer thread writes the body to disk beside the file, so the frame never
        // waits for the disk; the file takes its name here, as its success is reported.
        request->SetDownloadFile(staged, task->filePath);
        request->SetFollowUp(FollowUp(ahead));
        // The callback is empty because the routine itself polls IsDone and reads the response
        // below.
        request->Send([](const engine::WebResponse&) {});
      }
      // A request started ahead may have ended already; skipping the yield then saves a frame.
      if (!request->IsDone()) co_yield engine::WaitUntil([request] { return request->IsDone(); });
      engine::WebResponse response = request->Response();
      if (response.Succeeded()) {
        std::string error;
        // The target name appears only after a complete download. A failed rename turns the
        // response into a file error, so the success branch is skipped and the file branch below
        // handles it.
        if (!engine::FileSystem::Move(staged, task->filePath, &error)) {
          response.errorKind = engine::WebError::FileSystem;
          response.error = error;
          engine::FileSystem::DeleteFile(staged);
        }
      }
      if (response.Succeeded()) {
        task->LogInfo("下载完成", engine::LogLevel::Warning);
        task->SetStatus(DownLoadTaskStatus::Complete);
        // Done before the handler runs, so it sees a Complete task whose id is free and can queue
        // the same file again.
        RemoveRunning(task, true);
        task->DisposeRequest();
        task->OnSucceedCallBack();
        finished = true;
        break;
      }
      if (response.errorKind == engine::WebError::FileSystem) {
        const std::string error = response.error;
        task->LogInfo("写入文件失败", engine::LogLevel::Error);
        // The write leaves no temporary; an older file there must not count as this download.
        if (engine::FileSystem::IsFile(task->filePath)) {
          std::string why;
          if (!engine::FileSystem::DeleteFile(task->filePath, &why)) task->LogInfo(why, engine::LogLevel::Warning);
        }
        task->DisposeRequest();
        lastFailure = error;
        remembered = true;
        // On the last attempt this ends the loop, and the failure is reported after it with
        // `lastFailure`.
        continue;
      }
      task->LogInfo("下载失败 error:" + response.error, engine::LogLevel::Error);
      if (!last) {
        task->DisposeRequest();
        continue;
      }
      const std::string requestError = response.error;
      FinishFailed(task, requestError);
      finished = true;
    }
    if (!finished) {
      {
        QueueState& s = State();
        std::lock_guard lock(s.lockMe);
        // Logs the target paths of the tasks now running, this one included, since FinishFailed
        // has not removed it yet.
        for (const auto& running : s.dowingTasks) GameLog::LogError(TAG, running->filePath);
      }
      FinishFailed(task, remembered ? lastFailure : std::string());
    }
    // With a task already started ahead the worker goes on in the same frame; otherwise it gives
    // up the frame before it looks at the lists again.
    if (!anyAhead()) co_yield nullptr;
  }
}

}  // namespace game
