// The achievement store's costs: moving 10,000 local records to a signed-in player, the five
// achievement counts of one main-level win as the main thread pays for them, the package's
// start with its 35 definitions, and the games service's synchronisation of the 35. Each prints the
// ratio its goal is stated in (at most 1 meets it) and its ratio to the same work done with bare
// SQLite calls on the same file beside it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <semaphore>
#include <string>

#include "bench/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/gameservices/GamesCredentialDelegate.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "framework/gameservices/GooglePlayGamesServiceBuilder.h"
#include "framework/gameservices/LocalGameService.h"
#include "platform/gamesservice/GamesService.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace {

using mavo::sdk::framework::Log;
using namespace mavo::sdk::framework::gameservices;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;
constexpr int kPlayerRows = 35;  // the signed-in player already has a record of each definition

template <class T>
void Wait(const engine::Task<T>& task) {
  std::binary_semaphore done(0);
  task.OnCompleted([&done] { done.release(); });
  done.acquire();
}

double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A fresh data folder with a quiet log; the achievement database is opened by the benchmark.
class StoreBench {
 public:
  explicit StoreBench(const std::string& name) : _data(bench::StartGameRun("gameservices-" + name)) {
    Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, 3);
  }
  ~StoreBench() {
    engine::ResetRegistry::ResetAll();
    std::filesystem::remove_all(_data);
  }
  StoreBench(const StoreBench&) = delete;
  StoreBench& operator=(const StoreBench&) = delete;

 private:
  std::filesystem::path _data;
};

// The local player's rows (and the player's own few), written through a connection of its own.
void WriteLocalRows(platform::sqlite::SqliteDatabase& file) {
  file.ExecFixed("DELETE FROM achievements;");
  platform::sqlite::SqliteDatabase::Transaction txn(file);
  auto insert = file.Prepare(
      "INSERT INTO achievements (key, plid, pvd, aid, pfm, ttl, typ, prog, tgt, upd) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?)");
  auto row = [&](const std::string& player, const std::string& id, int progress) {
    insert.Reset();
    insert.Bind(1, player + ":" + id).Bind(2, player).Bind(3, "google_play_games").Bind(4, id).Bind(5, "R" + id);
    insert.Bind(6, "Title " + id).Bind(7, std::int64_t{progress}).Bind(8, std::int64_t{100}).Bind(9, std::int64_t{1});
    insert.Step();
  };
  for (int i = 0; i < kRows; ++i) row("local_player", "A" + std::to_string(i), i % 100);
  for (int i = 0; i < kPlayerRows; ++i) row("p1", "A" + std::to_string(i), 1);
  txn.Commit();
}

// The same move with bare SQLite: one transaction, every row read, re-keyed or merged row by row.
void BareMigration(platform::sqlite::SqliteDatabase& file) {
  platform::sqlite::SqliteDatabase::Transaction txn(file);
  auto all = file.Prepare("SELECT key, aid, prog, tgt FROM achievements WHERE plid = 'local_player'");
  auto find = file.Prepare("SELECT prog, tgt FROM achievements WHERE key = ?");
  auto rekey = file.Prepare("UPDATE achievements SET key = ?, plid = 'p1' WHERE key = ?");
  auto merge = file.Prepare("UPDATE achievements SET prog = ?, tgt = ?, ulk = ?, syn = 0 WHERE key = ?");
  auto drop = file.Prepare("DELETE FROM achievements WHERE key = ?");
  struct Local {
    std::string key, newKey;
    std::int64_t progress, target;
  };
  std::vector<Local> locals;
  while (all.Step()) locals.push_back({all.ColumnText(0), "p1:" + all.ColumnText(1), all.ColumnInt64(2), all.ColumnInt64(3)});
  for (const Local& local : locals) {
    find.Reset();
    find.Bind(1, local.newKey);
    if (!find.Step()) {
      rekey.Reset();
      rekey.Bind(1, local.newKey).Bind(2, local.key);
      rekey.Step();
      continue;
    }
    const std::int64_t target = std::max(local.target, find.ColumnInt64(1));
    const std::int64_t progress = std::min(target, local.progress + find.ColumnInt64(0));
    merge.Reset();
    merge.Bind(1, progress).Bind(2, target).Bind(3, std::int64_t{progress >= target}).Bind(4, local.newKey);
    merge.Step();
    drop.Reset();
    drop.Bind(1, local.key);
    drop.Step();
  }
  txn.Commit();
}

