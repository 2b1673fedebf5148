#include "engine/testing/LoopbackListener.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <stdexcept>
#include <string>

namespace engine {

LoopbackListener::LoopbackListener(httplib::Server& server, int port) : _server(server) {
  // The library's default shares the port (SO_REUSEPORT): a second server would bind it too and
  // take half of the clients. Only a quick restart over the old one's closing connections is allowed.
  _server.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  if (port > 0) {
    if (!_server.bind_to_port("127.0.0.1", port)) {
      throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port));
    }
    _port = port;
  } else {
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("cannot bind to 127.0.0.1");
  }
  _thread = std::thread([this] {
    // A client that hangs up early must not end the process through SIGPIPE; the server's
    // worker threads inherit this mask.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    _server.listen_after_bind();
    _listenEnded = true;
  });
  // stop() only works once the accept loop runs.
  while (!_server.is_running() && !_listenEnded) std::this_thread::yield();
}

LoopbackListener::~LoopbackListener() { Stop(); }

void LoopbackListener::Stop() {
  _server.stop();
  if (_thread.joinable()) _thread.join();
}

}  // namespace engine
