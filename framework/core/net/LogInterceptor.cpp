/*
 * Writes one debug entry per request, answer or failure, and hands the request or answer on
 * unchanged in an already finished task. Bodies are given by size alone, while header lines are
 * formatted by HttpException::HeaderLine.
 */
#include "framework/core/net/LogInterceptor.h"

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/HttpException.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "HttpClient";

std::string Headers(const HttpRequest::Map& headers) {
  std::string text;
  // The line break comes before each entry, so an empty map adds nothing and callers need no
  // separator of their own.
  for (const auto& [name, value] : headers) text += "\n" + HttpException::HeaderLine(name, value);
  return text;
}

}  // namespace

engine::Task<std::shared_ptr<HttpRequest>> LogInterceptor::OnRequest(std::shared_ptr<HttpRequest> request) {
  Log::D("Http Request:\nURL: " + request->Url() + "\nMethod: " + request->Method() + "\nHeaders:" +
             Headers(request->GetRequestHeaders()) + "\nBody:\n" + std::to_string(request->Body().size()),
         kTag);
  return engine::FromResult(std::move(request));
}

engine::Task<std::shared_ptr<HttpResponse>> LogInterceptor::OnResponse(std::shared_ptr<HttpResponse> response) {
  // The answer must carry a request, since the pointer is followed without a test. The headers
  // logged below are that request's.
  const HttpRequest& request = *response->Request();
  Log::D("Http Response:\nURL: " + request.Url() + "\nStatus: " + std::to_string(response->StatusCode()) +
             "\nResult: " + response->Result() + "\nBody: " + std::to_string(response->Body().size()) + Headers(request.GetRequestHeaders()),
         kTag);
  return engine::FromResult(std::move(response));
}

void LogInterceptor::OnError(const HttpRequest& request, std::exception_ptr error) {
  // Stays 0 when the failure is not an HttpException, that is, when no status is known.
  int status = 0;
  std::string platformError;
  std::string message;
  try {
    // Rethrowing is the way to get at the type behind an exception_ptr; the pointer must not be
    // null.
    std::rethrow_exception(error);
  } catch (const HttpException& e) {
    status = e.StatusCode();
    platformError = e.BaseMessage();
    message = e.BaseMessage();
  } catch (...) {
    message = engine::DescribeException(std::current_exception());
  }
  Log::D("HttpClient << Response:\nURL: " + request.Url() + "\nStatus: " + std::to_string(status) +
             "\nerror: " + platformError + "\nexception: " + message,
         kTag);
}

}  // namespace mavo::sdk::framework
