#pragma once
// One-off downloads: a GET through a fresh client that only logs.
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class HttpExtensions {
 public:
  // The text or bytes of `url`; fails on an empty address, an answer outside 2xx (logged) or a
  // transport failure, and is cancelled with `cancel`.
  static engine::Task<std::string> DownloadString(std::string url, engine::CancellationToken cancel = {});
  static engine::Task<std::string> DownloadBytes(std::string url, engine::CancellationToken cancel = {});
};

}  // namespace mavo::sdk::framework
