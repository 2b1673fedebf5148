#pragma once
// Logs every request, answer and failure of an `HttpClient` at debug level (tag "HttpClient").
// Bodies show only their length; the token and device headers are masked.
#include "framework/core/net/IHttpInterceptor.h"

namespace mavo::sdk::framework {

class LogInterceptor final : public IHttpInterceptor {
 public:
  engine::Task<std::shared_ptr<HttpRequest>> OnRequest(std::shared_ptr<HttpRequest> request) override;
  engine::Task<std::shared_ptr<HttpResponse>> OnResponse(std::shared_ptr<HttpResponse> response) override;
  void OnError(const HttpRequest& request, std::exception_ptr error) override;
  std::string TypeName() const override { return "LogInterceptor"; }
};

}  // namespace mavo::sdk::framework
