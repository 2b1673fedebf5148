/*
 * Keeps slow, idle or ambiguous clients from tying up a development server. A pool adds a thread
 * when waiting jobs outnumber idle workers, and a pre-routing check refuses requests whose length
 * is unclear. ConnectionDeadlines combines two sources: the server's handlers mark when a request
 * begins and ends, and a scan of the process's descriptors finds the open connections. Both meet
 * in one map keyed by the peer's "address:port", from which Sweep shuts those that waited too
 * long. Install belongs before listening, Watch after it.
 */
#include "tools/content-server/ServerGuards.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/TlsGroups.h"

namespace devserver {
namespace {

class GrowingPool : public httplib::TaskQueue {
 public:
  // At least one worker, or queued jobs would never run.
  explicit GrowingPool(std::size_t maxWorkers) : _max(std::max<std::size_t>(maxWorkers, 1)) {}
  ~GrowingPool() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _jobs.push_back(std::move(fn));
    // A worker woken for a job counts as idle until it takes it, so the queue's length is
    // compared, not just whether anyone is idle. With one idle worker, a first job starts no
    // thread; a second arriving before the first is taken makes 1 < 2 and starts one. At the
    // bound, jobs wait in the queue.
    if (_idle < _jobs.size() && _workers.size() < _max) _workers.emplace_back([this] { Work(); });
    _wake.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(_mutex);
      if (_stopping) return;
      _stopping = true;
    }
    _wake.notify_all();
    // Joined without the lock, which the workers need to drain the queue. The vector no longer
    // changes, since enqueue adds nothing once _stopping is set.
    for (auto& worker : _workers) worker.join();
  }

 private:
  void Work() {
    std::unique_lock lock(_mutex);
    for (;;) {
      ++_idle;
      _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      --_idle;
      if (_jobs.empty()) return;  // stopping, and nothing left to answer
      auto job = std::move(_jobs.front());
      _jobs.pop_front();
      // Released while the job runs, or the pool would serve one connection at a time.
      lock.unlock();
      job();
      lock.lock();
    }
  }

  const std::size_t _max;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _jobs;
  std::vector<std::thread> _workers;
  std::size_t _idle = 0;
  bool _stopping = false;
};

httplib::Server::HandlerResponse RefuseAmbiguous(const httplib::Request& request, httplib::Response& response) {
  const std::size_t lengths = request.get_header_value_count("Content-Length");
  // Lets through no length, one length, or "Transfer-Encoding" alone. Two "Content-Length" headers
  // are refused even when they agree.
  if (lengths <= 1 && (lengths == 0 || !request.has_header("Transfer-Encoding")))
    return httplib::Server::HandlerResponse::Unhandled;
  response.status = 400;
  response.set_header("Connection", "close");
  response.set_content(R"({"code":400,"message":"the request's length is ambiguous"})", "application/json");
  return httplib::Server::HandlerResponse::Handled;
}

}  // namespace

// The caller owns the result; httplib deletes the queue it gets from new_task_queue.
httplib::TaskQueue* NewGrowingPool(std::size_t maxWorkers) { return new GrowingPool(maxWorkers); }

// A server has one pre-routing handler, so this and ConnectionDeadlines::Install replace each
// other; Install already includes the refusal.
void RefuseAmbiguousLengths(httplib::Server& server) { server.set_pre_routing_handler(RefuseAmbiguous); }

void PreferFastKeyExchange(httplib::SSLServer& server) {
  SSL_CTX* context = server.ssl_context();
  if (!context) return;
  SSL_CTX_set1_groups_list(context, engine::kTlsGroups);
}

}  // namespace devserver

namespace devserver {
namespace {

// Gives the peer as "address:port", or an empty string for a descriptor that is no IPv4 connection
// on the server's port. The listening socket has no peer and drops out at the second call. The
// text must match the key Install builds.
std::string PeerOf(int fd, int port) {
  sockaddr_in local{}, peer{};
  socklen_t size = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET ||
      ntohs(local.sin_port) != port)
    return {};
  size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET) return {};
  char address[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
  return std::string(address) + ":" + std::to_string(ntohs(peer.sin_port));
}

}  // namespace

