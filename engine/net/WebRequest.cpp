/*
 * Carries one web request from its setup to its delivered response. Setters work until MarkSent
 * flips _sent; from then on they log and change nothing, so the settings stay fixed while the
 * transport works. Deliver stores the response and runs the callback, which SendAsync uses to
 * complete its task. _ticketMutex guards the awaited ticket and the transport pointer, and
 * gCaMutex guards the process-wide CA path.
 */
#include "engine/net/WebRequest.h"

#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebTransport.h"
#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {

std::mutex gCaMutex;
std::string gExtraCaFile;

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

const char* WebErrorName(WebError error) {
  switch (error) {
    case WebError::None: return "None";
    case WebError::Cancelled: return "Cancelled";
    case WebError::Timeout: return "Timeout";
    case WebError::Connection: return "Connection";
    case WebError::Certificate: return "Certificate";
    case WebError::HttpStatus: return "HttpStatus";
    case WebError::FileSystem: return "FileSystem";
    case WebError::Unsupported: return "Unsupported";
    case WebError::Other: return "Other";
  }
  // Reached only by a value that no case names. Without a default label, compilers can warn about
  // an enumerator left out above.
  return "Other";
}

WebRequest::WebRequest(std::string method, std::string url) : _method(std::move(method)), _url(std::move(url)) {
  _response.url = _url;
}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto request = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
  request->_body = std::move(body);
  // Goes through the same checks as any header: a refused content type is logged and the request
  // is still returned without it.
  if (!contentType.empty()) request->SetHeader("Content-Type", std::move(contentType));
  return request;
}

bool WebRequest::CanConfigure(const char* what) const {
  if (!_sent) return true;
  Log::Error(fmt::format("WebRequest {}: {} ignored, the request was already sent", _url, what));
  return false;
}

void WebRequest::SetHeader(std::string name, std::string value) {
  if (!CanConfigure("SetHeader")) return;
  // A line break would end the header line early and let the rest pass as another header; a colon
  // would move the split between name and value.
  if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
    Log::Error(fmt::format("WebRequest {}: header '{}' refused (empty name, ':' or line break)", _url, name));
    return;
  }
  _headers[std::move(name)] = std::move(value);
}

void WebRequest::SetTimeout(int seconds) {
  if (CanConfigure("SetTimeout")) _timeoutSeconds = seconds < 0 ? 0 : seconds;
}

void WebRequest::SetRedirectLimit(int limit) {
  if (CanConfigure("SetRedirectLimit")) _redirectLimit = limit < 0 ? 0 : limit;
}

void WebRequest::SetDownloadFile(std::string path, std::string recordAs) {
  if (!CanConfigure("SetDownloadFile")) return;
  // Must come before the next line, which moves path away.
  _downloadRecord = recordAs.empty() ? path : std::move(recordAs);
  _downloadFile = std::move(path);
}

void WebRequest::SetMaxBodyBytes(std::int64_t bytes) {
  if (CanConfigure("SetMaxBodyBytes")) _maxBodyBytes = bytes < 0 ? 0 : bytes;
}

// Before sending this only records the flag, which MarkSent reads. After sending, a local
// request's ticket is ended or begun at once.
void WebRequest::SetAwaited(bool awaited) {
  if (_awaited == awaited) return;
  _awaited = awaited;
  if (!_sent || !IsLocalAddress(_url)) return;
  Engine* engine = Engine::TryCurrent();
  std::lock_guard lock(_ticketMutex);
  if (!awaited) {
    _ticket.End();
    _ticket = {};
  } else if (!_reported && engine) {
    _ticket = engine->Awaited().Begin(TicketName());
  }
}

std::string WebRequest::TicketName() const { return _method + " " + _url.substr(0, _url.find_first_of("?#")); }

void WebRequest::EndTicket() {
  std::lock_guard lock(_ticketMutex);
  _reported = true;
  _ticket.End();
  _ticket = {};
}

bool WebRequest::IsLocalAddress(std::string_view url) {
  auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, schemeEnd)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "file") return true;
  if (scheme != "http" && scheme != "https") return false;
  std::string_view authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // User info must go before the port is cut, or "localhost:80@other" would read as localhost.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (host.starts_with('[')) {
    // An IPv6 host has colons of its own, so it ends at the bracket. With no closing bracket, npos
    // + 1 wraps to 0 and the empty host is not local.
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  std::string lower;
  for (char c : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "localhost" || lower == "[::1]") return true;
  // 127.0.0.0/8 written as four decimal parts.
  if (!lower.starts_with("127.")) return false;
  int parts = 0;
  std::size_t digits = 0;
  for (char c : lower) {
    if (c == '.') {
      if (digits == 0 || digits > 3) return false;
      ++parts;
      digits = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0 && digits <= 3;
}

void WebRequest::Send(Callback callback) {
  if (_sent) {
    Log::Error(fmt::format("WebRequest {}: Send called twice; a request is sent once", _url));
    return;
  }
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Error(fmt::format("WebRequest {}: no engine to deliver the result to", _url));
    // _sent is still false here, which is how SendAsync learns that nothing was started.
    return;
  }
  auto transport = WebTransport::For(*engine);
  // The callback, CA file and ticket must be in place before the transport starts on the request.
  MarkSent(*engine, std::move(callback), transport);
  transport->Start(shared_from_this());
}

