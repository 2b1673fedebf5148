/*
 * Builds requests against a base address and sends them through the interceptor chain. SendRequest
 * moves to the main thread, lets each interceptor see or replace the request, has Transfer obtain
 * the answer, and then passes that answer through the same chain. A failure in any of these steps
 * is first reported to the interceptors and then reaches the caller as an HttpException, or as the
 * cancellation it was.
 */
#include "framework/core/net/HttpClient.h"

#include "engine/core/Async.h"
#include "engine/net/WebRequest.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

HttpClient::HttpClient(std::string baseUrl) : _baseUrl(std::move(baseUrl)) {}

void HttpClient::AddInterceptor(std::shared_ptr<IHttpInterceptor> interceptor) {
  if (interceptor) _interceptorChain.push_back(std::move(interceptor));
}

std::string HttpClient::GetFullUrl(const std::string& path) const {
  if (_baseUrl.empty() || path.find("://") != std::string::npos) return path;
  const std::size_t scheme = _baseUrl.find("://");
  const std::size_t authorityEnd = scheme == std::string::npos ? std::string::npos : _baseUrl.find('/', scheme + 3);
  const std::string root = _baseUrl.substr(0, authorityEnd);
  if (!path.empty() && path[0] == '/') return root + path;
  // A relative path replaces the base's last segment, as URIs combine.
  const std::size_t lastSlash = _baseUrl.rfind('/');
  // A base without a path has no last segment to replace, so the relative path goes straight below
  // the root.
  if (authorityEnd == std::string::npos || lastSlash < authorityEnd) return root + "/" + path;
  return _baseUrl.substr(0, lastSlash + 1) + path;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) const { return HttpRequest::Get(GetFullUrl(url)); }
std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url) const { return HttpRequest::Post(GetFullUrl(url)); }

void HttpClient::Dispose() { _interceptorChain.clear(); }

engine::Task<std::shared_ptr<HttpResponse>> HttpClient::Transfer(std::shared_ptr<HttpRequest> request, std::string caFile,
                                                                 engine::CancellationToken cancel) {
  // A mock answer replaces the transfer altogether but keeps its status rule: 204 returns a
  // response, 404 throws.
  if (const auto& mock = request->MockResponse()) {
    if (!(mock->statusCode >= 200 && mock->statusCode < 300)) {
      throw HttpException(request, "HTTP/1.1 " + std::to_string(mock->statusCode), mock->statusCode, mock->body,
                          "ProtocolError");
    }
    co_return std::make_shared<HttpResponse>(request, mock->statusCode, mock->body);
  }
  std::shared_ptr<engine::WebRequest> web =
      request->Method() == "POST" ? engine::WebRequest::Post(request->Url(), request->Body(), {})
                                  : engine::WebRequest::Get(request->Url());
  for (const auto& [name, value] : request->GetRequestHeaders()) web->SetHeader(name, value);
  web->SetTimeout(request->TimeoutSeconds());
  web->SetRedirectLimit(request->RedirectLimit());
  if (!caFile.empty()) web->SetCaFile(caFile);
  const engine::WebResponse answer = co_await web->SendAsync(cancel);
  if (!answer.Succeeded()) {
    // Only an HTTP status failure counts as a protocol error; kinds other than that and Other are
    // reported as connection errors.
    const bool protocol = answer.errorKind == engine::WebError::HttpStatus;
    throw HttpException(request, answer.error, answer.status, answer.body,
                        protocol ? "ProtocolError" : (answer.errorKind == engine::WebError::Other ? "DataProcessingError"
                                                                                                  : "ConnectionError"));
  }
  co_return std::make_shared<HttpResponse>(request, answer.status, answer.body);
}

engine::Task<std::shared_ptr<HttpResponse>> HttpClient::SendRequest(std::shared_ptr<HttpRequest> request,
                                                                    engine::CancellationToken cancel) {
  co_await engine::SwitchToMainThread();
  // A copy: the chain may change (Dispose) while this request is on its way.
  const std::vector<std::shared_ptr<IHttpInterceptor>> chain = _interceptorChain;
  std::exception_ptr failure;
  std::shared_ptr<HttpResponse> response;
  try {
    for (const auto& interceptor : chain) {
      std::shared_ptr<HttpRequest> next;
      std::exception_ptr stepFailure;
      try {
        next = co_await interceptor->OnRequest(request);
      } catch (...) {
        stepFailure = std::current_exception();
      }
      if (stepFailure) {
        Log::E("Error in request interceptor " + interceptor->TypeName() + ": " + engine::DescribeException(stepFailure),
               "HttpClient");
        std::rethrow_exception(stepFailure);
      }
      // Null keeps the current request. A replacement is what the later interceptors, the transfer
      // and OnError then see.
      if (next) request = std::move(next);
    }
    // The CA file is read only now, after the request interceptors have finished, so the client
    // must still be alive at this point.
    response = co_await Transfer(request, _caFile, cancel);
    // Responses pass through the chain in the order the interceptors were added, not in reverse.
    for (const auto& interceptor : chain) {
      std::shared_ptr<HttpResponse> next = co_await interceptor->OnResponse(response);
      if (next) response = std::move(next);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return response;
  // Every interceptor in the copied chain is told, including those whose OnRequest was not
  // reached, and a cancellation is reported like any other failure.
  for (const auto& interceptor : chain) interceptor->OnError(*request, failure);
  // Rethrown only to sort the failure by type. HttpException is itself a std::exception, so its
  // handler must stay ahead of the general one, or it would be wrapped again and lose its status
  // code. Failures wrapped below carry status 0.
  try {
    std::rethrow_exception(failure);
  } catch (const HttpException&) {
    throw;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    throw HttpException(request, e.what());
  } catch (...) {
    throw HttpException(request, "unknown error");
  }
}

}  // namespace mavo::sdk::framework
