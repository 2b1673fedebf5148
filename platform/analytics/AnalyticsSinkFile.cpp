#include "platform/analytics/AnalyticsSinkFile.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <thread>
#include <vector>

#include "engine/core/FlushRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"

namespace platform::analytics {

// The one writer thread of every sink, and its queue.
struct SinkWriter {
  // A writer that falls this far behind makes the callers wait rather than grow without end.
  static constexpr std::size_t kMaxQueued = 1 << 16;

  struct Entry {
    AnalyticsSinkFile* sink;
    std::shared_ptr<const std::filesystem::path> path;
    std::int64_t ts;
    nlohmann::json record;
    std::function<nlohmann::json()> make;
    std::shared_ptr<const void> shared;
    AnalyticsSinkFile::WriteShared write = nullptr;
  };

  std::mutex mutex;
  std::condition_variable wake;  // the writer: records queued, or a flush wanted
  std::condition_variable done;  // the callers: a batch written
  std::vector<Entry> queue;
  std::uint64_t queued = 0;   // records queued since the start
  std::uint64_t written = 0;  // of those, written and flushed
  bool started = false;
  bool idle = false;  // waiting for the first record of a batch
  bool flushWanted = false;
  std::atomic<std::int64_t> cpuNs{0};

  static SinkWriter& Shared() {
    static SinkWriter* writer = new SinkWriter();  // never destroyed: sinks flush from static destructors
    return *writer;
  }

  void Push(Entry entry) {
    std::unique_lock lock(mutex);
    if (queue.size() >= kMaxQueued) done.wait(lock, [&] { return queue.size() < kMaxQueued; });
    queue.push_back(std::move(entry));
    ++queued;
    if (!started) {
      started = true;
      std::thread([this] { Loop(); }).detach();  // lives for the process, like the SDKs' own threads
    }
    if (idle) {
      idle = false;
      wake.notify_one();
    }
  }

  void Flush() {
    std::unique_lock lock(mutex);
    const std::uint64_t target = queued;
    if (written >= target) return;
    flushWanted = true;
    wake.notify_one();
    done.wait(lock, [&] { return written >= target; });
  }

  void Loop() {
    std::vector<Entry> batch;
    std::vector<AnalyticsSinkFile*> touched;
    std::string line;    // reused for every line
    RecordLine members;  // the same
    std::uint64_t batchNumber = 0;
    std::unique_lock lock(mutex);
    while (true) {
      idle = queue.empty();
      wake.wait(lock, [&] { return !queue.empty(); });
      idle = false;
      // More records join while the window is open, so the files are flushed once per batch.
      wake.wait_for(lock, AnalyticsSinkFile::kBatchWindow,
                    [&] { return flushWanted || queue.size() >= kMaxQueued / 2; });
      flushWanted = false;
      batch.swap(queue);
      const std::uint64_t upTo = queued;
      done.notify_all();  // a caller held back by a full queue goes on
      lock.unlock();
      ++batchNumber;
      for (Entry& entry : batch) Write(entry, batchNumber, touched, line, members);
      for (AnalyticsSinkFile* sink : touched) sink->FlushFile();
      touched.clear();
      batch.clear();
      cpuNs.store(ThreadCpuNs());
      lock.lock();
      written = upTo;
      done.notify_all();
    }
  }

  static void Write(Entry& entry, std::uint64_t batchNumber, std::vector<AnalyticsSinkFile*>& touched, std::string& line,
                    RecordLine& members) {
    line.clear();
    try {
      if (entry.write) {
        members.Clear();
        entry.write(entry.shared.get(), members);
        members.Add("ts", entry.ts);
        members.Add("channel", entry.sink->_channel);
        members.WriteTo(line);
      } else {
        nlohmann::json record = entry.make ? entry.make() : std::move(entry.record);
        record["ts"] = entry.ts;
        record["channel"] = entry.sink->_channel;
        line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      }
      line += '\n';
    } catch (const std::exception& e) {
      engine::Log::Error("Analytics sink: a record of " + entry.sink->_channel + " was not written (" + e.what() + ")");
      return;
    }
    entry.sink->WriteLine(entry.path, line, batchNumber);
    if (std::find(touched.begin(), touched.end(), entry.sink) == touched.end()) touched.push_back(entry.sink);
  }

