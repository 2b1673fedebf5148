/*
 * Turns a failed request into an exception whose what() text is a full report of the request and
 * the answer. The report is composed once, during construction, and header values go through
 * HeaderLine so that secret ones are masked.
 */
#include "framework/core/net/HttpException.h"

#include <algorithm>
#include <cctype>

namespace mavo::sdk::framework {
namespace {

bool SameText(const std::string& a, const char* b) {
  const std::string other(b);
  // The size check must come first, because std::equal reads as many characters from the second
  // text as the first one has. Unsigned characters keep std::tolower within its valid range.
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

bool HttpException::IsSecretHeader(const std::string& name) {
  // The device record carries the device's identifiers, so it is masked beside the tokens.
  return SameText(name, "authorization") || SameText(name, "X-ACCESS-TOKEN") || SameText(name, "X-DEVICE-INFO");
}

std::string HttpException::HeaderLine(const std::string& name, const std::string& value) {
  return "  " + name + ": " + (IsSecretHeader(name) ? std::string("******") : value);
}

std::string HttpException::Describe(const HttpRequest* request, const std::string& message, int statusCode,
                                    const std::string& result, const std::string& responseBody) {
  std::string text = "HTTP错误 - " + message;
  text += "\n请求URL: " + (request ? request->Url() : std::string());
  text += "\n请求方法: " + (request ? request->Method() : std::string());
  // Gives only the size of the request body in bytes, not its content.
  text += "\n请求数据: " + std::to_string(request ? request->Body().size() : 0);
  text += "\n请求头:";
  if (request) {
    for (const auto& [name, value] : request->GetRequestHeaders()) text += "\n" + HeaderLine(name, value);
  }
  text += "\n状态码: " + std::to_string(statusCode);
  text += "\n请求结果: " + result;
  // A body of up to 500 bytes is shown whole; one of 501 is cut to its first 500 with "..." added.
  // ResponseBody() still returns all of it.
  text += "\n响应体: " + (responseBody.size() > 500 ? responseBody.substr(0, 500) + "..." : responseBody);
  return text;
}

// Initialization order matters: the base class reads the request and the texts before the members
// take them over by move, and _requestBody reads _request, which is declared ahead of it, because
// the parameter is empty by then. A null request is accepted and gives empty fields.
HttpException::HttpException(std::shared_ptr<HttpRequest> request, const std::string& message, int statusCode,
                             std::string responseBody, std::string responseResult)
    : std::runtime_error(Describe(request.get(), message, statusCode, responseResult, responseBody)),
      _request(std::move(request)),
      _baseMessage(message),
      _requestBody(_request ? _request->Body() : std::string()),
      _statusCode(statusCode),
      _responseBody(std::move(responseBody)),
      _responseResult(std::move(responseResult)) {}

}  // namespace mavo::sdk::framework
