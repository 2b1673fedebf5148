#pragma once
// Runs an HTTP(S) server's accept loop on 127.0.0.1 in a thread of its own, for the loopback test
// server and the development content server. The server's routes and options are set before.
#include <atomic>
#include <thread>

namespace httplib {
class Server;
}

namespace engine {

class LoopbackListener {
 public:
  // Binds `server` to 127.0.0.1:`port` (0: any free port) and starts listening; returns once the
  // accept loop runs. Throws std::runtime_error naming the address when it cannot bind.
  LoopbackListener(httplib::Server& server, int port = 0);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Port() const { return _port; }
  // Stops the accept loop and waits for its thread; again does nothing.
  void Stop();

 private:
  httplib::Server& _server;
  int _port = 0;
  std::thread _thread;
  std::atomic<bool> _listenEnded{false};
};

}  // namespace engine
