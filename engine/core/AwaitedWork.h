#pragma once
// Work on other threads whose result the game waits for: asset and picture decodes, the
// loader's file reads, transfers of local and loopback content. Each piece holds a ticket while
// it is in flight; a lockstep frame loop (headless runs) waits for the tickets before it steps,
// so what a frame sees does not depend on the machine's speed. Work nobody waits for (a
// prefetch, a save) takes no ticket and holds no frame.
//
//   auto ticket = engine.Awaited().Begin("decode " + path);
//   pool.Post([ticket, ...]() mutable { Decode(); PostResult(); ticket.End(); });
//
// End the ticket once the result is where the next frame finds it (posted to the main queue,
// or a flag a frame wait checks), never later: the frame loop holds until then.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AwaitedWork {
  struct Core;

 public:
  // One piece of work in flight, shared by its copies: it counts until End() or until the last
  // copy is gone. An empty ticket counts nothing. Any thread.
  class Ticket {
   public:
    Ticket() = default;
    void End();
    bool InFlight() const;

   private:
    friend class AwaitedWork;
    struct State;
    std::shared_ptr<State> _state;
  };

  AwaitedWork();
  AwaitedWork(const AwaitedWork&) = delete;
  AwaitedWork& operator=(const AwaitedWork&) = delete;

  // Any thread. `what` names the work in the log line of a wait that ran out.
  Ticket Begin(std::string what);
  std::size_t InFlight() const;
  // Blocks until no ticket is in flight, or until `limit` has passed; then the tickets still in
  // flight stop counting (a later frame does not wait for them again) and their names are given
  // back, oldest first. Empty when everything ended in time.
  std::vector<std::string> WaitIdle(std::chrono::milliseconds limit);

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace engine
