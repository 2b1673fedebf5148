/*
 * Builds a request step by step: each With step stores its value in the object and returns the
 * same object, so steps can be chained in any order. The base address is kept apart from the
 * finished one, and each query step rebuilds the finished address from the base and the whole
 * parameter map. Nothing is sent or checked here.
 */
#include "framework/core/net/HttpRequest.h"

namespace mavo::sdk::framework {

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) { return std::make_shared<HttpRequest>("GET", std::move(url)); }
std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url) { return std::make_shared<HttpRequest>("POST", std::move(url)); }

HttpRequest::HttpRequest(std::string method, std::string url)
    : _method(std::move(method)), _baseUrl(std::move(url)), _url(_baseUrl) {}

std::string HttpRequest::EscapeDataString(const std::string& value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // The byte is taken as unsigned so that the shift below gives an index of 0 to 15 for UTF-8
  // bytes above 127 too. For example "a/b" becomes "a%2Fb", because '/' is 0x2F, and a space
  // becomes "%20".
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void HttpRequest::RebuildUrl() {
  // Starting again from the base keeps repeated calls from piling up queries. The map sorts by
  // key, so adding b=2 and then a=1 gives "?a=1&b=2".
  _url = _baseUrl;
  if (_queryParams.empty()) return;
  _url += '?';
  bool first = true;
  for (const auto& [key, value] : _queryParams) {
    if (!first) _url += '&';
    first = false;
    _url += EscapeDataString(key) + "=" + EscapeDataString(value);
  }
}

HttpRequest& HttpRequest::WithQueryParam(const std::string& key, const std::string& value) {
  // A key given twice keeps only its last value.
  _queryParams[key] = value;
  RebuildUrl();
  return *this;
}

HttpRequest& HttpRequest::WithQueryParams(const Map& params) {
  for (const auto& [key, value] : params) _queryParams[key] = value;
  RebuildUrl();
  return *this;
}

HttpRequest& HttpRequest::WithHeader(const std::string& key, const std::string& value) {
  _headers[key] = value;
  return *this;
}

HttpRequest& HttpRequest::WithHeaders(const Map& headers) {
  for (const auto& [key, value] : headers) _headers[key] = value;
  return *this;
}

HttpRequest& HttpRequest::WithBody(const std::string& json) {
  _body = json;
  _downloadHandler = true;
  // Replaces a Content-Type set earlier; a WithHeader call after this one wins instead.
  _headers["Content-Type"] = "application/json";
  return *this;
}

HttpRequest& HttpRequest::WithDownloadHandler() {
  _downloadHandler = true;
  return *this;
}

HttpRequest& HttpRequest::WithUploadHandler(std::string bytes) {
  // Unlike WithBody, this leaves the headers and the download flag as they are.
  _body = std::move(bytes);
  return *this;
}

HttpRequest& HttpRequest::WithTimeout(int seconds) {
  _timeoutSeconds = seconds;
  return *this;
}

HttpRequest& HttpRequest::WithRedirectLimit(int limit) {
  _redirectLimit = limit;
  return *this;
}

HttpRequest& HttpRequest::WithMockResponse(MockAnswer answer) {
  _mockResponse = std::move(answer);
  return *this;
}

}  // namespace mavo::sdk::framework
