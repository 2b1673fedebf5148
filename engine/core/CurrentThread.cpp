#include "engine/core/CurrentThread.h"

#include <pthread.h>

#include <atomic>

namespace engine {
namespace {

std::atomic<int> gNextId{1};

struct Identity {
  int id = 0;
  std::string name;
};

Identity& Own() {
  thread_local Identity identity;
  return identity;
}

// Static initialisation runs on the main thread, so it takes id 1 before any other thread asks.
// Its name stays ours only: renaming the main thread would rename the process for the system.
[[maybe_unused]] const int kMainThreadId = [] {
  Own().name = "main";
  return CurrentThread::Id();
}();

}  // namespace

int CurrentThread::Id() {
  Identity& own = Own();
  if (own.id == 0) own.id = gNextId.fetch_add(1, std::memory_order_relaxed);
  return own.id;
}

const std::string& CurrentThread::Name() { return Own().name; }

void CurrentThread::SetName(std::string_view name) {
  Own().name = std::string(name);
  // The kernel keeps at most 15 bytes and refuses longer names.
  const std::string osName(name.substr(0, 15));
  pthread_setname_np(pthread_self(), osName.c_str());
}

void CurrentThread::SetIdentityForTesting(std::string_view name, int id) {
  Own().name = std::string(name);
  Own().id = id;
}

}  // namespace engine
