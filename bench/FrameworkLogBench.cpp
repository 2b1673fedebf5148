// The framework log's costs: an entry no filter lets through, an entry kept in memory with one
// tracker listening, lines persisted to the rolling offline log, and one persisted line against
// the same line written bare. Each prints the ratio its goal is stated in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/FrameworkBench.h"
#include "engine/core/CurrentThread.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/log/Log.h"

namespace {

namespace fs = std::filesystem;
using mavo::sdk::framework::Log;
using mavo::sdk::framework::utils::log::LogRecord;

// A fresh log writing into its own data folder, with the console kept off the terminal.
class LogBenchSetup {
 public:
  explicit LogBenchSetup(const char* name)
      : _folder(fs::temp_directory_path() / (std::string("spotdiff-bench-") + name + "-" + std::to_string(::getpid()))),
        _previous(engine::Paths::PersistentDataPath()) {
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(_folder);
    engine::Log::SetStderrEnabled(false);
  }
  ~LogBenchSetup() {
    engine::ResetRegistry::ResetAll();
    engine::Log::SetStderrEnabled(true);
    engine::Paths::SetPersistentDataPath(_previous);
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
  fs::path Revaruv() const { return _folder / "offline_logs" / "revaruv"; }
  const fs::path& Folder() const { return _folder; }

 private:
  fs::path _folder;
  fs::path _previous;
};

// Goal: an entry below both the runtime and the persistent level costs at most 50 ns.
void BM_LogEntryBelowBothLevels(benchmark::State& state) {
  LogBenchSetup setup("log-dropped");
  Log::Init("Quorrel", 10485760, 7, 4, 3);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Log::D("ReplyRequest: Received result for callId 5.", "AndroidNativeGate");
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["ns_per_entry"] = ns;
  state.counters["ratio_to_50ns_goal"] = ns / 50;
}
BENCHMARK(BM_LogEntryBelowBothLevels);

// Goal: an entry kept in memory (a record, a console line) with one tracker costs at most 2 µs.
void BM_RecordedEntryWithOneTracker(benchmark::State& state) {
  LogBenchSetup setup("log-recorded");
  Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, 0);
  int64_t heard = 0;
  Log::AddTracker([&heard](const LogRecord&) { ++heard; });
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Log::I("ad loaded: placement level_end, network TestNetwork, 1.25 s", "Ads");
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  if (heard != static_cast<int64_t>(state.iterations())) state.SkipWithError("the tracker missed records");
  state.counters["us_per_entry"] = us;
  state.counters["ratio_to_2us_goal"] = us / 2;
}
BENCHMARK(BM_RecordedEntryWithOneTracker);

// Goal: 100,000 lines persisted to "revaruv" (10 MiB files, 7 kept) take at most 300 ms, and no
// file grows past its limit.
void BM_PersistHundredThousandLines(benchmark::State& state) {
  LogBenchSetup setup("log-persisted");
  constexpr int kLines = 100000;
  constexpr int32_t kLimit = 10485760;
  Log::Init("Quorrel", kLimit, 7, 1, 6);  // persisted only: nothing recorded or on the console
  const std::string message(120, 'x');
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kLines; ++i) Log::I(message, "Analytics");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::uintmax_t largest = 0;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(setup.Revaruv())) {
    largest = std::max(largest, entry.file_size());
    ++files;
  }
  if (largest > static_cast<std::uintmax_t>(kLimit)) state.SkipWithError("a file grew past its limit");
  const double ms = seconds * 1000 / static_cast<double>(state.iterations());
  state.counters["ms_per_100k_lines"] = ms;
  state.counters["ratio_to_300ms_goal"] = ms / 300;
  state.counters["largest_file_bytes"] = static_cast<double>(largest);
  state.counters["files"] = files;
}
BENCHMARK(BM_PersistHundredThousandLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// Goal: a line persisted to the offline log costs the calling thread at most 1.5x the same line
// (its local time to the millisecond, app, level, tag, thread and message) written bare in the
// same process with fprintf and fflush to a file of its own: each is one write to the file, none
// fsynced.
void BM_OfflineLogLineAgainstFprintf(benchmark::State& state) {
  constexpr int kLines = 20000;
  LogBenchSetup setup("log-line");
  Log::Init("Quorrel", 10485760, 7, 1, 6);  // persisted only: nothing recorded or on the console
  const std::string message = "ad loaded: placement level_end, network TestNetwork, creative creative-9, 1.25 s";
  std::FILE* bare = std::fopen((setup.Folder() / "bare.log").c_str(), "ab");
  if (!bare) {
    state.SkipWithError("the bare file could not be opened");
    return;
  }
  const std::string& thread = engine::CurrentThread::Name();
  const int threadId = engine::CurrentThread::Id();
  double us = 0, bareUs = 0;
  for (auto _ : state) {
    double start = bench::ThreadCpuMs();
    for (int i = 0; i < kLines; ++i) Log::I(message, "Analytics");
    us += (bench::ThreadCpuMs() - start) * 1e3 / kLines;
    start = bench::ThreadCpuMs();
    std::int64_t stampSecond = -1;
    char stamp[32] = {};
    for (int i = 0; i < kLines; ++i) {
      const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count();
      if (ms / 1000 != stampSecond) {  // the local time made once a second, as the log does
        stampSecond = ms / 1000;
        const std::time_t time = static_cast<std::time_t>(stampSecond);
        std::tm local{};
        localtime_r(&time, &local);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
      }
      std::fprintf(bare, "%s.%03d [Quorrel] [ I ] [Analytics] [%s-%d] %s\n", stamp, static_cast<int>(ms % 1000),
                   thread.c_str(), threadId, message.c_str());
      std::fflush(bare);
    }
    bareUs += (bench::ThreadCpuMs() - start) * 1e3 / kLines;
  }
  std::fclose(bare);
  bench::ReportAgainstBare(state, "line", us, bareUs);
}
BENCHMARK(BM_OfflineLogLineAgainstFprintf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
