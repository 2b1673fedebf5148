#pragma once
// What the development servers share against clients that hold connections or send ambiguous
// requests. A connection holds its worker from the TLS handshake on, idle or slow or not, until the
// read time-out: with a fixed pool a few such clients stalled every other request, so a new worker
// starts whenever none is free, up to a bound far above any honest load (idle workers stay for the
// next connection). A request with two lengths ("Content-Length" twice, or beside
// "Transfer-Encoding") is refused and its connection closed, so no two readers can split it apart.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
class SSLServer;
class TaskQueue;
}  // namespace httplib

namespace devserver {

inline constexpr std::size_t kMaxConnectionWorkers = 4096;

// The task queue for `new_task_queue`.
httplib::TaskQueue* NewGrowingPool(std::size_t maxWorkers = kMaxConnectionWorkers);

// Installs the refusal of ambiguous lengths (the server's pre-routing handler).
void RefuseAmbiguousLengths(httplib::Server& server);

// The longest a connection may hold a worker without a request in hand: from the moment it is
// ready for one (accepted, or its last answer given) the request's headers must have arrived
// within this, or the connection is shut. The read time-out alone bounds each read, so a client
// trickling a byte per read, or one idling between requests, held its worker for good. A kept
// connection's own idle time-out must stay below this to be the one that ends it.
inline constexpr std::chrono::seconds kRequestDeadline{10};

// Holds every connection of one server to kRequestDeadline. The connections are found by a scan
// of this process's sockets on the server's port (once a second, and by Sweep); a request is in
// hand from its headers until its answer is logged (the server's pre-routing handler and logger,
// which Install sets, with the refusal of ambiguous lengths).
class ConnectionDeadlines {
 public:
  explicit ConnectionDeadlines(std::chrono::milliseconds deadline = kRequestDeadline) : _deadline(deadline) {}
  ~ConnectionDeadlines() { Stop(); }
  ConnectionDeadlines(const ConnectionDeadlines&) = delete;
  ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

  // Before the server listens; the handlers refer to this, which must outlive the server's serving.
  void Install(httplib::Server& server);
  // Starts the scans of the port's connections once the server listens on it.
  void Watch(int port);
  void Stop();
  // One scan at `now`: connections not seen before start their wait; those whose wait passed the
  // deadline are shut. Gives how many were shut.
  std::size_t Sweep(std::chrono::steady_clock::time_point now);
  // The connections the last scan found.
  std::size_t Tracked();

 private:
  struct Connection {
    int fd = -1;  // -1: marked by its request before any scan found it
    std::chrono::steady_clock::time_point since;
    bool inHand = false;
    bool shut = false;
  };
  void Mark(const std::string& peer, bool inHand);

  const std::chrono::milliseconds _deadline;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::map<std::string, Connection> _connections;  // by the peer's "address:port"
  int _port = 0;
  bool _stopping = false;
  std::thread _watch;
};

// Puts X25519 and P-256 before the system's order of key exchange groups, for the clients that let
// the server choose (TLS 1.2, or a TLS 1.3 hello without a usable key share).
void PreferFastKeyExchange(httplib::SSLServer& server);

}  // namespace devserver
