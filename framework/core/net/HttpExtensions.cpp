/*
 * Downloads an address in one call, as text or as bytes. Both functions go through Download, which
 * sends a GET through a client of its own with a logging interceptor, and they differ only in what
 * they take from the response.
 */
#include "framework/core/net/HttpExtensions.h"

#include <stdexcept>

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/HttpClient.h"
#include "framework/core/net/LogInterceptor.h"

namespace mavo::sdk::framework {
namespace {

engine::Task<std::shared_ptr<HttpResponse>> Download(std::string url, engine::CancellationToken cancel) {
  if (url.empty()) throw std::invalid_argument("url cannot be null or empty.");
  co_await engine::SwitchToMainThread();
  // Made without a base, so the address is used exactly as given. The client lives in the
  // coroutine's frame and so outlasts the awaited request.
  HttpClient client;
  client.AddInterceptor(std::make_shared<LogInterceptor>());
  auto request = client.Get(url);
  request->WithDownloadHandler();
  std::exception_ptr failure;
  std::shared_ptr<HttpResponse> response;
  try {
    response = co_await client.SendRequest(request, cancel);
  } catch (const HttpException& e) {
    // Status 0 means the failure came without an HTTP status, so there is no answer to log. Either
    // way the same exception goes on to the caller; a cancellation is not caught here and passes
    // straight through.
    if (e.StatusCode() != 0) {
      Log::E("下载文件失败，状态码: " + std::to_string(e.StatusCode()) +
                 "，响应: " + (e.ResponseBody().empty() ? std::string("无响应内容") : e.ResponseBody()),
             "HttpClient");
    }
    failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  co_return response;
}

}  // namespace

engine::Task<std::string> HttpExtensions::DownloadString(std::string url, engine::CancellationToken cancel) {
  auto response = co_await Download(std::move(url), std::move(cancel));
  if (!response) throw std::runtime_error("Downlaod string is null");
  co_return response->Body();
}

engine::Task<std::string> HttpExtensions::DownloadBytes(std::string url, engine::CancellationToken cancel) {
  auto response = co_await Download(std::move(url), std::move(cancel));
  if (!response) throw std::runtime_error("Download bytes is null");
  co_return response->Bytes();
}

}  // namespace mavo::sdk::framework
