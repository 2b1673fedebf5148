#pragma once
// A few threads that share a frame's big pixel loops with the thread drawing it, a band of rows
// each: a zoom step stretches two pictures' worth of pixels, which held the frame on one core.
// Bands write disjoint rows and each pixel depends only on its place, so the result is the same
// however the rows are split (and with no helpers at all).
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RowBands {
 public:
  // `helpers` threads besides the caller; they start on the first loop worth splitting.
  explicit RowBands(int helpers = DefaultHelpers());
  ~RowBands();
  RowBands(const RowBands&) = delete;
  RowBands& operator=(const RowBands&) = delete;

  // Runs work(y0, y1) over bands covering [0, rows), none shorter than `minRows` (a split costs a
  // wake-up), and returns once every band has run.
  void Run(int rows, int minRows, const std::function<void(int, int)>& work);

  // One less than the cores, at most three: the frame's other work and the decoders keep theirs.
  static int DefaultHelpers();

 private:
  void Help();
  void RunBands(const std::function<void(int, int)>& work, int rows, int bandRows, int bands);

  const int _helpers;
  std::mutex _mutex;
  std::condition_variable _wake, _finished;
  const std::function<void(int, int)>* _work = nullptr;
  int _rows = 0, _bandRows = 0, _bands = 0;
  int _next = 0;     // the next band to take
  int _done = 0;     // bands finished
  int _joined = 0;   // helpers working on this loop
  unsigned long long _generation = 0;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace engine
