// The WebSocket client and server of WebSocketLibrary.h on Boost.Beast. Everything runs on one
// io_context thread; the public objects only post to it. A `Link` is one open WebSocket stream
// (either end): its read loop, its queue of frames written in order, and its closing.
#include "devtools/rpc/WebSocketLibrary.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "devtools/rpc/RpcWorkers.h"
#include "framework/core/log/Log.h"

namespace devtools::websocket {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace ws = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

constexpr const char* kTag = "WebSocket";

void LogFailure(const char* what, const std::exception& e) {
  mavo::sdk::framework::Log::E(std::string(what) + ": " + e.what(), kTag);
}

class Outstanding;
Outstanding& Pending();
class Link;

// The library's thread. It lives for the process. At the end it stops first, then waits for the
// workers it handed jobs to (made before it, they outlive it); only then do its queued handlers
// and their sockets go.
class IoThread {
 public:
  IoThread() : _guard(net::make_work_guard(_io)) {
    // Function statics are destroyed in reverse order of finished construction, so touching
    // Pending() inside this constructor keeps the frame counter alive until after this thread has
    // been joined.
    RpcWorkers::Start();
    (void)Pending();
    _thread = std::thread([this] { Run(); });
  }
  ~IoThread() {
    // stop() ends the loop even with handlers still queued, so nothing is drained here.
    // ReleaseLinks must follow the join: the io thread could otherwise be inside a callback while
    // it is being cleared.
    _guard.reset();
    _io.stop();
    if (_thread.joinable()) _thread.join();
    RpcWorkers::WaitIdle();
    ReleaseLinks();
  }
  net::io_context& Context() { return _io; }
  // A running stream, let go of at the end (its callbacks may hold what holds it).
  void Track(const std::shared_ptr<Link>& link) {
    std::lock_guard lock(_linksMutex);
    // Pruning on each new stream keeps the list from growing with every connection the process has
    // ever had.
    std::erase_if(_links, [](const std::weak_ptr<Link>& l) { return l.expired(); });
    _links.push_back(link);
  }
  bool OnThisThread() const { return std::this_thread::get_id() == _thread.get_id(); }

 private:
  void Run() {
    // run() lets a handler's exception out to its caller, so the loop logs it and goes back in.
    // The guard stops run() from returning for lack of work, so a normal return means the thread
    // is being shut down.
    for (;;) {
      try {
        _io.run();
        return;
      } catch (const std::exception& e) {
        LogFailure("WebSocket handler failed", e);
      }
    }
  }
  void ReleaseLinks();

