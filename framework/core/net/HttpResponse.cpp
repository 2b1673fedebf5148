/*
 * Keeps an answer together with the request it belongs to, and parses the body anew at each
 * JsonData call.
 */
#include "framework/core/net/HttpResponse.h"

#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

HttpResponse::HttpResponse(std::shared_ptr<HttpRequest> request, int statusCode, std::string body, std::string result)
    : _request(std::move(request)), _statusCode(statusCode), _body(std::move(body)), _result(std::move(result)) {}

std::optional<engine::Json> HttpResponse::JsonData() const {
  if (_body.empty()) return std::nullopt;
  try {
    engine::Json json = engine::ParseJsonOrThrow(_body);
    // Thrown inside the try so that valid JSON of another kind, such as "[1]", is logged and
    // returned as none just like a parse error.
    if (!json.is_object()) throw std::runtime_error("not a JSON object");
    return json;
  } catch (const std::exception& e) {
    Log::E(std::string("[HttpResponse] 解析Data失败: ") + e.what(), "HttpClient");
    return std::nullopt;
  }
}

}  // namespace mavo::sdk::framework
