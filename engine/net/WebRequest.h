#pragma once
// One HTTP(S) or file:// transfer. The bytes move on the engine's transfer thread;
// the completion callback runs on the main thread, in the main-thread-queue phase
// of a later frame. Server certificates are always verified.
//
//   auto req = engine::WebRequest::Get(url);
//   req->SetTimeout(30);
//   req->SetDownloadFile(path);   // optional: stream the body to a file
//   req->Send([](const engine::WebResponse& r) { if (r.Succeeded()) ...; });
//
// The transfer keeps the request alive until its callback has run, so dropping
// the handle does not cancel it; Abort does.
//
// A transfer of local content (file://, or a loopback host) is awaited work: a lockstep frame
// loop waits for its result (AwaitedWork). A prefetch that nothing waits for yet says so with
// SetAwaited(false) and holds no frame; SetAwaited(true) once something waits for it.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/AwaitedWork.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"

namespace engine {

class Engine;
class WebTransport;

// Header names compare without case, as HTTP defines them.
struct HeaderNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
      return std::tolower(x) < std::tolower(y);
    });
  }
};
using WebHeaders = std::map<std::string, std::string, HeaderNameLess>;

enum class WebError {
  None,
  Cancelled,    // Abort was called
  Timeout,      // the time-out elapsed before the transfer ended
  Connection,   // no connection, or it broke off (includes a failed TLS handshake)
  Certificate,  // the server's certificate is not trusted or does not match the host
  HttpStatus,   // the server answered with a status outside 2xx (a missing local file counts as 404)
  FileSystem,   // the download file could not be written, or a local file could not be read
  Unsupported,  // malformed address, or a scheme or redirect target that is not allowed
  Other,
};

const char* WebErrorName(WebError error);

struct WebResponse {
  int status = 0;           // HTTP status; 200 for a local file that was read; 0 when nothing was answered
  WebHeaders headers;       // of the last response (after redirects); repeated names are joined with ", "
  std::string body;         // the body, unless it went to the download file (an error body is kept, up to 64 KiB)
  WebError errorKind = WebError::None;
  std::string error;        // empty on success
  std::string url;          // the address the request was made for

  bool Succeeded() const { return errorKind == WebError::None; }
};

// The web layer's part of a run's settings (filled by the composition root).
struct WebSettings {
  std::string extraCaFile;  // an extra CA (PEM) trusted by every request; empty: the system store only
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using Callback = std::function<void(const WebResponse&)>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  // Settings take effect only before Send. A header value with a line break is refused.
  void SetHeader(std::string name, std::string value);
  // Whole transfer, 0 = none. Connecting alone gives up after 30 s either way.
  void SetTimeout(int seconds);
  void SetRedirectLimit(int limit);  // default 32; 0 answers the redirect itself
  // Streams the body to `path`: it is written beside the target and moved over it only
  // after a complete 2xx transfer, so a failed or cancelled download leaves the old file.
  // Its size and CRC-32 go to the DownloadLedger under `recordAs` (default: `path`), the name
  // a caller that moves the file on gives it; readers check the file against that record.
  void SetDownloadFile(std::string path, std::string recordAs = {});
  void SetMaxBodyBytes(std::int64_t bytes);  // larger bodies fail the transfer; default 256 MiB
  // Whether the game waits for this transfer (the default). Main thread; also while it runs.
  void SetAwaited(bool awaited);
  bool IsAwaited() const { return _awaited; }
  // file://, or http(s) to localhost, 127.0.0.0/8 or [::1]: transfers whose time only this machine decides.
  static bool IsLocalAddress(std::string_view url);

  // Main thread, once per request. The callback runs exactly once, unless the engine is destroyed first.
  void Send(Callback callback);
  // Runs once on the transfer thread when this body has arrived whole with a 2xx answer, before
  // its file is flushed and its result posted. A request it returns (set up, never sent) is sent
  // at once with a callback that does nothing, so a queue of transfers runs back to back instead
  // of one a frame; the caller picks it up on the main thread and reads IsDone and Response. It
  // must touch nothing of the main thread's. Set before Send.
  void SetFollowUp(std::function<std::shared_ptr<WebRequest>()> next);
  // Send as a task: it completes with the response, failures included, except that a cancelled
  // transfer (Abort, or `cancel` firing) cancels the task.
  Task<WebResponse> SendAsync(CancellationToken cancel = {});
  // Ends the transfer; its callback then reports WebError::Cancelled, unless the result was
  // already on its way. Any thread.
  void Abort();

  bool IsSent() const { return _sent; }
  bool IsDone() const { return _done; }  // the callback has run
  const WebResponse& Response() const { return _response; }
  // 0..1 while receiving (0 while the length is unknown); 1 once done successfully.
  float DownloadProgress() const;
  std::int64_t DownloadedBytes() const { return _receivedBytes.load(); }

  const std::string& Url() const { return _url; }
  const std::string& Method() const { return _method; }

  // The CA (PEM) trusted besides the system store for this request, in place of the process-wide
  // extra CA (a development server of its own); "" keeps the process-wide one.
  void SetCaFile(std::string path);
  // An extra CA bundle (PEM) trusted besides the system store, for every later transfer; "" removes it.
  static void SetExtraCaFile(std::string path);
  static std::string ExtraCaFile();

 private:
  friend class WebTransport;
  WebRequest(std::string method, std::string url);
  bool CanConfigure(const char* what) const;
  // What Send does before it hands the request to the transport.
  void MarkSent(Engine& engine, Callback callback, std::weak_ptr<WebTransport> transport);
  void Deliver(WebResponse response);
  // The transport's side of the awaited ticket: taken when the result has been posted.
  void EndTicket();
  std::string TicketName() const;  // the address without its query, which may carry tokens

  std::string _method;
  std::string _url;
  std::string _body;
  WebHeaders _headers;
  int _timeoutSeconds = 0;
  int _redirectLimit = 32;
  std::string _downloadFile;
  std::string _downloadRecord;
  std::int64_t _maxBodyBytes = std::int64_t{256} << 20;
  std::string _extraCaFile;  // snapshot taken at Send
  std::string _ownCaFile;
  std::function<std::shared_ptr<WebRequest>()> _followUp;  // transfer thread once sent

  Callback _callback;
  WebResponse _response;
  bool _sent = false;
  bool _done = false;
  bool _awaited = true;
  std::weak_ptr<WebTransport> _transport;  // under _ticketMutex once sent
  CancellationRegistration _cancelRegistration;

  // Shared with the transfer thread.
  std::mutex _ticketMutex;
  AwaitedWork::Ticket _ticket;
  bool _reported = false;  // the result is on its way to the main thread
  std::atomic<bool> _abortRequested{false};
  std::atomic<std::int64_t> _receivedBytes{0};
  std::atomic<std::int64_t> _expectedBytes{0};
};

}  // namespace engine
