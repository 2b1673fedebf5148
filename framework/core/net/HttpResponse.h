#pragma once
// The answer to one `HttpRequest`: status, text, bytes and the platform request's outcome.
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/Json.h"
#include "framework/core/net/HttpRequest.h"

namespace mavo::sdk::framework {

class HttpResponse {
 public:
  HttpResponse(std::shared_ptr<HttpRequest> request, int statusCode, std::string body, std::string result = "Success");

  int StatusCode() const { return _statusCode; }
  const std::string& Body() const { return _body; }
  // The same bytes as the text (the web layer hands over one byte string).
  const std::string& Bytes() const { return _body; }
  const std::shared_ptr<HttpRequest>& Request() const { return _request; }
  const std::string& Result() const { return _result; }
  bool IsSuccessful() const { return _statusCode >= 200 && _statusCode < 300; }
  // The body as a JSON object; none for an empty body or one that does not parse (logged).
  std::optional<engine::Json> JsonData() const;

 private:
  std::shared_ptr<HttpRequest> _request;
  int _statusCode;
  std::string _body;
  std::string _result;
};

}  // namespace mavo::sdk::framework
