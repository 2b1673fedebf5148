#pragma once
// One request of the framework's HTTP client: method, address with its query, headers, body,
// time-out and redirect limit, built step by step. The client sends it through its interceptors
// and the engine's web request; a request given a mock answer is answered with it at once.
//
//   auto request = client.Post("/auth/api/v1/renewals/token");
//   request->WithBody(json).WithHeader("X-APP-ID", id).WithTimeout(10);
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace mavo::sdk::framework {

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using Map = std::map<std::string, std::string>;
  struct MockAnswer {
    int statusCode = 200;
    std::string body;
  };

  static std::shared_ptr<HttpRequest> Get(std::string url);
  static std::shared_ptr<HttpRequest> Post(std::string url);
  HttpRequest(std::string method, std::string url);

  // Each step returns the request itself. Query parameters rebuild the address.
  HttpRequest& WithQueryParam(const std::string& key, const std::string& value);
  HttpRequest& WithQueryParams(const Map& params);
  HttpRequest& WithHeader(const std::string& key, const std::string& value);
  HttpRequest& WithHeaders(const Map& headers);
  // The JSON text as the upload data (UTF-8), and "Content-Type" "application/json".
  HttpRequest& WithBody(const std::string& json);
  // The answer's bytes are kept (always so here; the step says the caller wants them).
  HttpRequest& WithDownloadHandler();
  HttpRequest& WithUploadHandler(std::string bytes);
  HttpRequest& WithTimeout(int seconds);
  HttpRequest& WithRedirectLimit(int limit);
  HttpRequest& WithMockResponse(MockAnswer answer);

  const std::string& Method() const { return _method; }
  // The address with its query.
  const std::string& Url() const { return _url; }
  const std::string& Body() const { return _body; }
  bool HasDownloadHandler() const { return _downloadHandler; }
  int TimeoutSeconds() const { return _timeoutSeconds; }
  int RedirectLimit() const { return _redirectLimit; }
  const std::optional<MockAnswer>& MockResponse() const { return _mockResponse; }
  // A copy.
  Map GetRequestHeaders() const { return _headers; }

  // The value as URI data: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
  static std::string EscapeDataString(const std::string& value);

 private:
  void RebuildUrl();

  std::string _method;
  std::string _baseUrl;  // without the query
  std::string _url;
  std::string _body;
  bool _downloadHandler = false;
  int _timeoutSeconds = 0;
  int _redirectLimit = 32;
  Map _headers;
  Map _queryParams;
  std::optional<MockAnswer> _mockResponse;
};

}  // namespace mavo::sdk::framework
