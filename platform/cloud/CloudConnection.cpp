#include "platform/cloud/CloudConnection.h"

#include <curl/curl.h>

#include <stdexcept>

#include "engine/net/WebTransport.h"
#include "platform/cloud/FirestoreException.h"

namespace platform::firebase {

namespace {

struct Answer {
  std::string body;
  bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  const size_t bytes = size * count;
  if (answer->body.size() + bytes > CloudConnection::kMaxAnswerBytes) {
    answer->tooLarge = true;
    return 0;
  }
  answer->body.append(data, bytes);
  return bytes;
}

void GlobalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

CloudConnection::CloudConnection(std::string baseUrl, std::string caFile)
    : _baseUrl(std::move(baseUrl)), _caFile(std::move(caFile)) {
  if (_baseUrl.rfind("https://", 0) != 0 || _baseUrl.size() <= 8) {
    throw std::invalid_argument("the cloud address must be https://");
  }
  while (_baseUrl.size() > 8 && _baseUrl.back() == '/') _baseUrl.pop_back();
}

void CloudConnection::SetToken(std::string token) {
  std::lock_guard lock(_mutex);
  _token = std::move(token);
}

bool CloudConnection::HasToken() const {
  std::lock_guard lock(_mutex);
  return !_token.empty();
}

CloudResponse CloudConnection::Send(const std::string& method, const std::string& path, const std::string& body) const {
  GlobalInit();
  std::string token;
  {
    std::lock_guard lock(_mutex);
    token = _token;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw FirestoreException("the cloud connection could not be set up");
  const std::string url = _baseUrl + path;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  std::string authorization;
  if (!token.empty()) {
    authorization = "Authorization: Bearer " + token;
    headers = curl_slist_append(headers, authorization.c_str());
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
  Answer answer;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!_caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, _caFile.c_str());
  // A development server on this machine is reached directly, whatever proxy the environment names.
  const std::string noProxy = engine::NoProxyList();
  curl_easy_setopt(c, CURLOPT_NOPROXY, noProxy.c_str());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // The error text names the address and the cause, never the headers.
    throw FirestoreException(std::string(answer.tooLarge ? "the cloud answer is too large" : curl_easy_strerror(rc)) +
                             " (" + _baseUrl + ")");
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  return CloudResponse{static_cast<int>(status), std::move(answer.body)};
}

}  // namespace platform::firebase
