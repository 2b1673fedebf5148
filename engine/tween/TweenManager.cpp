#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {
std::weak_ptr<TweenManager> gManager;
const Engine* gManagerEngine = nullptr;

struct SeedState {
  std::optional<uint32_t> base;  // from the run's seed at the first shake
  uint32_t counter = 0;
};
SeedState& Seeds() {
  static SeedState state;
  return state;
}
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { Seeds() = {}; });

// Spreads consecutive counters over the whole seed range.
uint32_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(x ^ (x >> 31));
}
}  // namespace

TweenManager& TweenManager::Current() {
  Engine& engine = Engine::Current();
  auto manager = gManager.lock();
  if (manager && gManagerEngine == &engine) return *manager;
  // The hook holds the only strong reference, so the manager lives exactly as long as the
  // engine's hook list; an expired handle means a new engine, even at the same address.
  manager = std::make_shared<TweenManager>(engine);
  engine.AddFrameHook(FramePhase::Tweens, [manager] { manager->Tick(); });
  gManager = manager;
  gManagerEngine = &engine;
  return *manager;
}

TweenManager::TweenManager(Engine& engine) : _engine(engine) {}

TweenManager::~TweenManager() {
  // Only the engine's teardown gets here; leave values as they are and release the awaiters.
  auto tweens = std::move(_tweens);
  for (auto& tween : tweens) tween->MarkKilledByParent();
  RunPendingCompletions();
}

void TweenManager::Add(const std::shared_ptr<detail::TweenCore>& tween) {
  tween->SetManager(weak_from_this());
  _tweens.push_back(tween);
}

void TweenManager::Tick() {
  const FrameTime& time = _engine.Time();
  _ticking = true;
  const std::size_t count = _tweens.size();  // tweens added by callbacks wait for the next frame
  for (std::size_t i = 0; i < count; ++i) {
    // The list keeps the tween alive: nothing leaves it until the compaction after the loop.
    detail::TweenCore* tween = _tweens[i].get();
    if (!tween->IsActive() || tween->IsNested()) continue;
    switch (tween->CheckLink()) {
      case detail::TweenCore::LinkState::Dead: tween->Kill(false); continue;
      case detail::TweenCore::LinkState::Paused: continue;
      case detail::TweenCore::LinkState::Ok: break;
    }
    if (!tween->IsPlaying()) continue;
    tween->Advance(tween->Unscaled() ? time.unscaledDeltaTime : time.deltaTime);
  }
  _ticking = false;
  Compact();
  RunPendingCompletions();
}

void TweenManager::Compact() {
  std::erase_if(_tweens, [](const auto& tween) { return !tween->IsActive() || tween->IsNested(); });
}

void TweenManager::DeferCompletion(TaskCompletionSource<void> source, bool success) {
  _pending.push_back({std::move(source), success});
}

void TweenManager::RunPendingCompletions() {
  while (!_pending.empty()) {
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& entry : pending) {
      if (entry.success) {
        entry.source.TrySetResult();
      } else {
        entry.source.TrySetCanceled();
      }
    }
  }
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  const std::size_t count = _tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenCore> tween = _tweens[i];
    if (!tween->IsActive() || tween->IsNested() || tween->Target() != target) continue;
    tween->Kill(complete);
    ++killed;
  }
  if (!_ticking) Compact();
  return killed;
}

int TweenManager::PlayingCountOf(const void* target) const {
  if (!target) return 0;
  return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [target](const auto& tween) {
    return tween->IsPlaying() && !tween->IsNested() && tween->Target() == target;
  }));
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  const std::size_t count = _tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenCore> tween = _tweens[i];
    if (!tween->IsActive() || tween->IsNested()) continue;
    tween->Kill(complete);
    ++killed;
  }
  if (!_ticking) Compact();
  return killed;
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& tween) {
    return tween->IsActive() && !tween->IsNested();
  }));
}

void TweenManager::SetRandomSeed(uint32_t seed) {
  Seeds().base = seed;
  Seeds().counter = 0;
}

uint32_t TweenManager::NextTweenSeed() {
  SeedState& state = Seeds();
  if (!state.base) state.base = Random::Next("tweens");
  return Mix((static_cast<uint64_t>(*state.base) << 32) | state.counter++);
}

}  // namespace engine
