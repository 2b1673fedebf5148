#include "engine/net/WebTransport.h"

#include "engine/storage/DownloadLedger.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/CurrentThread.h"
#include "engine/core/Log.h"
#include "engine/net/TlsGroups.h"
#include "engine/storage/FileSystem.h"

namespace engine {
namespace {

// Bodies of error responses are kept for diagnostics even when the body was meant for a file.
constexpr std::size_t kErrorBodyKeep = 64 * 1024;
constexpr long kConnectTimeoutSeconds = 30;

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

void GlobalInit() {
  static std::once_flag once;
  // curl's global set-up must run once, before other curl use, and is not thread-safe in every
  // build.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The address without its query, for log lines (queries may carry tokens).
std::string_view LoggedUrl(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "a%20b" becomes "a b": '2' and '0' give 2 * 16 + 0 = 32, a space. A '%' with fewer than two
// characters after it, or with non-hex ones, rejects the whole text rather than passing through.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Escapes what is not a letter, a digit or one of / - . _ ~, so a '?', '#' or '%' in a file name
// stays part of the path; a space becomes %20. The loop variable is unsigned so that bytes above
// 127 print as two hex digits.
std::string PercentEncodePath(std::string_view path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

// A new file named after `target` in its folder, created with the usual permissions
// (unlike mkstemp's owner-only ones), since it becomes the target.
int CreateFileBeside(const std::string& target, std::string& path) {
  static std::atomic<unsigned> counter{0};
  // The salt separates runs, and the pid separates forked processes, which inherit the same salt.
  static const unsigned salt = std::random_device{}();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = fmt::format("{}.part-{:x}-{:x}", target, salt ^ static_cast<unsigned>(::getpid()), counter.fetch_add(1));
    // O_EXCL makes the name ours alone. Only a taken name is worth another try; other errors
    // return at once with errno and `path` set for the caller's message.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

struct FailureText {
  WebError kind;
  std::string text;
};

}  // namespace

struct WebTransport::Transfer {
  std::shared_ptr<WebRequest> request;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;  // set while the easy handle is added
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  WebResponse response;

  bool isFile = false;
  std::string canonicalUrl;  // of a file:// source

  std::string targetPath;  // download file, when set
  std::string tempPath;
  int fd = -1;

  int currentStatus = 0;
  std::string currentReason;
  std::string lastHeaderName;
  std::int64_t bodyBytes = 0;
  std::uint32_t fileCrc = 0;  // of what was written to fd
  bool tooLarge = false;
  int writeErrno = 0;
  bool caLoadFailed = false;

  ~Transfer() {
    // Order matters: the handle has to leave the multi before its cleanup, and the header list
    // must outlive the handle that uses it.
    if (easy && multi) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
    DiscardTemp();
  }

  // May run more than once, since both members are emptied. Finish empties them itself when it
  // hands the file to a flusher, which keeps the destructor from deleting it.
  void DiscardTemp() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
  }

  bool CurrentIsSuccess() const { return isFile || (currentStatus >= 200 && currentStatus < 300); }

  void ResetBody() {
    response.body.clear();
    bodyBytes = 0;
    request->_receivedBytes = 0;
    request->_expectedBytes = 0;
    fileCrc = 0;
    if (fd >= 0) {
      if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) writeErrno = errno;
    }
  }

  // curl calls this once per header line, line ending included. Returning anything but the given
  // length would fail the transfer, so lines that make no sense are skipped.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
      // A new response begins (after a redirect or an interim 1xx): forget the previous one.
      t.response.headers.clear();
      t.lastHeaderName.clear();
      t.currentStatus = 0;
      t.currentReason.clear();
      // "HTTP/1.1 404 Not Found" leaves "404 Not Found", hence 4 * 100 + 0 * 10 + 4 = 404 and the
      // reason "Not Found". With no space in the line, min turns npos into the length and rest is
      // empty.
      auto rest = line.substr(std::min(line.find(' '), line.size()));
      rest = Trim(rest);
      if (rest.size() >= 3 && std::isdigit(static_cast<unsigned char>(rest[0])) &&
          std::isdigit(static_cast<unsigned char>(rest[1])) && std::isdigit(static_cast<unsigned char>(rest[2]))) {
        t.currentStatus = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
        t.currentReason = std::string(Trim(rest.substr(3)));
      }
      t.ResetBody();
      return length;
    }
    if (Trim(line).empty()) return length;
    if ((line.front() == ' ' || line.front() == '\t') && !t.lastHeaderName.empty()) {
      auto& value = t.response.headers[t.lastHeaderName];
      value += ' ';
      value += Trim(line);
      return length;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return length;
    std::string name(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    // emplace leaves an existing entry alone, so a repeated name is appended: two lines of one
    // name with "a" and "b" read "a, b".
    auto [it, inserted] = t.response.headers.emplace(name, value);
    if (!inserted) {
      it->second += ", ";
      it->second += value;
    }
    t.lastHeaderName = std::move(name);
    return length;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (t.request->_abortRequested) return 0;
    if (t.bodyBytes + static_cast<std::int64_t>(length) > t.request->_maxBodyBytes) {
      t.tooLarge = true;
      return 0;
    }
    t.bodyBytes += static_cast<std::int64_t>(length);
    if (t.fd >= 0 && t.CurrentIsSuccess()) {
      size_t written = 0;
      while (written < length) {
        ssize_t n = ::write(t.fd, data + written, length - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          t.writeErrno = n < 0 ? errno : EIO;
          return 0;
        }
        written += static_cast<size_t>(n);
      }
      t.fileCrc = DownloadLedger::Crc32(t.fileCrc, data, length);
    } else if (t.fd >= 0) {
      if (t.response.body.size() < kErrorBodyKeep) {
        t.response.body.append(data, std::min(length, kErrorBodyKeep - t.response.body.size()));
      }
    } else {
      t.response.body.append(data, length);
    }
    t.request->_receivedBytes = t.bodyBytes;
    return length;
  }

  // curl also calls this while no data flows, so an abort takes effect during a stalled transfer.
  // A total of 0 means the length is unknown and leaves _expectedBytes as it is.
  static int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    if (total > 0) t.request->_expectedBytes = static_cast<std::int64_t>(total);
    return t.request->_abortRequested ? 1 : 0;
  }

  // Adds the extra CA bundle to the connection's trust store, beside the system certificates.
  static CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (!store || X509_STORE_load_file(store, t.request->_extraCaFile.c_str()) != 1) {
      // OpenSSL's error queue belongs to the thread, and an entry left here could be taken for the
      // failure of a later connection.
      ERR_clear_error();
      t.caLoadFailed = true;
      return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
  }
};


// A downloaded file waiting for its flush and its name.
struct WebTransport::Flush {
  int fd = -1;
  std::string tempPath, targetPath, recordPath;
  std::uint64_t bytes = 0;
  std::uint32_t crc = 0;
  std::shared_ptr<WebRequest> request;
  WebResponse response;
};

// CA bundles of the system certificates plus one extra CA each, written once per extra CA's
// contents into a folder only this user can read. Transfer thread only.
struct WebTransport::Trust {
  std::string systemFile;  // curl's default bundle; empty when it has none
  std::string system;      // its contents, read on first need
  bool systemRead = false;
  std::filesystem::path folder;
  std::vector<std::pair<std::string, std::string>> bundles;  // extra CA contents → bundle file