void ConnectionDeadlines::Install(httplib::Server& server) {
  server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    Mark(request.remote_addr + ":" + std::to_string(request.remote_port), true);
    return RefuseAmbiguous(request, response);
  });
  // The logger runs once the answer is written, which restarts the wait for the next request.
  // Replacing it later would leave connections in hand for good, and Sweep would never shut them.
  server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
    Mark(request.remote_addr + ":" + std::to_string(request.remote_port), false);
  });
}

void ConnectionDeadlines::Mark(const std::string& peer, bool inHand) {
  std::lock_guard lock(_mutex);
  Connection& connection = _connections[peer];
  connection.inHand = inHand;
  connection.since = std::chrono::steady_clock::now();
}

void ConnectionDeadlines::Watch(int port) {
  std::lock_guard lock(_mutex);
  if (_watch.joinable() || _stopping) return;
  _port = port;
  _watch = std::thread([this] {
    std::unique_lock lock(_mutex);
    while (!_wake.wait_for(lock, std::chrono::seconds(1), [this] { return _stopping; })) {
      // Sweep locks the same mutex, which is not recursive.
      lock.unlock();
      Sweep(std::chrono::steady_clock::now());
      lock.lock();
    }
  });
}

void ConnectionDeadlines::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  // Joins outside the lock, since the thread needs it to see _stopping; a thread cannot join
  // itself.
  if (_watch.joinable() && _watch.get_id() != std::this_thread::get_id()) _watch.join();
}

std::size_t ConnectionDeadlines::Tracked() {
  std::lock_guard lock(_mutex);
  std::size_t found = 0;
  for (const auto& [peer, connection] : _connections) found += connection.fd >= 0;
  return found;
}

// Scans the descriptors without the lock, then takes it to bring the map up to date and shut what
// is overdue. Does nothing until Watch has set the port.
std::size_t ConnectionDeadlines::Sweep(std::chrono::steady_clock::time_point now) {
  std::map<std::string, int> open;
  int port = 0;
  {
    std::lock_guard lock(_mutex);
    port = _port;
  }
  if (port == 0) return 0;
  if (DIR* folder = ::opendir("/proc/self/fd")) {
    // The listing contains the descriptor that reads it, which is skipped.
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end == entry->d_name || *end != '\0' || fd == own) continue;
      std::string peer = PeerOf(static_cast<int>(fd), port);
      if (!peer.empty()) open.emplace(std::move(peer), static_cast<int>(fd));
    }
    ::closedir(folder);
  }
  std::size_t shut = 0;
  std::lock_guard lock(_mutex);
  // With a 10 s deadline, an entry known only from its mark is kept for 20 s.
  for (auto it = _connections.begin(); it != _connections.end();) {
    const auto found = open.find(it->first);
    // Gone; or marked by a request no scan saw, long enough ago that it must have closed.
    const bool gone = found == open.end() && (it->second.fd >= 0 || now - it->second.since > 2 * _deadline);
    it = gone ? _connections.erase(it) : std::next(it);
  }
  for (const auto& [peer, fd] : open) {
    auto [it, isNew] = _connections.try_emplace(peer);
    Connection& connection = it->second;
    // An entry made by Mark keeps its own time; one first seen here gets the full deadline from
    // now.
    if (isNew) connection.since = now;
    connection.fd = fd;
    if (connection.inHand || connection.shut || now - connection.since < _deadline) continue;
    // The number may have been closed and given to another connection since the scan.
    if (PeerOf(fd, port) != peer) continue;
    ::shutdown(fd, SHUT_RDWR);
    // The descriptor is only shut down, not closed: its number still belongs to the server. The
    // flag keeps later sweeps from counting it again.
    connection.shut = true;
    ++shut;
  }
  return shut;
}

}  // namespace devserver
