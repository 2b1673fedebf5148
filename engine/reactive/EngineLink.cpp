#include "engine/reactive/EngineLink.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::detail {
namespace {

struct TickEntry {
  explicit TickEntry(EngineLink::Tick fn) : tick(std::move(fn)) {}
  EngineLink::Tick tick;
  std::atomic<bool> active{true};
};

// Every tick of one engine behind a single Update hook. The hook (or its pending
// registration in the main queue) owns the ticker, so the ticker dies with the
// engine and no handle ever reaches a dead engine. The hook is added and removed
// only on the main thread outside a frame, or from the main queue, never while
// the engine walks its hooks.
class Ticker : public std::enable_shared_from_this<Ticker> {
 public:
  explicit Ticker(Engine& engine) : _engine(engine) {}

  Engine& Owner() const { return _engine; }

  // Caller holds the global lock.
  bool AcceptsTicks() {
    std::lock_guard lock(_mutex);
    return !_retired;
  }

  uint64_t Add(EngineLink::Tick tick) {
    std::lock_guard lock(_mutex);
    uint64_t id = _nextId++;
    _entries.emplace_back(id, std::make_shared<TickEntry>(std::move(tick)));
    return id;
  }

  void Remove(uint64_t id);
  void Register();
  void RetireIfIdle();
  void Run();

  void OutsideHooks(void (Ticker::*step)()) {
    auto self = shared_from_this();
    if (_engine.IsMainThread() && !_engine.InFrame()) {
      (self.get()->*step)();
    } else {
      _engine.PostToMain([self, step] { (self.get()->*step)(); });
    }
  }

 private:
  Engine& _engine;
  std::mutex _mutex;
  int _hookId = 0;
  bool _retired = false;
  uint64_t _nextId = 1;
  std::vector<std::pair<uint64_t, std::shared_ptr<TickEntry>>> _entries;
};

std::mutex g_mutex;
std::weak_ptr<Ticker> g_ticker;

void Ticker::Remove(uint64_t id) {
  std::shared_ptr<TickEntry> removed;  // destroyed outside the lock
  bool idle = false;
  {
    std::lock_guard lock(_mutex);
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if (it->first == id) {
        it->second->active = false;
        removed = std::move(it->second);
        _entries.erase(it);
        break;
      }
    }
    idle = removed && _entries.empty() && _hookId != 0;
  }
  removed.reset();
  if (idle) OutsideHooks(&Ticker::RetireIfIdle);
}

void Ticker::Register() {
  std::lock_guard global(g_mutex);
  std::lock_guard lock(_mutex);
  if (_retired || _hookId != 0) return;
  if (_entries.empty()) {
    // Every tick went away before the hook was needed.
    _retired = true;
    if (g_ticker.lock().get() == this) g_ticker.reset();
    return;
  }
  _hookId = _engine.AddFrameHook(FramePhase::Update, [self = shared_from_this()] { self->Run(); });
}

void Ticker::RetireIfIdle() {
  int hookId = 0;
  {
    std::lock_guard global(g_mutex);
    std::lock_guard lock(_mutex);
    if (_retired || _hookId == 0 || !_entries.empty()) return;
    _retired = true;
    hookId = std::exchange(_hookId, 0);
    if (g_ticker.lock().get() == this) g_ticker.reset();
  }
  // The hook owns this ticker; the caller's reference keeps it alive through the removal.
  _engine.RemoveFrameHook(hookId);
}

void Ticker::Run() {
  const double now = _engine.Time().unscaledTime;
  std::vector<std::shared_ptr<TickEntry>> snapshot;
  {
    std::lock_guard lock(_mutex);
    snapshot.reserve(_entries.size());
    for (auto& [id, entry] : _entries) snapshot.push_back(entry);
  }
  for (auto& entry : snapshot) {
    if (!entry->active) continue;
    try {
      entry->tick(now);
    } catch (const std::exception& e) {
      Log::Error(std::string("Reactive: a timed emission failed: ") + e.what());
    } catch (...) {
      Log::Error("Reactive: a timed emission failed with an unknown exception");
    }
  }
}

}  // namespace

Subscription EngineLink::AddTick(Tick tick) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Warning("Reactive: no live engine; a timed operator will never emit");
    return {};
  }
  std::shared_ptr<Ticker> ticker;
  uint64_t id = 0;
  bool fresh = false;
  {
    std::lock_guard global(g_mutex);
    ticker = g_ticker.lock();
    if (ticker && (&ticker->Owner() != engine || !ticker->AcceptsTicks())) ticker.reset();
    if (!ticker) {
      ticker = std::make_shared<Ticker>(*engine);
      g_ticker = ticker;
      fresh = true;
    }
    id = ticker->Add(std::move(tick));
  }
  if (fresh) ticker->OutsideHooks(&Ticker::Register);
  return Subscription([weak = std::weak_ptr<Ticker>(ticker), id] {
    if (auto alive = weak.lock()) alive->Remove(id);
  });
}

double EngineLink::UnscaledNow() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->Time().unscaledTime : 0.0;
}

bool EngineLink::OnMainThread() {
  Engine* engine = Engine::TryCurrent();
  return engine && engine->IsMainThread();
}

bool EngineLink::PostToMain(std::function<void()> action) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Error("Reactive: no live engine to deliver on the main thread; the event is dropped");
    return false;
  }
  engine->PostToMain(std::move(action));
  return true;
}

}  // namespace engine::detail