  ~Trust() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  // Whether `pem` holds at least one certificate.
  static bool HasCertificate(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return false;
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    const bool found = cert != nullptr;
    X509_free(cert);
    BIO_free(bio);
    ERR_clear_error();
    return found;
  }

  // The bundle for `extraCaFile`; nullopt when the system bundle cannot be read (the caller
  // then adds the extra CA per connection); "" with `error` set when the extra CA is unusable.
  std::optional<std::string> BundleFor(const std::string& extraCaFile, std::string& error) {
    if (!systemRead) {
      // Set before the attempt, so an unreadable system bundle is tried once and later calls go
      // straight to adding the extra CA per connection.
      systemRead = true;
      if (!systemFile.empty())
        if (auto text = FileSystem::ReadText(systemFile); text && HasCertificate(*text)) system = std::move(*text);
    }
    if (system.empty()) return std::nullopt;
    auto read = FileSystem::ReadText(extraCaFile, 1 << 20);
    // Contents already bundled were checked then: parsing PEM costs more than the request itself.
    if (read)
      for (const auto& [contents, path] : bundles)
        if (contents == *read) return path;
    if (!read || !HasCertificate(*read)) {
      error = "cannot load the extra CA file " + extraCaFile;
      return std::string{};
    }
    std::string extra = std::move(*read);
    if (folder.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "spotdiff-ca-XXXXXX").string();
      // Failing to make the folder or to write the bundle does not make the extra CA unusable, so
      // nullopt sends the caller to the per-connection way instead of failing the request.
      if (!::mkdtemp(pattern.data())) return std::nullopt;
      folder = pattern;
    }
    const auto path = (folder / fmt::format("bundle-{}.pem", bundles.size())).string();
    std::string combined = system;
    // PEM markers need lines of their own; without the newline the last END line and the next
    // BEGIN line would run together.
    if (!combined.empty() && combined.back() != '\n') combined += '\n';
    combined += extra;
    if (!FileSystem::WriteFileAtomic(path, combined)) return std::nullopt;
    bundles.emplace_back(std::move(extra), path);
    return path;
  }
};


namespace {

std::mutex gCurrentMutex;
std::weak_ptr<WebTransport> gCurrent;
const Engine* gCurrentEngine = nullptr;

// Lives in an engine frame hook, so it is destroyed with the engine and takes the transport down with it.
struct EngineLink {
  explicit EngineLink(std::shared_ptr<WebTransport> live) : transport(std::move(live)) {}
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;
  ~EngineLink() { transport->Shutdown(); }
  std::shared_ptr<WebTransport> transport;
};

}  // namespace

std::shared_ptr<WebTransport> WebTransport::For(Engine& engine) {
  std::lock_guard lock(gCurrentMutex);
  if (auto live = gCurrent.lock(); live && gCurrentEngine == &engine) {
    std::lock_guard liveLock(live->_mutex);
    if (!live->_stopping) return live;
  }
  auto transport = std::make_shared<WebTransport>(engine);
  auto link = std::make_shared<EngineLink>(transport);
  engine.AddFrameHook(FramePhase::Update, [link] {});
  transport->_self = transport;
  gCurrent = transport;
  gCurrentEngine = &engine;
  return transport;
}

WebTransport::WebTransport(Engine& engine) : _engine(engine) {
  GlobalInit();
  _multi = curl_multi_init();
  if (CURLSH* share = curl_share_init()) {
    // Only the transfer thread uses it, so it needs no locks.
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    _share = share;
  }
  _trust = std::make_unique<Trust>();
  // Started last, because Run uses _multi, _share and _trust without waiting for them.
  _thread = std::thread([this] {
    CurrentThread::SetName("WebTransport");
    Run();
  });
}

WebTransport::~WebTransport() { Shutdown(); }

// Runs at engine teardown and again from the destructor, where the second call returns at
// _stopping. The join waits for Run to leave its loop, and _mutex must be free by then because Run
// takes it on the way out.
void WebTransport::Shutdown() {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _stopping = true;
    if (_multi) curl_multi_wakeup(Multi(_multi));
  }
  if (_thread.joinable()) _thread.join();
  // Files not flushed yet are dropped like transfers in flight; those being flushed finish first.
  std::deque<Flush> pending;
  {
    std::lock_guard lock(_flushMutex);
    // Taking the queue while setting _flushStopping leaves waiting flushers nothing to pick up;
    // each ends after the file it is on, whose result Report then puts on _dropped.
    pending.swap(_flushes);
    _flushStopping = true;
  }
  _flushWake.notify_all();
  for (std::thread& flusher : _flushers)
    if (flusher.joinable()) flusher.join();
  for (Flush& flush : pending) {
    ::close(flush.fd);
    ::unlink(flush.tempPath.c_str());
    std::lock_guard lock(_mutex);
    _dropped.push_back(flush.request);
  }
  // Requests are let go here, on the main thread, so their callbacks are destroyed where they were made.
  std::lock_guard lock(_mutex);
  if (!_dropped.empty()) Log::Info(fmt::format("WebRequest: {} transfer(s) dropped at shutdown", _dropped.size()));
  for (auto& request : _dropped) request->EndTicket();
  for (auto& request : _incoming) request->EndTicket();
  _dropped.clear();
  _incoming.clear();
}