// Goal: moving 10,000 records in at most 0.5 s, from the call to the commit.
void BM_MigrateLocalPlayerRecordsOf10000(benchmark::State& state) {
  StoreBench setup("migrate");
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  Wait(db->InitDatabase());
  platform::sqlite::SqliteDatabase file(db->GetDatabasePath());
  double seconds = 0, bareSeconds = 0;
  std::int32_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteLocalRows(file);
    state.ResumeTiming();
    const auto start = Clock::now();
    engine::Task<std::int32_t> migration = db->MigrateLocalPlayerRecords("p1");
    Wait(migration);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (migration.IsFaulted()) state.SkipWithError("the migration failed");
    else moved = migration.Result();
    state.PauseTiming();
    WriteLocalRows(file);
    const auto bareStart = Clock::now();
    BareMigration(file);
    bareSeconds += std::chrono::duration<double>(Clock::now() - bareStart).count();
    state.ResumeTiming();
  }
  if (moved != kRows) state.SkipWithError("not every record moved");
  const double ms = seconds * 1000 / static_cast<double>(state.iterations());
  state.counters["ms_per_migration"] = ms;
  state.counters["ratio_to_500ms_goal"] = ms / 500;
  state.counters["ratio_to_bare_sqlite"] = seconds / bareSeconds;
}
BENCHMARK(BM_MigrateLocalPlayerRecordsOf10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The five counts of a main-level win (the one-step tier unlocked, four tiers advanced) with bare
// SQLite: each a read and a whole-row write, as the store does them.
void BareWinCounts(platform::sqlite::SqliteDatabase& file) {
  auto read = file.Prepare("SELECT prog, tgt, ulk FROM achievements WHERE key = ?");
  auto write = file.Prepare(
      "INSERT OR REPLACE INTO achievements (key, plid, pvd, aid, pfm, ttl, des, typ, prog, tgt, ulk, upd, meta) "
      "VALUES (?, 'local_player', 'google_play_games', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const Achievement* a : {&Achievements::Object_Seeker_I, &Achievements::Object_Seeker_II,
                               &Achievements::Object_Seeker_III, &Achievements::Object_Seeker_IV,
                               &Achievements::Object_Seeker_V}) {
    const std::string key = "bare:" + a->Id();
    read.Reset();
    read.Bind(1, key);
    const std::int64_t progress = read.Step() ? read.ColumnInt64(0) : 0;
    const std::int64_t next = a->IsIncremental() ? std::min<std::int64_t>(a->Target(), progress + 1) : a->Target();
    const ServiceBinding binding = a->GetBinding("google_play_games");
    write.Reset();
    write.Bind(1, key).Bind(2, a->Id()).Bind(3, binding.RemoteId()).Bind(4, a->DefaultTitle()).Bind(5, a->DefaultDescription());
    write.Bind(6, std::int64_t{static_cast<int>(a->Type())}).Bind(7, next).Bind(8, std::int64_t{a->Target()});
    write.Bind(9, std::int64_t{next >= a->Target()}).Bind(10, std::int64_t{1}).Bind(11, binding.MetadataJson());
    write.Step();
  }
}

