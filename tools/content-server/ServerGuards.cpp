/*
 * Gives an httplib server a task queue that adds threads on demand, a check that refuses requests
 * of ambiguous length, and a key exchange order. In the pool, enqueue and the workers share the
 * job queue and the idle count under one mutex; shutdown lets the workers finish the queued jobs
 * and then joins them.
 */
#include "tools/content-server/ServerGuards.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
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
  explicit GrowingPool(std::size_t maxWorkers) : _max(std::max<std::size_t>(maxWorkers, 1)) {}
  ~GrowingPool() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _jobs.push_back(std::move(fn));
    // Compares with the queue length, not zero: a notified worker still counts as idle until it
    // runs. With one idle worker, a first job starts no thread, but a second queued at once does
    // (1 < 2).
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
    // Joined without the lock, which workers need to finish; _workers no longer changes, as
    // enqueue returns early once _stopping is set.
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

}  // namespace

httplib::TaskQueue* NewGrowingPool(std::size_t maxWorkers) { return new GrowingPool(maxWorkers); }

void RefuseAmbiguousLengths(httplib::Server& server) {
  server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    const std::size_t lengths = request.get_header_value_count("Content-Length");
    // Lets through a request with no Content-Length, or with one and no Transfer-Encoding; two
    // lengths, or one beside it, are refused.
    if (lengths <= 1 && (lengths == 0 || !request.has_header("Transfer-Encoding")))
      return httplib::Server::HandlerResponse::Unhandled;
    response.status = 400;
    response.set_header("Connection", "close");
    response.set_content(R"({"code":400,"message":"the request's length is ambiguous"})", "application/json");
    return httplib::Server::HandlerResponse::Handled;
  });
}

void PreferFastKeyExchange(httplib::SSLServer& server) {
  SSL_CTX* context = server.ssl_context();
  if (!context) return;
  SSL_CTX_set1_groups_list(context, engine::kTlsGroups);
}

}  // namespace devserver