void WebTransport::Start(std::shared_ptr<WebRequest> request) {
  std::lock_guard lock(_mutex);
  if (_stopping) {
    request->EndTicket();
    return;
  }
  _incoming.push_back(std::move(request));
  // Not stopping while the lock is held means Run has not freed the multi handle yet. The wake-up
  // is remembered, so one sent before curl_multi_poll begins still ends that poll.
  curl_multi_wakeup(Multi(_multi));
}

void WebTransport::Wake() {
  std::lock_guard lock(_mutex);
  if (!_stopping && _multi) curl_multi_wakeup(Multi(_multi));
}

// Called on the transfer thread and the flusher threads. Holding _mutex across the check and the
// post keeps Shutdown from getting past its own lock in between, so nothing is posted to an engine
// being torn down.
void WebTransport::Report(const std::shared_ptr<WebRequest>& request, WebResponse response) {
  if (!response.Succeeded()) {
    auto line = fmt::format("WebRequest {} {}: {}", request->_method, LoggedUrl(request->_url), response.error);
    if (response.errorKind == WebError::Cancelled) {
      Log::Info(line);
    } else {
      Log::Warning(line);
    }
  }
  std::lock_guard lock(_mutex);
  if (_stopping) {
    _dropped.push_back(request);
    return;
  }
  _engine.PostToMain([request, response = std::move(response)]() mutable { request->Deliver(std::move(response)); });
  request->EndTicket();  // the next frame finds the result in the queue
}

