#pragma once
// A failed HTTP request: a transport failure, or an answer outside 2xx (its status and body are
// kept). The message names the request with its secret headers masked.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/core/net/HttpRequest.h"

namespace mavo::sdk::framework {

class HttpException : public std::runtime_error {
 public:
  HttpException(std::shared_ptr<HttpRequest> request, const std::string& message, int statusCode = 0,
                std::string responseBody = {}, std::string responseResult = {});

  const std::shared_ptr<HttpRequest>& Request() const { return _request; }
  const std::string& RequestBody() const { return _requestBody; }
  int StatusCode() const { return _statusCode; }
  const std::string& ResponseBody() const { return _responseBody; }
  const std::string& ResponseResult() const { return _responseResult; }
  const std::string& BaseMessage() const { return _baseMessage; }

  // Header values that carry a token or the device's identifiers, compared without case.
  static bool IsSecretHeader(const std::string& name);
  static std::string HeaderLine(const std::string& name, const std::string& value);

 private:
  static std::string Describe(const HttpRequest* request, const std::string& message, int statusCode,
                              const std::string& result, const std::string& responseBody);

  std::shared_ptr<HttpRequest> _request;
  std::string _baseMessage;
  std::string _requestBody;
  int _statusCode;
  std::string _responseBody;
  std::string _responseResult;
};

}  // namespace mavo::sdk::framework
