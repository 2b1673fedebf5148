#pragma once
// The framework's HTTP client over the engine's web request: requests for addresses relative
// to a base, sent through an ordered chain of interceptors. Main thread; the bytes move on the
// engine's transfer thread.
//
//   HttpClient client("https://backend.example");
//   client.AddInterceptor(std::make_shared<LogInterceptor>());
//   auto response = co_await client.SendRequest(client.Post("/path")->WithBody(json).shared_from_this());
//
// An answer outside 2xx fails with `HttpException` carrying its status code; so does any other
// failure but a cancellation, which cancels the task.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "framework/core/net/HttpException.h"
#include "framework/core/net/HttpRequest.h"
#include "framework/core/net/HttpResponse.h"
#include "framework/core/net/IHttpInterceptor.h"

namespace mavo::sdk::framework {

class HttpClient {
 public:
  explicit HttpClient(std::string baseUrl = {});

  void AddInterceptor(std::shared_ptr<IHttpInterceptor> interceptor);
  std::shared_ptr<HttpRequest> Get(const std::string& url) const;
  std::shared_ptr<HttpRequest> Post(const std::string& url) const;
  // The base combined with the path as a URI; an empty base leaves the path as it is.
  std::string GetFullUrl(const std::string& path) const;

  engine::Task<std::shared_ptr<HttpResponse>> SendRequest(std::shared_ptr<HttpRequest> request,
                                                          engine::CancellationToken cancel = {});
  // Drops the interceptors.
  void Dispose();

  const std::string& BaseUrl() const { return _baseUrl; }
  // A CA (PEM) that vouches for this client's server, for every request it sends ("" none).
  void SetTrustedCaFile(std::string caFile) { _caFile = std::move(caFile); }

 private:
  static engine::Task<std::shared_ptr<HttpResponse>> Transfer(std::shared_ptr<HttpRequest> request, std::string caFile,
                                                              engine::CancellationToken cancel);

  std::string _baseUrl;
  std::string _caFile;
  std::vector<std::shared_ptr<IHttpInterceptor>> _interceptorChain;
};

}  // namespace mavo::sdk::framework
