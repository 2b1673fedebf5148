#include "engine/testing/LoopbackListener.h"

#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Ends the reading side of every connection this process accepted on `port` of 127.0.0.1. A
// worker waiting for a kept-alive connection's next request (or in a slow handshake) then sees
// the end at once instead of after the idle limit; an answer under way still goes out.
void EndReadsOfAcceptedConnections(int port) {
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return;
  const int own = ::dirfd(fds);
  while (const dirent* entry = ::readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == own) continue;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &length) != 0) continue;
    if (local.sin_family != AF_INET || ntohs(local.sin_port) != port) continue;
    // A client of this server in the same process has the port as its peer, not its own address.
    int listening = 0;
    length = sizeof listening;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || listening) continue;
    ::shutdown(static_cast<int>(fd), SHUT_RD);
  }
  ::closedir(fds);
}

}  // namespace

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
  // Once the listening socket is closed no connection is added, and a worker leaves its
  // connection as soon as it sees the end.
  if (_port > 0) EndReadsOfAcceptedConnections(_port);
  if (_thread.joinable()) _thread.join();
}

}  // namespace engine
