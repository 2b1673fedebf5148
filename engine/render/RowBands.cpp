/*
 * Splits a loop over rows into bands that the caller and its helper threads take from a shared
 * counter under one mutex. Run publishes the loop, wakes the helpers, takes bands itself, then
 * waits until every band is done and no helper is still inside.
 */
#include "engine/render/RowBands.h"

#include <algorithm>

namespace engine {

RowBands::RowBands(int helpers) : _helpers(std::max(helpers, 0)) {}

RowBands::~RowBands() {
  {
    std::lock_guard lock(_mutex);
    // Set under the mutex so that a helper about to sleep can't miss the wake-up.
    _stopping = true;
  }
  _wake.notify_all();
  for (std::thread& thread : _threads) thread.join();
}

int RowBands::DefaultHelpers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 3);
}

void RowBands::Run(int rows, int minRows, const std::function<void(int, int)>& work) {
  if (rows <= 0) return;
  // With three helpers, 100 rows and minRows 30 give min(4, 3) = 3 bands.
  const int bands = std::min(_helpers + 1, rows / std::max(minRows, 1));
  if (bands <= 1) {
    work(0, rows);
    return;
  }
  const int bandRows = (rows + bands - 1) / bands;
  {
    std::lock_guard lock(_mutex);
    if (_threads.empty())
      for (int i = 0; i < _helpers; ++i) _threads.emplace_back([this] { Help(); });
    _work = &work;
    _rows = rows;
    _bandRows = bandRows;
    _bands = bands;
    _next = 0;
    _done = 0;
    ++_generation;
  }
  _wake.notify_all();
  RunBands(work, rows, bandRows, bands);
  std::unique_lock lock(_mutex);
  // A helper still holding this loop's work must leave it before the next loop may start.
  _finished.wait(lock, [&] { return _done == _bands && _joined == 0; });
  _work = nullptr;
}

void RowBands::RunBands(const std::function<void(int, int)>& work, int rows, int bandRows, int bands) {
  for (;;) {
    int band;
    {
      std::lock_guard lock(_mutex);
      if (_next >= bands) return;
      band = _next++;
    }
    work(band * bandRows, std::min(rows, (band + 1) * bandRows));
    std::lock_guard lock(_mutex);
    if (++_done == bands) _finished.notify_all();
  }
}

void RowBands::Help() {
  unsigned long long seen = 0;
  std::unique_lock lock(_mutex);
  for (;;) {
    // A helper waking after the loop ended finds _work null and sleeps on.
    _wake.wait(lock, [&] { return _stopping || (_generation != seen && _work); });
    if (_stopping) return;
    seen = _generation;
    const std::function<void(int, int)>* work = _work;
    const int rows = _rows, bandRows = _bandRows, bands = _bands;
    // Counted under the lock that read _work, so Run can't return while this helper may still call
    // the caller's function.
    ++_joined;
    lock.unlock();
    RunBands(*work, rows, bandRows, bands);
    lock.lock();
    if (--_joined == 0) _finished.notify_all();
  }
}

}  // namespace engine
