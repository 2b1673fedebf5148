/*
 * Keeps the one process-wide core object and the start marks around it: a creation lock, an atomic
 * pointer for lock-free reads, the start time, the stage text and an observable finished flag.
 * EnsureCreated builds and publishes the object, SetInitialized then turns the flag true, and
 * Reset unpublishes the object and puts the marks back. Readers go through Instance and must allow
 * for null, both until creation and again after a reset. CrashCaptured and CurrentAppSpec handle
 * that null themselves.
 */
#include "framework/core/startup/RevaRuvCore.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "RevaRuv";

struct Statics {
  std::mutex lock;  // guards the creation of the instance
  std::unique_ptr<RevaRuvCore> instance;
  // Mirrors `instance` so that readers need no lock; it is written only while `lock` is held.
  std::atomic<RevaRuvCore*> published{nullptr};
  std::atomic<int64_t> sdkInitAt{0};
  std::mutex stageMutex;
  std::string sdkInitStage = "init";
  engine::ReactiveProperty<bool> initialized{false};
};

// Never destroyed: a start still under way on a worker thread at exit may still reach it.
Statics& S() {
  static Statics* statics = new Statics();
  return *statics;
}

int64_t NowMs() {
  if (engine::Engine* engine = engine::Engine::TryCurrent()) return engine->GetClock().UtcNowMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RevaRuvCore::Reset(); });

}  // namespace

RevaRuvCore::RevaRuvCore(std::shared_ptr<const framework::AppSpec> appSpec, std::shared_ptr<IRevaRuvProtocol> protocol,
                         std::shared_ptr<framework::MavoRoot> root)
    : _appSpec(std::move(appSpec)), _protocol(std::move(protocol)), _mavoRoot(std::move(root)) {}

RevaRuvCore* RevaRuvCore::Instance() { return S().published.load(); }

engine::Observable<bool> RevaRuvCore::ObservableInitialized() { return S().initialized.AsObservable(); }

// The flag belongs to the process, so the pointer must match as well: a parked instance answers
// false even after a newer core has finished.
bool RevaRuvCore::IsInitialized() const { return S().published.load() == this && S().initialized.Value(); }

void RevaRuvCore::SetInitialized() {
  if (S().published.load() == this) S().initialized.Set(true);
}

RevaRuvCore& RevaRuvCore::EnsureCreated(std::shared_ptr<const framework::AppSpec> appSpec,
                                        std::shared_ptr<IRevaRuvProtocol> protocol,
                                        std::shared_ptr<framework::MavoRoot> root) {
  if (RevaRuvCore* existing = S().published.load()) return *existing;
  std::lock_guard lock(S().lock);
  // Checked again under the lock: two threads may both have read null above, and the second must
  // not replace the first one's instance.
  if (!S().instance) {
    S().instance.reset(new RevaRuvCore(std::move(appSpec), std::move(protocol), std::move(root)));
    S().published.store(S().instance.get());
  }
  return *S().instance;
}

void RevaRuvCore::Reset() {
  std::unique_ptr<RevaRuvCore> old;
  {
    std::lock_guard lock(S().lock);
    // Unpublished before the flag is cleared below, so that an old start calling SetInitialized
    // from here on no longer matches and leaves the flag alone.
    S().published.store(nullptr);
    old = std::move(S().instance);
  }
  S().sdkInitAt.store(0);
  SetSdkInitStage("init");
  S().initialized.Set(false);
  // A start still under way keeps running on its own frames; the old instance is not reachable
  // from new code, so it is parked rather than destroyed under a running coroutine.
  // Never destroyed either, for the same reason: a worker finishing at exit resumes that start.
  static auto* parked = new std::vector<std::unique_ptr<RevaRuvCore>>();
  if (old) parked->push_back(std::move(old));
}

void RevaRuvCore::MarkInitStart() { S().sdkInitAt.store(NowMs()); }

void RevaRuvCore::SetSdkInitStage(std::string stage) {
  std::lock_guard lock(S().stageMutex);
  S().sdkInitStage = std::move(stage);
}

std::string RevaRuvCore::SdkInitStage() {
  std::lock_guard lock(S().stageMutex);
  return S().sdkInitStage;
}

// A mark at 1000 and a clock at 4500 give 3500. Before MarkInitStart, or after a reset, the mark
// is 0 and the whole clock reading comes back.
int64_t RevaRuvCore::ElapsedSinceSdkInitInMillis() { return NowMs() - S().sdkInitAt.load(); }

std::shared_ptr<const framework::AppSpec> RevaRuvCore::CurrentAppSpec() {
  if (RevaRuvCore* core = Instance()) return core->GetAppSpec();
  static const std::shared_ptr<const framework::AppSpec> generated =
      MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
  return generated;
}

void RevaRuvCore::CrashCaptured(const CrashRecord& record) {
  try {
    RevaRuvCore* core = Instance();
    // The monitor runs inside the try: if it throws, the record's own log line is skipped and the
    // catch below writes a warning instead.
    if (ICrashMonitor* monitor = core ? core->CrashMonitor() : nullptr) monitor->OnCrashCaptured(record);
    const std::string tag = record.Type ? record.Type->Name() : std::string(kTag);
    switch (record.LogLevel) {
      case 0: Log::V(record.Message, tag, record.Cause); break;
      case 1: Log::D(record.Message, tag, record.Cause); break;
      case 2: Log::I(record.Message, tag, record.Cause); break;
      case 3: Log::W(record.Message, tag, record.Cause); break;
      case 4: Log::E(record.Message, tag, record.Cause); break;
      default: Log::W(record.Message, tag, record.Cause); break;
    }
  } catch (...) {
    Log::W("RevaRuv.RecordCrash failed", kTag, std::current_exception());
  }
}

}  // namespace mavo::sdk::framework
