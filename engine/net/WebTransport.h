#pragma once
// The transfer thread behind WebRequest: one per engine, started by the first
// request and stopped with the engine. It runs every transfer through one curl
// multi handle and posts each result to the engine's main-thread queue; results
// that finish after the engine began shutting down are dropped.
// Connections, TLS sessions and the parsed CA store are kept across transfers: the
// system bundle is read once, and an extra CA goes into a bundle of its own (system
// certificates plus it), so a store that trusts it is never used for other requests.
// A body streamed to a file goes to a temporary name beside it; once whole a few flush threads
// rename it into place and record its size and checksum in the DownloadLedger, whose group
// fsync comes after the report, so no transfer waits for the disk. Readers check the file
// against its record, so a power cut never leaves part of a file taken as whole. Its result is
// reported once the file is in place.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/WebRequest.h"

namespace engine {

class Engine;

// The hosts curl must reach without a proxy: loopback, plus the user's own "no_proxy" list.
std::string NoProxyList();

class WebTransport {
 public:
  // The live transport of `engine`, started on first use. Main thread.
  static std::shared_ptr<WebTransport> For(Engine& engine);

  explicit WebTransport(Engine& engine);
  ~WebTransport();
  WebTransport(const WebTransport&) = delete;
  WebTransport& operator=(const WebTransport&) = delete;

  void Start(std::shared_ptr<WebRequest> request);
  // Makes the thread look at abort requests now.
  void Wake();
  // Drops what is in flight without reporting it (temporary files removed) and joins the
  // thread. Runs when the engine is destroyed; later Starts are refused.
  void Shutdown();

 private:
  struct Transfer;
  struct Trust;
  void Run();
  void Admit(std::shared_ptr<WebRequest> request);
  void Finish(Transfer& transfer, int curlCode);
  void Report(const std::shared_ptr<WebRequest>& request, WebResponse response);
  // Sends the request a finished one's follow-up hook gives, from this thread.
  void StartFollowUp(WebRequest& finished);
  struct Flush;
  void QueueFlush(Flush flush);
  void RunFlusher();
  void Complete(Flush& flush);

  Engine& _engine;
  std::weak_ptr<WebTransport> _self;  // set by For
  void* _multi = nullptr;  // CURLM*, kept out of this header
  void* _share = nullptr;  // CURLSH*: TLS sessions and host names kept across transfers
  std::unique_ptr<Trust> _trust;  // transfer thread only

  std::mutex _mutex;
  std::vector<std::shared_ptr<WebRequest>> _incoming;
  std::vector<std::shared_ptr<WebRequest>> _dropped;  // unreported, released by Shutdown
  bool _stopping = false;

  std::vector<std::unique_ptr<Transfer>> _active;  // transfer thread only
  std::vector<std::shared_ptr<WebRequest>> _followUps;  // transfer thread only: sent, admitted after the walk

  std::thread _thread;

  std::mutex _flushMutex;
  std::condition_variable _flushWake;
  std::deque<Flush> _flushes;
  std::vector<std::thread> _flushers;  // started while no idle one is left
  std::size_t _idleFlushers = 0;
  bool _flushStopping = false;
};

}  // namespace engine