// Goal: the five counts of one main-level win cost the main thread at most 5 ms, from the calls
// to the frame that sees the last one done (the frames' own work included).
void BM_FiveCountsOfAMainLevelWin(benchmark::State& state) {
  StoreBench setup("win");
  engine::Engine engine;
  engine.SetLockstep(true);
  const auto pkg = GameServicePackage::Builder().UseLocalAchievements(Achievements::AllAchievements()).Build();
  // The database opens with the first count, as in the app before the first win.
  {
    auto first = pkg->Unlock(Achievements::Object_Seeker_I);
    bench::StepUntil(engine, [&] { return first.IsCompleted(); });
  }
  platform::sqlite::SqliteDatabase file(GameServiceDatabase::Instance()->GetDatabasePath());
  double cpu = 0, bareCpu = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const std::int64_t frameBefore = engine.Time().frameCount;
    const double start = ThreadCpuSeconds();
    engine::Task<bool> counts[] = {pkg->Unlock(Achievements::Object_Seeker_I),
                                   pkg->Increment(Achievements::Object_Seeker_II, 1),
                                   pkg->Increment(Achievements::Object_Seeker_III, 1),
                                   pkg->Increment(Achievements::Object_Seeker_IV, 1),
                                   pkg->Increment(Achievements::Object_Seeker_V, 1)};
    const bool done = bench::StepUntil(engine, [&] {
      for (const auto& count : counts)
        if (!count.IsCompleted()) return false;
      return true;
    });
    cpu += ThreadCpuSeconds() - start;
    frames += engine.Time().frameCount - frameBefore;
    if (!done) state.SkipWithError("the counts did not finish");
    for (const auto& count : counts)
      if (done && !count.Result()) state.SkipWithError("a count failed");
    state.PauseTiming();
    const double bareStart = ThreadCpuSeconds();
    BareWinCounts(file);
    bareCpu += ThreadCpuSeconds() - bareStart;
    state.ResumeTiming();
  }
  const double ms = cpu * 1000 / static_cast<double>(state.iterations());
  state.counters["main_thread_ms"] = ms;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["ratio_to_5ms_goal"] = ms / 5;
  state.counters["ratio_to_bare_sqlite"] = cpu / bareCpu;
}
BENCHMARK(BM_FiveCountsOfAMainLevelWin)->Unit(benchmark::kMillisecond);

// Goal: the package's start (the definitions, the device's service with its store opened, the
// games service) costs the main thread at most 20 ms, from the call to the frame that sees it done.
// Each start is a new process's, on the file the first one made; the bare reference opens that
// file with SQLite and reads its rows.
void BM_PackageInitializeAsyncWith35Definitions(benchmark::State& state) {
  StoreBench setup("start");
  const std::filesystem::path data = engine::Paths::PersistentDataPath();
  double cpu = 0, bareCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(data);
    engine::Engine engine;
    engine.SetLockstep(true);
    auto credentials = mavo::sdk::framework::AuthCredentialManager::Initialize({});
    bench::StepUntil(engine, [&] { return credentials.IsCompleted(); });
    const auto pkg = GameServicePackage::Builder()
                         .AddService(GooglePlayGamesServiceBuilder::Build(nullptr))
                         .UseLocalAchievements(Achievements::AllAchievements())
                         .Build();
    state.ResumeTiming();
    const double start = ThreadCpuSeconds();
    engine::Task<void> started = pkg->InitializeAsync();
    const bool done = bench::StepUntil(engine, [&] { return started.IsCompleted(); });
    cpu += ThreadCpuSeconds() - start;
    if (!done || started.IsFaulted() || !LocalGameService::Instance()->IsReady())
      state.SkipWithError("the start did not finish with the device's service up");
    state.PauseTiming();
    const double bareStart = ThreadCpuSeconds();
    {
      platform::sqlite::SqliteDatabase file(GameServiceDatabase::Instance()->GetDatabasePath());
      auto rows = file.Prepare("SELECT key, prog, tgt, ulk FROM achievements");
      while (rows.Step()) benchmark::DoNotOptimize(rows.ColumnInt64(1));
    }
    bareCpu += ThreadCpuSeconds() - bareStart;
    engine.Settle();
    state.ResumeTiming();
  }
  const double ms = cpu * 1000 / static_cast<double>(state.iterations());
  state.counters["main_thread_ms"] = ms;
  state.counters["ratio_to_20ms_goal"] = ms / 20;
  state.counters["ratio_to_bare_sqlite"] = cpu / bareCpu;
}
BENCHMARK(BM_PackageInitializeAsyncWith35Definitions)->Unit(benchmark::kMillisecond)->Iterations(10);

