/*
 * Sends HTTPS requests through libcurl and returns the status and body, error statuses included.
 * The token is copied under one mutex and idle transfer handles are lent out under another, so
 * neither lock is held while the network is busy and several threads can send at once. A handle
 * belongs to one Send from Take to Give and goes back with its connection kept. SetToken affects
 * requests that start after it; one already running keeps the token it copied.
 */
#include "platform/cloud/CloudConnection.h"

#include <curl/curl.h>

#include <stdexcept>
#include <vector>

#include "engine/net/TlsGroups.h"
#include "engine/net/WebTransport.h"
#include "platform/cloud/FirestoreException.h"

namespace platform::firebase {

namespace {

struct Answer {
  std::string body;
  bool tooLarge = false;
};

// libcurl's write callback, called for each piece of the answer. Returning less than it was given
// makes curl abort the transfer with an error, and tooLarge then tells Send which message to give.
// An answer of exactly 16 MiB still fits; one byte more is refused.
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

// The function-local static runs curl's global setup once, even when several threads make their
// first request together.
void GlobalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// A few handles are kept: one per request running at once on the store's workers.
constexpr std::size_t kKeptHandles = 4;

}  // namespace

// Idle transfer handles, each with its open connection, TLS session and parsed CA store.
struct CloudConnection::Handles {
  std::mutex mutex;
  std::vector<CURL*> idle;

  ~Handles() {
    for (CURL* c : idle) curl_easy_cleanup(c);
  }
  CURL* Take() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        CURL* c = idle.back();
        idle.pop_back();
        return c;
      }
    }
    return curl_easy_init();
  }
  void Give(CURL* c) {
    curl_easy_reset(c);  // drops the options (pointers into the finished call), keeps the connection
    std::lock_guard lock(mutex);
    if (idle.size() < kKeptHandles) {
      idle.push_back(c);
      c = nullptr;
    }
    // Still set only when the idle list was full, so at most kKeptHandles wait between requests.
    if (c) curl_easy_cleanup(c);
  }
};

CloudConnection::~CloudConnection() = default;

CloudConnection::CloudConnection(std::string baseUrl, std::string caFile)
    : _baseUrl(std::move(baseUrl)), _caFile(std::move(caFile)), _handles(std::make_unique<Handles>()) {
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
  Handles& handles = *_handles;
  auto giveBack = [&handles](CURL* c) { handles.Give(c); };
  // The deleter gives the handle back on the throwing paths too; a null handle is not passed to
  // it.
  std::unique_ptr<CURL, decltype(giveBack)> curl(handles.Take(), giveBack);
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
  curl_easy_setopt(c, CURLOPT_SSL_EC_CURVES, engine::kTlsGroups);
  if (!_caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, _caFile.c_str());
  // A development server on this machine is reached directly, whatever proxy the environment names.
  const std::string noProxy = engine::NoProxyList();
  curl_easy_setopt(c, CURLOPT_NOPROXY, noProxy.c_str());
  // A redirect comes back as its 3xx answer, so the token does not follow it to another address.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") {
    // curl keeps this pointer without copying, so body must live until the transfer ends. Setting
    // it also turns the request into a POST, whose name CURLOPT_CUSTOMREQUEST replaces with
    // method.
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
