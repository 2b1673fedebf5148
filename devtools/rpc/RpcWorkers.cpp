#include "devtools/rpc/RpcWorkers.h"

#include <exception>
#include <string>

#include "engine/core/WorkerPool.h"
#include "framework/core/log/Log.h"

namespace devtools {
namespace {

// Enough for the tool's few overlapping calls while some wait for the main thread.
constexpr int kThreads = 4;

engine::WorkerPool& Pool() {
  static engine::WorkerPool pool(kThreads);
  return pool;
}

}  // namespace

void RpcWorkers::Post(std::function<void()> job) {
  if (!job) return;
  Pool().Post([job = std::move(job)] {
    try {
      job();
    } catch (const std::exception& e) {
      mavo::sdk::framework::Log::E(std::string("RPC worker job failed: ") + e.what(), "RpcWorkers");
    } catch (...) {
      mavo::sdk::framework::Log::E("RPC worker job failed", "RpcWorkers");
    }
  });
}

RpcWorkers::Executor RpcWorkers::Default() {
  return [](std::function<void()> job) { Post(std::move(job)); };
}

void RpcWorkers::WaitIdle() { Pool().WaitIdle(); }

void RpcWorkers::Start() { (void)Pool(); }

}  // namespace devtools