void WebRequest::MarkSent(Engine& engine, Callback callback, std::weak_ptr<WebTransport> transport) {
  _sent = true;
  _callback = std::move(callback);
  // Fixed at sending, so a later SetExtraCaFile does not affect this request. Its own file wins
  // over the shared one.
  _extraCaFile = _ownCaFile.empty() ? ExtraCaFile() : _ownCaFile;
  std::lock_guard lock(_ticketMutex);
  _transport = std::move(transport);
  if (_awaited && IsLocalAddress(_url)) _ticket = engine.Awaited().Begin(TicketName());
}

void WebRequest::SetFollowUp(std::function<std::shared_ptr<WebRequest>()> next) {
  if (CanConfigure("SetFollowUp")) _followUp = std::move(next);
}

Task<WebResponse> WebRequest::SendAsync(CancellationToken cancel) {
  TaskCompletionSource<WebResponse> source;
  auto task = source.GetTask();
  if (_sent) {
    Log::Error(fmt::format("WebRequest {}: SendAsync called on a request already sent", _url));
    source.TrySetException(std::make_exception_ptr(std::logic_error("WebRequest already sent")));
    return task;
  }
  Send([source](const WebResponse& response) mutable {
    // Only cancellation cancels the task. Other failures, such as an HTTP error status, complete
    // it normally, so the awaiting code must check the response.
    if (response.errorKind == WebError::Cancelled) {
      source.TrySetCanceled();
    } else {
      source.TrySetResult(response);
    }
  });
  if (!_sent) {
    source.TrySetException(std::make_exception_ptr(std::logic_error("WebRequest needs a running engine")));
    return task;
  }
  if (cancel.CanBeCanceled()) {
    // Held weakly so that a long-lived token does not keep the request alive.
    std::weak_ptr<WebRequest> weak = weak_from_this();
    _cancelRegistration = cancel.Register([weak] {
      if (auto request = weak.lock()) request->Abort();
    });
  }
  return task;
}

void WebRequest::Abort() {
  // Only the first call goes on to wake the transport. Before sending there is none, and just the
  // flag is left set.
  if (_abortRequested.exchange(true)) return;
  std::shared_ptr<WebTransport> transport;
  {
    // A follow-up request gets its transport on the transfer thread.
    std::lock_guard lock(_ticketMutex);
    transport = _transport.lock();
  }
  // Called after the lock is released, so Wake never runs under _ticketMutex.
  if (transport) transport->Wake();
}

// Gives 0 while the size is unknown, and 50 of 200 bytes gives 0.25. The cap covers a body longer
// than announced.
float WebRequest::DownloadProgress() const {
  if (_done) return _response.Succeeded() ? 1.0f : 0.0f;
  auto expected = _expectedBytes.load();
  if (expected <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(_receivedBytes.load()) / static_cast<double>(expected)));
}

void WebRequest::Deliver(WebResponse response) {
  // Disposed first, so the finished request no longer listens to the token.
  _cancelRegistration.Dispose();
  _done = true;
  _response = std::move(response);
  // Response and _done are set by now, so the callback sees a finished request. Moving it to a
  // local frees whatever it captured when Deliver returns.
  auto callback = std::move(_callback);
  _callback = nullptr;
  if (callback) callback(_response);
}

void WebRequest::SetCaFile(std::string path) {
  if (CanConfigure("the CA file")) _ownCaFile = std::move(path);
}

void WebRequest::SetExtraCaFile(std::string path) {
  std::lock_guard lock(gCaMutex);
  gExtraCaFile = std::move(path);
}

namespace {
// The constant exists so that Register runs during static initialisation; the registered reset
// clears the shared CA path.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { WebRequest::SetExtraCaFile({}); });
}  // namespace

// Returns a copy, which stays valid after the lock is released even if another thread changes the
// path.
std::string WebRequest::ExtraCaFile() {
  std::lock_guard lock(gCaMutex);
  return gExtraCaFile;
}

}  // namespace engine