  // Declared first and so destroyed last: the guard refers to it, and handlers that never ran are
  // destroyed with it.
  net::io_context _io;
  net::executor_work_guard<net::io_context::executor_type> _guard;
  std::thread _thread;
  std::mutex _linksMutex;
  std::vector<std::weak_ptr<Link>> _links;
};

IoThread& Io() {
  static IoThread io;
  return io;
}

// Frames handed to a socket and not yet written, for FlushWrites.
class Outstanding {
 public:
  void Add() {
    std::lock_guard lock(_mutex);
    ++_count;
  }
  void Done() {
    std::lock_guard lock(_mutex);
    if (--_count == 0) _idle.notify_all();
  }
  // Returns at once when the count is zero. The caller is not told whether the count reached zero
  // or the limit ran out.
  void WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(_mutex);
    _idle.wait_for(lock, limit, [this] { return _count == 0; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _idle;
  int64_t _count = 0;
};

Outstanding& Pending() {
  static Outstanding outstanding;
  return outstanding;
}

std::string AddressText(const net::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
  return address.to_string();
}

ws::stream_base::timeout Timeouts() {
  ws::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = std::chrono::seconds(30);  // the opening and the closing handshakes
  timeouts.idle_timeout = ws::stream_base::none();        // a tool may stay quiet for hours
  timeouts.keep_alive_pings = false;
  return timeouts;
}

// Keeps a failing callback from cutting short the code after it: an exception leaving the message
// callback in OnRead, for instance, would skip the next Read() and the stream would go deaf.
template <class Call>
void Guarded(const char* what, Call call) {
  try {
    call();
  } catch (const std::exception& e) {
    LogFailure(what, e);
  } catch (...) {
    mavo::sdk::framework::Log::E(std::string(what) + ": unknown failure", kTag);
  }
}

class Link : public std::enable_shared_from_this<Link> {
 public:
  using Message = std::function<void(bool text, std::string data)>;
  // The end: the close code and reason, and the failure text ("" for an orderly close).
  using Finish = std::function<void(uint16_t code, std::string reason, std::string failure)>;

  explicit Link(tcp::socket socket) : stream(std::move(socket)) {}
  explicit Link(net::io_context& io) : stream(io) {}

  // Io thread, once the handshake is done.
  void Run(Message onMessage, Finish onFinish) {
    // Callbacks and the open flag are in place before the first read starts, because the read's
    // completion relies on both.
    _onMessage = std::move(onMessage);
    _onFinish = std::move(onFinish);
    _open = true;
    Io().Track(shared_from_this());
    Read();
  }

  // The io thread has stopped for good: the callbacks go, and with them what they hold.
  void Release() {
    // Cleared directly rather than through a post, as the thread that would run the post has
    // already been joined.
    _onMessage = nullptr;
    _onFinish = nullptr;
  }

  // RequestClose sets its flag on the io thread, so this can still be true for a moment after
  // another thread has asked for the close.
  bool IsOpen() const { return _open.load() && !_closeRequested.load(); }

  void Enqueue(bool text, std::string data) {
    // Counted before the post, so a FlushWrites right after a send already sees the frame. The
    // count is given back in one of three places: below when the frame is refused, in the write
    // handler, or in DropQueue.
    Pending().Add();
    net::post(stream.get_executor(), [self = shared_from_this(), text, data = std::move(data)]() mutable {
      if (!self->_open || self->_closeRequested) {
        Pending().Done();
        return;
      }
      self->_queue.push_back({text, std::move(data)});
      // Beast allows one write at a time on a stream. With a write in flight the frame just waits,
      // and that write's handler picks it up.
      if (!self->_writing) self->WriteNext();
    });
  }

  // The closing handshake after what is queued; before the opening, the socket is shut.
  void RequestClose(uint16_t code, std::string reason) {
    net::post(stream.get_executor(), [self = shared_from_this(), code, reason = std::move(reason)]() mutable {
      if (!self->_open) {
        self->Abort();
        return;
      }
      // The first request wins; the code and reason of later ones are ignored.
      if (self->_closeRequested.exchange(true)) return;
      self->_closeCode = code;
      self->_closeReason = std::move(reason);
      // With a write in flight, WriteNext starts the close once the queue is empty, so frames
      // queued earlier still go out ahead of the close frame.
      if (!self->_writing) self->StartClose();
    });
  }

  // Io thread: the socket shut at once; pending operations end with an error.
  void Abort() {
    // Errors are ignored because the socket may be unconnected or already closed, which also makes
    // a second call harmless.
    error_code ignored;
    beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream).socket().close(ignored);
  }

  // Silences the callbacks (an abandoned client attempt).
  void Mute() {
    // Posted even from the io thread: a client may call Close from inside its own message
    // callback, and clearing that function while it runs would destroy it under itself.
    net::post(stream.get_executor(), [self = shared_from_this()] {
      self->_onMessage = nullptr;
      self->_onFinish = nullptr;
    });
  }

  ws::stream<beast::tcp_stream> stream;

 private:
  struct Frame {
    bool text;
    std::string data;
  };

  void Read() {
    // The handler's reference keeps the Link alive while a read is pending, so an open stream
    // needs no other owner. The read completes with a whole message, not a single fragment.
    stream.async_read(_buffer, [self = shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(error_code ec) {
    // The peer's orderly close arrives here too, as ws::error::closed, so this is the one place
    // from which the end of an open stream is reported.
    if (ec) {
      End(ec);
      return;
    }
    // The text flag belongs to the message just read, so it is taken before the next read. The
    // buffer is emptied after the copy, since the next message would otherwise be appended to this
    // one.
    const bool text = stream.got_text();
    std::string data = beast::buffers_to_string(_buffer.data());
    _buffer.consume(_buffer.size());
    if (_onMessage) Guarded("WebSocket message handler failed", [&] { _onMessage(text, std::move(data)); });
    Read();
  }

  void WriteNext() {
    // Called to begin a run of writes and again from each write's handler. An empty queue ends the
    // run and lets a waiting close begin.
    if (_queue.empty()) {
      _writing = false;
      if (_closeRequested) StartClose();
      return;
    }
    _writing = true;
    stream.text(_queue.front().text);
    // The buffer only points at the frame's bytes, so the frame stays at the front of the queue
    // until the handler pops it. Adding to the back of a deque does not move the elements already
    // there.
    stream.async_write(net::buffer(_queue.front().data), [self = shared_from_this()](error_code ec, std::size_t) {
      self->_queue.pop_front();
      Pending().Done();
      if (ec) {
        // The failed frame was already counted off above; this counts off those behind it. The
        // callbacks hear nothing from here, as the read loop reports the end.
        self->DropQueue();
        self->_writing = false;
        return;
      }
      self->WriteNext();
    });
  }

  void StartClose() {
    // Both RequestClose and WriteNext can lead here, and the closing handshake may be started only
    // once.
    if (_closing) return;
    _closing = true;
    // On success nothing more is done here: the pending read then finishes with an error and End
    // runs from there.
    stream.async_close(ws::close_reason(static_cast<ws::close_code>(_closeCode), _closeReason), [self = shared_from_this()](error_code ec) {
      if (ec) self->Abort();
    });
  }

  void DropQueue() {
    for (std::size_t i = 0; i < _queue.size(); ++i) Pending().Done();
    _queue.clear();
  }

  void End(error_code ec) {
    if (_ended) return;
    _ended = true;
    _open = false;
    // A write in flight still uses the bytes of the front frame, so the queue is left alone. The
    // Abort below makes that write, or the next one, fail, and its handler drops the rest.
    if (!_writing) DropQueue();
    // Stays at 1006 when the connection breaks without a close frame; the reason is then empty and
    // the failure text says what happened. After an orderly close the peer's code and reason
    // replace it and the failure text stays empty.
    uint16_t code = static_cast<uint16_t>(ws::close_code::abnormal);
    std::string reason, failure;
    if (ec == ws::error::closed) {
      code = stream.reason().code;
      reason = stream.reason().reason.c_str();
    } else {
      failure = ec.message();
    }
    Abort();
    // Moved to a local so the callback lives until its call returns and is then destroyed.
    // Together with clearing _onMessage this frees whatever the callbacks held, which for a server
    // session is the session itself.
    if (auto finish = std::move(_onFinish)) {
      _onMessage = nullptr;
      Guarded("WebSocket close handler failed", [&] { finish(code, reason, failure); });
    }
  }

  beast::flat_buffer _buffer;
  std::deque<Frame> _queue;
  bool _writing = false;
  bool _closing = false;
  bool _ended = false;
  std::atomic<bool> _open{false};
  std::atomic<bool> _closeRequested{false};
  uint16_t _closeCode = static_cast<uint16_t>(ws::close_code::normal);
  std::string _closeReason;
  Message _onMessage;
  Finish _onFinish;
};

void IoThread::ReleaseLinks() {
  std::vector<std::weak_ptr<Link>> links;
  {
    // Only the swap is done under the lock: releasing callbacks can run destructors of objects
    // they held, and those should not run with the mutex taken.
    std::lock_guard lock(_linksMutex);
    links.swap(_links);
  }
  for (const auto& weak : links)
    if (auto link = weak.lock()) link->Release();
}

// --- the client ---

struct Url {
  std::string host, port, target;
};

Url ParseUrl(const std::string& url) {
  const std::string scheme = "ws://";
  if (url.rfind(scheme, 0) != 0) throw std::invalid_argument("Invalid URI: not a ws:// address: " + url);
  std::string rest = url.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  Url parsed;
  parsed.target = slash == std::string::npos ? "/" : rest.substr(slash);
  const std::string authority = rest.substr(0, slash);
  const std::size_t colon = authority.rfind(':');
  parsed.host = authority.substr(0, colon);
  parsed.port = colon == std::string::npos ? "80" : authority.substr(colon + 1);
  // The length check comes before std::stoi so the number always fits an int: "70000" is converted
  // and then refused as above 65535, "123456" is refused unconverted, and "host:" fails on its
  // empty port.
  const bool digits = !parsed.port.empty() && parsed.port.size() <= 5 &&
                      parsed.port.find_first_not_of("0123456789") == std::string::npos && std::stoi(parsed.port) <= 65535;
  if (parsed.host.empty() || parsed.host.find_first_of("@[] ") != std::string::npos || !digits)
    throw std::invalid_argument("Invalid URI: the address could not be parsed: " + url);
  return parsed;
}

class Client : public ClientSocket, public std::enable_shared_from_this<Client> {
 public:
  Client(Url url, Headers headers, ClientSocketEvents events)
      : _url(std::move(url)),
        _headers(std::move(headers)),
        _events(std::move(events)),
        _resolver(Io().Context()),
        _link(std::make_shared<Link>(Io().Context())) {}

  void Start() {
    // The resolver is used only on the io thread, here and in Close. The captured reference keeps
    // the client alive from step to step while it connects.
    net::post(Io().Context(), [self = shared_from_this()] {
      self->_resolver.async_resolve(self->_url.host, self->_url.port,
                                    [self](error_code ec, tcp::resolver::results_type results) {
                                      if (ec) return self->Fail(ec);
                                      self->ConnectTo(results);
                                    });
    });
  }

  void SendText(std::string text) override {
    // Text sent before the opening or after Close is dropped without an error.
    if (IsAlive()) _link->Enqueue(true, std::move(text));
  }
  bool IsAlive() const override { return _opened.load() && !_abandoned.load() && _link->IsOpen(); }
  void Close() override {
    // The flag takes effect at once on any thread, so IsAlive turns false and later steps stop;
    // the socket work follows on the io thread. A second call does nothing.
    if (_abandoned.exchange(true)) return;
    _link->Mute();
    net::post(Io().Context(), [self = shared_from_this()] {
      self->_resolver.cancel();
      // Read on the io thread, where Opened sets it, so the choice cannot fall in the middle of an
      // opening. Before the opening there is no WebSocket to close politely, and the socket is
      // just shut.
      if (self->_opened) {
        self->_link->RequestClose(static_cast<uint16_t>(ws::close_code::normal), "");
      } else {
        self->_link->Abort();
      }
    });
  }
  std::string LocalAddress() const override {
    std::lock_guard lock(_mutex);
    return _local;
  }
  std::string RemoteAddress() const override {
    std::lock_guard lock(_mutex);
    return _remote;
  }

 private:
  void ConnectTo(const tcp::resolver::results_type& results) {
    if (_abandoned) return;
    // One limit of 30 seconds for the whole connect, however many addresses the name resolved to.
    beast::get_lowest_layer(_link->stream).expires_after(std::chrono::seconds(30));
    beast::get_lowest_layer(_link->stream)
        .async_connect(results, [self = shared_from_this()](error_code ec, const tcp::endpoint&) {
          if (ec) return self->Fail(ec);
          self->Handshake();
        });
  }

  void Handshake() {
    if (_abandoned) return;
    // The WebSocket stream has its own timeouts, set next. Left in place, the TCP stream's earlier
    // deadline would still be running and could cut the open connection.
    beast::get_lowest_layer(_link->stream).expires_never();
    _link->stream.set_option(Timeouts());
    _link->stream.set_option(ws::stream_base::decorator([headers = _headers](ws::request_type& request) {
      // set() replaces a field of the same name, so a caller's header overrides one already in the
      // request.
      for (const auto& [name, value] : headers) request.set(name, value);
    }));
    // The first argument becomes the Host header and carries the port even when it is the default,
    // as in "localhost:80".
    _link->stream.async_handshake(_url.host + ":" + _url.port, _url.target, [self = shared_from_this()](error_code ec) {
      if (ec) return self->Fail(ec);
      self->Opened();
    });
  }

  void Opened() {
    if (_abandoned) return;
    {
      error_code ignored;
      const auto& socket = beast::get_lowest_layer(_link->stream).socket();
      // The address getters may be called from any thread, so the strings are written under the
      // lock they read with.
      std::lock_guard lock(_mutex);
      _local = AddressText(socket.local_endpoint(ignored).address());
      _remote = AddressText(socket.remote_endpoint(ignored).address());
    }
    // Set before onOpen runs, since SendText checks IsAlive and a client may well send its first
    // message from that callback.
    _opened = true;
    // The client owns the link and the link owns these callbacks, so a strong reference would be a
    // cycle. Once the client is gone, messages still arriving are dropped.
    std::weak_ptr<Client> weak = weak_from_this();
    _link->Run(
        [weak](bool text, std::string data) {
          auto self = weak.lock();
          if (!self || self->_abandoned) return;
          if (text) {
            if (self->_events.onText) self->_events.onText(data);
          } else if (self->_events.onBinary) {
            self->_events.onBinary(Bytes(data.begin(), data.end()));
          }
        },
        [weak](uint16_t code, std::string reason, std::string failure) {
          auto self = weak.lock();
          if (!self || self->_abandoned) return;
          // A broken connection gives onError first and then onClose; an orderly close gives
          // onClose alone.
          if (!failure.empty() && self->_events.onError) self->_events.onError(failure);
          if (self->_events.onClose) self->_events.onClose(code, reason);
        });
    // Run has only started the read, and its completion cannot run before this handler returns, so
    // onOpen comes before the first message.
    if (_events.onOpen) Guarded("WebSocket open handler failed", [&] { _events.onOpen(); });
  }

  void Fail(error_code ec) {
    // Cancelled steps are not reported. A failure before the opening gives onError only; onClose
    // is kept for connections that did open.
    if (_abandoned || ec == net::error::operation_aborted) return;
    if (_events.onError) Guarded("WebSocket error handler failed", [&] { _events.onError(ec.message()); });
  }

  Url _url;
  Headers _headers;
  ClientSocketEvents _events;
  tcp::resolver _resolver;
  std::shared_ptr<Link> _link;
  std::atomic<bool> _opened{false};
  std::atomic<bool> _abandoned{false};
  mutable std::mutex _mutex;
  std::string _local, _remote;
};

// --- the server ---

std::atomic<uint64_t> gNextConnection{0};

class Session : public ServerConnection, public std::enable_shared_from_this<Session> {
 public:
  // Ids count up over all listeners of the process: the first connection is "conn-1", the next
  // "conn-2".
  Session(tcp::socket socket, std::string path, std::shared_ptr<ServerConnectionHandler> handler)
      : _link(std::make_shared<Link>(std::move(socket))),
        _path(std::move(path)),
        _handler(std::move(handler)),
        _id("conn-" + std::to_string(++gNextConnection)) {
    // Read once, while the socket is fresh: the peer's address stays available after the socket
    // closes, and the getters need no lock because these fields never change again.
    error_code ec;
    const tcp::endpoint remote = beast::get_lowest_layer(_link->stream).socket().remote_endpoint(ec);
    if (!ec) {
      _remoteAddress = AddressText(remote.address());
      _remotePort = remote.port();
    }
  }

  void Start() {
    // A peer that connects but does not finish its HTTP request within 30 seconds is cut off.
    beast::get_lowest_layer(_link->stream).expires_after(std::chrono::seconds(30));
    // The request is read by hand, below the WebSocket layer, so that its path can be checked
    // before the upgrade is accepted.
    http::async_read(_link->stream.next_layer(), _buffer, _request,
                     [self = shared_from_this()](error_code ec, std::size_t) { self->OnRequest(ec); });
  }

  void SendText(std::string text) override { _link->Enqueue(true, std::move(text)); }
  void SendBytes(Bytes bytes) override { _link->Enqueue(false, std::string(bytes.begin(), bytes.end())); }
  void Close(uint16_t code, std::string reason) override { _link->RequestClose(code, std::move(reason)); }

  // Io thread, when the server stops: the closing handshake still runs, but the handler hears
  // nothing more of this connection. Its owner may be gone by the time the peer answers.
  void Detach() { _detached = true; }
  std::string RemoteAddress() const override { return _remoteAddress; }
  uint16_t RemotePort() const override { return _remotePort; }
  std::string Id() const override { return _id; }

 private:
  void OnRequest(error_code ec) {
    if (ec) {
      _link->Abort();
      return;
    }
    const std::string target(_request.target());
    // The query is cut off and the rest must match exactly: "/rpc?a=1" matches "/rpc", while
    // "/rpc/" does not.
    const std::string path = target.substr(0, target.find('?'));
    if (!ws::is_upgrade(_request) || path != _path) {
      // Shared with the completion handler because async_write uses the response until it is done.
      auto response = std::make_shared<http::response<http::string_body>>(http::status::not_found, _request.version());
      response->set(http::field::content_type, "text/plain");
      response->body() = "Not found";
      response->prepare_payload();
      http::async_write(_link->stream.next_layer(), *response,
                        [self = shared_from_this(), response](error_code, std::size_t) { self->_link->Abort(); });
      return;
    }
    beast::get_lowest_layer(_link->stream).expires_never();
    _link->stream.set_option(Timeouts());
    _link->stream.async_accept(_request, [self = shared_from_this()](error_code accepted) { self->OnAccept(accepted); });
  }

  void OnAccept(error_code ec) {
    // The server may have stopped while the handshake was running; the handler is then let go
    // without having heard OnOpen.
    if (ec || _detached) {
      _link->Abort();
      _handler.reset();
      return;
    }
    // Strong here, unlike in the client: the listener keeps only weak references, so these
    // callbacks are what keeps an open session alive. The cycle through the link is broken when
    // End drops them, or Release at exit.
    auto self = shared_from_this();
    _link->Run(
        [self](bool text, std::string data) {
          if (self->_detached) return;
          if (text) {
            self->_handler->OnText(data);
          } else {
            self->_handler->OnBinary(Bytes(data.begin(), data.end()));
          }
        },
        [self](uint16_t code, std::string reason, std::string failure) {
          if (!self->_detached) {
            if (!failure.empty()) self->_handler->OnError(failure);
            self->_handler->OnClose(code, reason);
          }
          self->_handler.reset();  // the handler may hold this connection: the cycle ends here
        });
    Guarded("WebSocket open handler failed", [&] { _handler->OnOpen(self); });
  }

  std::shared_ptr<Link> _link;
  std::string _path;
  std::shared_ptr<ServerConnectionHandler> _handler;
  std::string _id;
  std::string _remoteAddress;
  uint16_t _remotePort = 0;
  bool _detached = false;  // io thread only
  beast::flat_buffer _buffer;
  http::request<http::string_body> _request;
};

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(const std::string& address, int port, std::string path,
           std::function<std::shared_ptr<ServerConnectionHandler>()> makeHandler)
      : _acceptor(Io().Context()), _path(std::move(path)), _makeHandler(std::move(makeHandler)) {
    try {
      // Binding happens on the caller's thread, so a bad address or a taken port is thrown
      // straight out of Listen.
      const tcp::endpoint endpoint(net::ip::make_address(address), static_cast<unsigned short>(port));
      _acceptor.open(endpoint.protocol());
      _acceptor.set_option(net::socket_base::reuse_address(true));
      _acceptor.bind(endpoint);
      _acceptor.listen();
      // Read back from the socket: for port 0 the system picks a free one, and this is where it
      // becomes known.
      _port = _acceptor.local_endpoint().port();
    } catch (const boost::system::system_error& e) {
      error_code ignored;
      _acceptor.close(ignored);
      throw std::system_error(std::error_code(e.code().value(), std::generic_category()),
                              "cannot listen on " + address + ":" + std::to_string(port));
    }
  }

  void Start() {
    _listening = true;
    net::post(Io().Context(), [self = shared_from_this()] { self->Accept(); });
  }

  void Stop() {
    _listening = false;
    // Runs on the io thread because _sessions is touched only there. Detach comes before Close, so
    // the handlers do not hear of the close that the server itself begins.
    auto stop = [self = shared_from_this()] {
      error_code ignored;
      self->_acceptor.close(ignored);
      for (const auto& weak : self->_sessions)
        if (auto session = weak.lock()) {
          session->Detach();
          session->Close(static_cast<uint16_t>(ws::close_code::going_away), "server stopped");
        }
      self->_sessions.clear();
    };
    // Waiting here for a posted job would block the very thread that has to run it.
    if (Io().OnThisThread()) {
      stop();
      return;
    }
    // The wait is what lets the lambda refer to this local. When Stop returns, the sessions are
    // already detached.
    std::promise<void> done;
    net::post(Io().Context(), [&done, stop] {
      stop();
      done.set_value();
    });
    done.get_future().wait();
  }

  int Port() const { return _port; }
  bool IsListening() const { return _listening.load(); }

 private:
  void Accept() {
    _acceptor.async_accept([self = shared_from_this()](error_code ec, tcp::socket socket) {
      // The second test catches a connection accepted just before Stop closed the acceptor; its
      // socket closes as it goes out of scope. Other errors lose one connection and accepting goes
      // on.
      if (ec == net::error::operation_aborted || !self->_acceptor.is_open()) return;
      if (!ec) {
        std::shared_ptr<ServerConnectionHandler> handler;
        Guarded("WebSocket connection handler could not be made", [&] { handler = self->_makeHandler(); });
        // If the factory threw or returned null, the new socket is simply closed and the next
        // connection is awaited.
        if (handler) {
          auto session = std::make_shared<Session>(std::move(socket), self->_path, std::move(handler));
          std::erase_if(self->_sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
          self->_sessions.push_back(session);
          session->Start();
        }
      }
      self->Accept();
    });
  }

  tcp::acceptor _acceptor;
  std::string _path;
  std::function<std::shared_ptr<ServerConnectionHandler>()> _makeHandler;
  std::vector<std::weak_ptr<Session>> _sessions;
  int _port = 0;
  std::atomic<bool> _listening{false};
};

class ServerImpl : public Server {
 public:
  explicit ServerImpl(std::shared_ptr<Listener> listener) : _listener(std::move(listener)) {}
  ~ServerImpl() override {
    // Dropping the server stops it. The listener is shared because a pending accept also holds it
    // and may outlast this object.
    if (_listener->IsListening()) _listener->Stop();
  }
  int Port() const override { return _listener->Port(); }
  bool IsListening() const override { return _listener->IsListening(); }
  void Stop() override { _listener->Stop(); }

 private:
  std::shared_ptr<Listener> _listener;
};

}  // namespace

std::shared_ptr<ClientSocket> Connect(const std::string& url, const Headers& headers, ClientSocketEvents events) {
  // An invalid address throws here, before any network work; later failures arrive through
  // onError. Start is a separate call because shared_from_this does not work inside a constructor.
  auto client = std::make_shared<Client>(ParseUrl(url), headers, std::move(events));
  client->Start();
  return client;
}

std::unique_ptr<Server> Listen(const std::string& address, int port, const std::string& path,
                               std::function<std::shared_ptr<ServerConnectionHandler>()> makeHandler) {
  auto listener = std::make_shared<Listener>(address, port, path, std::move(makeHandler));
  listener->Start();
  return std::make_unique<ServerImpl>(std::move(listener));
}

// Not for the io thread: blocking it would hold up the very writes being waited for, until the
// limit ran out.
void FlushWrites(std::chrono::milliseconds limit) { Pending().WaitIdle(limit); }

// Creates the thread ahead of the first connection; later calls find it already running.
void Start() { (void)Io(); }

}  // namespace devtools::websocket