void WebTransport::Run() {
  // A peer that closes early must not kill the process through a write on its socket.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  for (;;) {
    std::vector<std::shared_ptr<WebRequest>> incoming;
    {
      std::lock_guard lock(_mutex);
      if (_stopping) break;
      incoming.swap(_incoming);
    }
    for (auto& request : incoming) Admit(std::move(request));

    for (std::size_t i = 0; i < _active.size();) {
      if (_active[i]->request->_abortRequested) {
        Finish(*_active[i], CURLE_ABORTED_BY_CALLBACK);
        _active.erase(_active.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }

    int running = 0;
    curl_multi_perform(Multi(_multi), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      CURLcode result = message->data.result;
      auto it = std::find_if(_active.begin(), _active.end(), [easy](const auto& t) { return t->easy == easy; });
      if (it == _active.end()) continue;
      Finish(**it, result);
      _active.erase(it);
    }
    if (_followUps.empty()) {
      curl_multi_poll(Multi(_multi), nullptr, 0, 1000, nullptr);
      continue;
    }
    // Admitted here, outside the walk over _active, and driven at once without a poll.
    auto followUps = std::move(_followUps);
    _followUps.clear();
    for (auto& request : followUps) Admit(std::move(request));
  }

  // Connections close here, where SIGPIPE is blocked; partial downloads are removed.
  std::lock_guard lock(_mutex);
  for (auto& transfer : _active) _dropped.push_back(transfer->request);
  _active.clear();
  for (auto& request : _followUps) _dropped.push_back(std::move(request));
  _followUps.clear();
  curl_multi_cleanup(Multi(_multi));
  _multi = nullptr;
  if (_share) curl_share_cleanup(static_cast<CURLSH*>(_share));
  _share = nullptr;
  _trust.reset();
}

// Turns a request into a running curl transfer or reports why it cannot. Each early return goes
// through `fail`, so a request that is not started still gets a result; its Transfer then dies at
// the end of the call and frees what was set up so far.
void WebTransport::Admit(std::shared_ptr<WebRequest> request) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->response.url = request->_url;
  auto fail = [&](WebError kind, std::string text, int status = 0) {
    transfer->response.status = status;
    transfer->response.errorKind = kind;
    transfer->response.error = std::move(text);
    transfer->DiscardTemp();
    Report(request, std::move(transfer->response));
  };

  if (request->_abortRequested) return fail(WebError::Cancelled, "cancelled");

  const std::string& url = request->_url;
  auto schemeEnd = url.find("://");
  std::string scheme = schemeEnd == std::string::npos ? "" : Lower(std::string_view(url).substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https" && scheme != "file") {
    return fail(WebError::Unsupported, fmt::format("unsupported address: {}", LoggedUrl(url)));
  }

  if (scheme == "file") {
    transfer->isFile = true;
    if (request->_method != "GET") return fail(WebError::Unsupported, "only GET can read a local file");
    // With "localhost/tmp/a%20b?x" after the scheme, the cut at '?' and the split at the first '/'
    // give the host "localhost" and the path "/tmp/a b". An empty host, as in three slashes, is
    // local too.
    std::string_view rest = std::string_view(url).substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto slash = rest.find('/');
    std::string host = Lower(rest.substr(0, slash));
    if (slash == std::string_view::npos || (!host.empty() && host != "localhost")) {
      return fail(WebError::Unsupported, fmt::format("not a local file address: {}", url));
    }
    auto path = PercentDecode(rest.substr(slash));
    // A NUL would end the C string given to stat early, and the path checked would not be the path
    // encoded below.
    if (!path || path->find('\0') != std::string::npos) {
      return fail(WebError::Unsupported, fmt::format("malformed file address: {}", url));
    }
    struct stat info {};
    // Checked before curl opens it, so a missing file can be reported as 404 like a missing page,
    // and a directory or pipe is refused.
    if (::stat(path->c_str(), &info) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return fail(WebError::HttpStatus, "file not found: " + *path, 404);
      return fail(WebError::FileSystem, fmt::format("cannot read {}: {}", *path, std::strerror(errno)));
    }
    if (!S_ISREG(info.st_mode)) return fail(WebError::FileSystem, "not a regular file: " + *path);
    // Handing curl a re-encoded address makes it open exactly the path checked above.
    transfer->canonicalUrl = "file://" + PercentEncodePath(*path);
  }

  // Opened before the transfer begins, so a target that cannot be created fails without any
  // network traffic.
  if (!request->_downloadFile.empty()) {
    transfer->targetPath = request->_downloadFile;
    std::filesystem::path target(transfer->targetPath);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
      auto text = fmt::format("cannot create folder for {}: {}", transfer->targetPath, ec.message());
      return fail(WebError::FileSystem, std::move(text));
    }
    std::string tempPath;
    int fd = CreateFileBeside(transfer->targetPath, tempPath);
    if (fd < 0) return fail(WebError::FileSystem, fmt::format("cannot create {}: {}", tempPath, std::strerror(errno)));
    transfer->fd = fd;
    transfer->tempPath = std::move(tempPath);
  }

  CURL* easy = curl_easy_init();
  if (!easy) return fail(WebError::Other, "cannot create a transfer");
  transfer->easy = easy;
  Transfer* t = transfer.get();

  curl_easy_setopt(easy, CURLOPT_URL, t->isFile ? t->canonicalUrl.c_str() : url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server can redirect between http and https but never to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for time-outs, which does not suit a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSL_EC_CURVES, kTlsGroups);
  if (_share) curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(_share));
  if (_trust->systemFile.empty() && !_trust->systemRead) {
    char* defaultBundle = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &defaultBundle) == CURLE_OK && defaultBundle)
      _trust->systemFile = defaultBundle;
  }
  if (!request->_extraCaFile.empty() && !t->isFile) {
    std::string caError;
    const std::optional<std::string> bundle = _trust->BundleFor(request->_extraCaFile, caError);
    if (bundle && bundle->empty()) return fail(WebError::Certificate, caError);
    if (bundle) {
      // The bundle file alone: curl caches a store parsed from one file (not from a folder),
      // and keys it by that file, so other requests never see the extra CA.
      curl_easy_setopt(easy, CURLOPT_CAINFO, bundle->c_str());
      curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    } else {
      // No readable system bundle: the extra CA joins each connection's store, which then must not be cached.
      curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
      curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Transfer::OnSslContext);
      curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, t);
    }
  } else if (!_trust->systemFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);  // so the parsed system bundle is cached
  }
  curl_easy_setopt(easy, CURLOPT_NOPROXY, NoProxyList().c_str());
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  if (request->_timeoutSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(request->_timeoutSeconds));
  }
  if (request->_redirectLimit > 0) {
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request->_redirectLimit));
  }
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "spotdiff-engine/1");

  if (request->_method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The explicit size lets the body contain NUL bytes. POSTFIELDS is not copied, so the
    // request's string must stay unchanged until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->_body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->_body.data());
  }
  // No 100-continue round trip before a body.
  t->headerList = curl_slist_append(t->headerList, "Expect:");
  for (const auto& [name, value] : request->_headers) {
    // An accepted encoding is curl's to send, so that it also decodes the body it asked for.
    if (HeaderNameLess{}(name, "Accept-Encoding") == HeaderNameLess{}("Accept-Encoding", name)) {
      curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, value.c_str());
      continue;
    }
    // curl sends a header with an empty value only in the "Name;" form.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    t->headerList = curl_slist_append(t->headerList, line.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);

  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
  // curl skips the progress callback, and with it the abort check made there, unless NOPROGRESS is
  // switched off.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t);

  if (curl_multi_add_handle(Multi(_multi), easy) != CURLM_OK) return fail(WebError::Other, "cannot start the transfer");
  // Set only once the handle was added, because the destructor takes it out of the multi exactly
  // when this is set.
  t->multi = Multi(_multi);
  _active.push_back(std::move(transfer));
}