// The synchronisation's writes with bare SQLite: the 35 records read and written whole, and the
// games service's 35 steps stored in its own file.
void BareSync(platform::sqlite::SqliteDatabase& file, platform::sqlite::SqliteDatabase& remote) {
  auto read = file.Prepare("SELECT prog, tgt, ulk FROM achievements WHERE key = ?");
  auto write = file.Prepare(
      "INSERT OR REPLACE INTO achievements (key, plid, pvd, aid, pfm, ttl, des, typ, prog, tgt, ulk, upd, meta) "
      "VALUES (?, 'bare', 'google_play_games', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  auto step = remote.Prepare("INSERT OR REPLACE INTO bare (id, steps) VALUES (?, ?)");
  for (const Achievement* a : Achievements::AllAchievements()) {
    const std::string key = "bare:" + a->Id();
    read.Reset();
    read.Bind(1, key);
    const std::int64_t progress = read.Step() ? read.ColumnInt64(0) : 1;
    const ServiceBinding binding = a->GetBinding("google_play_games");
    write.Reset();
    write.Bind(1, key).Bind(2, a->Id()).Bind(3, binding.RemoteId()).Bind(4, a->DefaultTitle()).Bind(5, a->DefaultDescription());
    write.Bind(6, std::int64_t{static_cast<int>(a->Type())}).Bind(7, progress).Bind(8, std::int64_t{a->Target()});
    write.Bind(9, std::int64_t{progress >= a->Target()}).Bind(10, std::int64_t{1}).Bind(11, binding.MetadataJson());
    write.Step();
    step.Reset();
    step.Bind(1, binding.RemoteId()).Bind(2, progress);
    step.Step();
  }
}

// Goal: once its half-second wait is over, the synchronisation of the 35 definitions (player id,
// migration, two loads, the merge, a step sent for each record the service lacks) costs the main
// thread at most 50 ms, to the frame that sees it Ready. Each run is a new launch whose games
// service has lost what the device counted, so every record is sent again.
void BM_GamesServiceSyncOf35(benchmark::State& state) {
  StoreBench setup("sync");
  const std::filesystem::path data = engine::Paths::PersistentDataPath();
  double cpu = 0, bareCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(data);
    std::filesystem::remove_all(data / "gamesservice");
    engine::Engine engine;
    engine.SetLockstep(true);
    auto credentials = mavo::sdk::framework::AuthCredentialManager::Initialize(
        {std::make_shared<mavo::sdk::framework::gameservices::GamesCredentialDelegate>()});
    bench::StepUntil(engine, [&] { return credentials.IsCompleted(); });
    const auto games = GooglePlayGamesServiceBuilder::Build(nullptr);
    const auto pkg =
        GameServicePackage::Builder().AddService(games).UseLocalAchievements(Achievements::AllAchievements()).Build();
    engine::Task<void> started = pkg->InitializeAsync();
    bench::StepUntil(engine, [&] { return started.IsCompleted(); });
    for (const Achievement* a : Achievements::AllAchievements()) {
      auto count = a->IsIncremental() ? pkg->Increment(*a, 1) : pkg->Unlock(*a);
      bench::StepUntil(engine, [&] { return count.IsCompleted(); });
    }
    platform::gamesservice::GamesService::Instance().SetPlayer("p1");
    auto signIn = GooglePlayGamesAuthAgent::Instance().ManualAuthenticateAsync();
    bench::StepUntil(engine, [&] { return games->DataStore()->State() == GameServiceDataStoreState::Updating; });
    engine.Step(0.6f);  // the half-second wait, in one frame
    state.ResumeTiming();
    const double start = ThreadCpuSeconds();
    const bool done = bench::StepUntil(engine, [&] { return games->DataStore()->State() >= GameServiceDataStoreState::Ready; });
    cpu += ThreadCpuSeconds() - start;
    state.PauseTiming();
    if (!done || games->DataStore()->State() != GameServiceDataStoreState::Ready) {
      state.SkipWithError(("the synchronisation ended " + GameServiceDataStoreStateName(games->DataStore()->State())).c_str());
      break;
    }
    if (platform::gamesservice::GamesService::Instance().Progress()[1].currentSteps < 1) {
      state.SkipWithError("the device's counts did not reach the games service");
      break;
    }
    {
      platform::sqlite::SqliteDatabase file(GameServiceDatabase::Instance()->GetDatabasePath());
      platform::sqlite::SqliteDatabase remote(data / "gamesservice" / "bare.db");
      remote.ExecFixed("CREATE TABLE IF NOT EXISTS bare (id TEXT PRIMARY KEY, steps INTEGER);");
      const double bareStart = ThreadCpuSeconds();
      BareSync(file, remote);
      bareCpu += ThreadCpuSeconds() - bareStart;
      file.ExecFixed("DELETE FROM achievements WHERE plid = 'bare';");
    }
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    state.ResumeTiming();
  }
  const double ms = cpu * 1000 / static_cast<double>(state.iterations());
  state.counters["main_thread_ms"] = ms;
  state.counters["ratio_to_50ms_goal"] = ms / 50;
  state.counters["ratio_to_bare_sqlite"] = cpu / bareCpu;
}
BENCHMARK(BM_GamesServiceSyncOf35)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
