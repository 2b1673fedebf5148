#pragma once
// A step every request of an `HttpClient` passes, in the order the interceptors were added.
#include <exception>
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/net/HttpRequest.h"
#include "framework/core/net/HttpResponse.h"

namespace mavo::sdk::framework {

class IHttpInterceptor {
 public:
  virtual ~IHttpInterceptor() = default;
  // The request the next step gets (this one, or a changed one).
  virtual engine::Task<std::shared_ptr<HttpRequest>> OnRequest(std::shared_ptr<HttpRequest> request) = 0;
  virtual engine::Task<std::shared_ptr<HttpResponse>> OnResponse(std::shared_ptr<HttpResponse> response) = 0;
  virtual void OnError(const HttpRequest& request, std::exception_ptr error) = 0;
  // Named in the log line of a failing interceptor.
  virtual std::string TypeName() const = 0;
};

}  // namespace mavo::sdk::framework