namespace {

// Prefers curl's message for this very transfer and falls back to the general text for the code
// when the buffer is empty. CURLE_OPERATION_TIMEDOUT covers the connect limit as well as the
// request's time-out.
FailureText ClassifyCurl(CURLcode code, const char* detail) {
  std::string why = detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return {WebError::Timeout, "timed out: " + why};
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return {WebError::Certificate, "certificate not accepted: " + why};
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_WEIRD_SERVER_REPLY:
      return {WebError::Connection, "connection failed: " + why};
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return {WebError::Unsupported, "address not allowed: " + why};
    case CURLE_TOO_MANY_REDIRECTS:
      return {WebError::Other, "too many redirects"};
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_READ_ERROR:
      return {WebError::FileSystem, "cannot read file: " + why};
    default:
      return {WebError::Other, "transfer failed: " + why};
  }
}

}  // namespace

void WebTransport::Finish(Transfer& t, int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  WebResponse& response = t.response;
  auto& request = *t.request;

  if (!t.isFile && t.easy) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
  } else if (t.isFile && code == CURLE_OK) {
    response.status = 200;
  }

  auto failWith = [&](WebError kind, std::string text) {
    response.errorKind = kind;
    response.error = std::move(text);
  };

  if (request._abortRequested) {
    failWith(WebError::Cancelled, "cancelled");
  } else if (code == CURLE_OK) {
    if (!t.CurrentIsSuccess()) {
      std::string text = fmt::format("HTTP error {}", response.status);
      if (!t.currentReason.empty()) text += " " + t.currentReason;
      failWith(WebError::HttpStatus, std::move(text));
    }
  } else if (code == CURLE_WRITE_ERROR && t.tooLarge) {
    failWith(WebError::Other, fmt::format("response larger than {} bytes", request._maxBodyBytes));
  } else if (code == CURLE_WRITE_ERROR && t.writeErrno != 0) {
    failWith(WebError::FileSystem, fmt::format("cannot write {}: {}", t.tempPath, std::strerror(t.writeErrno)));
  } else if (t.caLoadFailed) {
    failWith(WebError::Certificate, "cannot load the extra CA file " + request._extraCaFile);
  } else {
    auto failure = ClassifyCurl(code, t.errorBuffer);
    failWith(failure.kind, std::move(failure.text));
  }

  // The next transfer need not wait for this one's flush or for a frame.
  if (response.Succeeded() && t.writeErrno == 0) StartFollowUp(request);

  if (t.fd >= 0) {
    if (response.Succeeded() && t.writeErrno == 0) {
      QueueFlush({t.fd, std::move(t.tempPath), t.targetPath, request._downloadRecord,
                  static_cast<std::uint64_t>(t.bodyBytes), t.fileCrc, t.request, std::move(response)});
      t.fd = -1;
      t.tempPath.clear();
      return;
    }
    if (response.Succeeded()) {
      failWith(WebError::FileSystem, fmt::format("cannot write {}: {}", t.tempPath, std::strerror(t.writeErrno)));
    }
    t.DiscardTemp();
  }

  if (response.Succeeded()) request._expectedBytes = request._receivedBytes.load();
  Report(t.request, std::move(response));
}

