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
  socket_t listening = INVALID_SOCKET;
  _server.set_socket_options([&listening](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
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
  // The library listens with a queue of 5: a burst of clients (200 opened at once) overflowed it
  // whenever the accept loop fell behind, and each client past it waited seconds to retry its
  // connect. A second listen on the bound socket only lengthens the queue.
  if (listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);
  _server.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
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