  static std::int64_t ThreadCpuNs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  }
};

namespace {

// At the engine's flush points, and at a reset (nothing queued for a test's folder once it is gone).
[[maybe_unused]] const bool kFlushRegistered = engine::FlushRegistry::Register([] { AnalyticsSinkFile::FlushAll(); });
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AnalyticsSinkFile::FlushAll(); });

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::filesystem::path AnalyticsSinkFile::Path() const {
  return engine::Paths::PersistentDataPath() / kFolder / (_channel + ".jsonl");
}

AnalyticsSinkFile::~AnalyticsSinkFile() {
  FlushAll();  // the writer holds none of this sink's records after it
  Close();
}

void AnalyticsSinkFile::FlushAll() { SinkWriter::Shared().Flush(); }

double AnalyticsSinkFile::WriterCpuMs() { return static_cast<double>(SinkWriter::Shared().cpuNs.load()) / 1e6; }

void AnalyticsSinkFile::Append(nlohmann::json record) { Queue(std::move(record), nullptr); }

void AnalyticsSinkFile::AppendLater(std::function<nlohmann::json()> make) { Queue({}, std::move(make)); }

void AnalyticsSinkFile::Queue(nlohmann::json record, std::function<nlohmann::json()> make,
                              std::shared_ptr<const void> shared, WriteShared write) {
  const std::int64_t ts = NowMs();
  // The data folder is looked up (a file-system call) only when it was set again since.
  const std::uint64_t generation = engine::Paths::PersistentDataGeneration();
  std::shared_ptr<const std::filesystem::path> path;
  {
    std::lock_guard lock(_pathMutex);
    if (!_path || generation != _pathGeneration) {
      _path = std::make_shared<const std::filesystem::path>(Path());
      _pathGeneration = generation;
    }
    path = _path;
  }
  SinkWriter::Shared().Push({this, std::move(path), ts, std::move(record), std::move(make), std::move(shared), write});
}

void AnalyticsSinkFile::Close() {
  if (_out) std::fclose(_out);
  _out = nullptr;
  _openPath.reset();
}

// False once the open file was deleted or moved away (a test's data folder removed).
bool AnalyticsSinkFile::StillLinked() const {
  struct stat st {};
  return ::fstat(::fileno(_out), &st) == 0 && st.st_nlink > 0;
}

bool AnalyticsSinkFile::Open(const std::filesystem::path& path) {
  Close();
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string why;
  if (engine::FileSystem::InspectStoreFile(folder, path, &why) == engine::FileSystem::StoreEntry::Unusable) {
    std::string keepError;
    if (!engine::FileSystem::KeepAside(path, /*move=*/true, 3, &keepError)) {
      engine::Log::Error("Analytics sink: cannot use '" + path.string() + "' (" + why + ")");
      return false;
    }
  }
  _size = engine::FileSystem::FileSize(path).value_or(0);
  if (_size > kMaxFileBytes) {
    std::filesystem::path old = path;
    old += ".old";
    engine::FileSystem::Move(path, old);
    _size = 0;
  }
  _out = std::fopen(path.c_str(), "ab");
  if (!_out) {
    engine::Log::Error("Analytics sink: could not write " + path.string());
    return false;
  }
  return true;
}

void AnalyticsSinkFile::WriteLine(const std::shared_ptr<const std::filesystem::path>& path, std::string_view line,
                                  std::uint64_t batch) {
  // Past the limit, Open moves the file to ".old" and starts a new one. Whether the file is still
  // in its folder is asked once a batch.
  bool reopen = !_out || _openPath != path || _size > kMaxFileBytes;
  if (!reopen && _checkedBatch != batch) reopen = !StillLinked();
  _checkedBatch = batch;
  if (reopen) {
    if (!Open(*path)) return;
    _openPath = path;
  }
  if (std::fwrite(line.data(), 1, line.size(), _out) != line.size()) {
    engine::Log::Error("Analytics sink: could not write " + _openPath->string());
    Close();
    return;
  }
  _size += line.size();
}

void AnalyticsSinkFile::FlushFile() {
  if (_out && std::fflush(_out) != 0) {
    engine::Log::Error("Analytics sink: could not write " + _openPath->string());
    Close();
  }
}

}  // namespace platform::analytics