void WebTransport::StartFollowUp(WebRequest& finished) {
  auto followUp = std::move(finished._followUp);
  finished._followUp = nullptr;
  if (!followUp) return;
  std::shared_ptr<WebRequest> next = followUp();
  if (!next || next->_sent) return;
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
  }
  next->MarkSent(_engine, [](const WebResponse&) {}, _self);
  _followUps.push_back(std::move(next));
}

void WebTransport::QueueFlush(Flush flush) {
  constexpr std::size_t kFlushers = 8;  // the ledger's commit holds one; more only adds threads
  {
    std::lock_guard lock(_flushMutex);
    _flushes.push_back(std::move(flush));
    if (_idleFlushers < _flushes.size() && _flushers.size() < kFlushers)
      _flushers.emplace_back([this] {
        CurrentThread::SetName("WebFlush");
        RunFlusher();
      });
  }
  _flushWake.notify_one();
}

void WebTransport::RunFlusher() {
  for (;;) {
    Flush flush;
    {
      std::unique_lock lock(_flushMutex);
      ++_idleFlushers;
      _flushWake.wait(lock, [this] { return _flushStopping || !_flushes.empty(); });
      --_idleFlushers;
      if (_flushStopping) return;
      flush = std::move(_flushes.front());
      _flushes.pop_front();
    }
    Complete(flush);
  }
}

