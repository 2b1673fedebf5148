#pragma once
// What the development servers share against clients that hold connections or send ambiguous
// requests. A connection holds its worker from the TLS handshake on, idle or slow or not, until the
// read time-out: with a fixed pool a few such clients stalled every other request, so a new worker
// starts whenever none is free, up to a bound far above any honest load (idle workers stay for the
// next connection). A request with two lengths ("Content-Length" twice, or beside
// "Transfer-Encoding") is refused and its connection closed, so no two readers can split it apart.
#include <cstddef>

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

// Puts X25519 and P-256 before the system's order of key exchange groups, for the clients that let
// the server choose (TLS 1.2, or a TLS 1.3 hello without a usable key share).
void PreferFastKeyExchange(httplib::SSLServer& server);

}  // namespace devserver
