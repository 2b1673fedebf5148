/*
 * Puts text downloads behind one virtual call, so that LocalFileUtils can be handed another
 * source; the real provider passes the URL and the cancellation token to HttpExtensions and
 * returns its task as it is.
 */
#pragma once
// Where the file utilities download text from, replaceable in tests.
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "framework/core/net/HttpExtensions.h"

namespace mavo::sdk::framework {

class IHttpProvider {
 public:
  virtual ~IHttpProvider() = default;
  virtual engine::Task<std::string> DownloadStringAsync(std::string url, engine::CancellationToken cancel) = 0;
};

class HttpProvider final : public IHttpProvider {
 public:
  engine::Task<std::string> DownloadStringAsync(std::string url, engine::CancellationToken cancel) override {
    return HttpExtensions::DownloadString(std::move(url), std::move(cancel));
  }
};

}  // namespace mavo::sdk::framework