// Closes the body, moves it to its name and records its size and checksum, then reports: the
// file exists exactly when its success is reported. Beyond a folder's first ledger nothing is
// fsynced before the report: the records are, in groups, afterwards, and a reader checks a file
// against its record, so after a power cut a name is missing, fails its check (both fetched
// again) or holds the whole body.
void WebTransport::Complete(Flush& flush) {
  int error = 0;
  // Where no ledger can be kept the body is fsynced before it takes its name, as without one.
  const bool recorded = DownloadLedger::StartLedger(std::filesystem::path(flush.recordPath).parent_path().string());
  if (FileSystem::WriteFaultInjected(WriteFault::Sync, flush.targetPath)) {
    error = EIO;
  } else if (!recorded && ::fsync(flush.fd) != 0) {
    error = errno;
  }
  // A write-back failure shows at close.
  if (::close(flush.fd) != 0 && error == 0) error = errno;
  if (error == 0 && FileSystem::WriteFaultInjected(WriteFault::Rename, flush.targetPath)) error = EIO;
  if (error == 0 && ::rename(flush.tempPath.c_str(), flush.targetPath.c_str()) != 0) error = errno;
  if (error == 0) {
    DownloadLedger::Record(flush.recordPath, flush.bytes, flush.crc, flush.targetPath);
    flush.request->_expectedBytes = flush.request->_receivedBytes.load();
  } else {
    ::unlink(flush.tempPath.c_str());
    flush.response.errorKind = WebError::FileSystem;
    flush.response.error = fmt::format("cannot write {}: {}", flush.targetPath, std::strerror(error));
  }
  Report(flush.request, std::move(flush.response));
  DownloadLedger::Commit(false);
}

std::string NoProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value && *value) {
      list += ',';
      list += value;
      break;
    }
  }
  return list;
}

}  // namespace engine
