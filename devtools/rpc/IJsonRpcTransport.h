#pragma once
// The text transport under a JSON-RPC peer: every received text frame as one string, one
// closure event, and sending one text frame. `JsonRpcTransportEvents` keeps the handler lists
// for transports; handlers run on the thread that raises, outside its lock, so a handler may
// remove itself or others.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace devtools {

class IJsonRpcTransport {
 public:
  using TextHandler = std::function<void(const std::string& message)>;
  using ClosedHandler = std::function<void()>;

  virtual ~IJsonRpcTransport() = default;
  // Each returns an id for the matching remove.
  virtual int AddOnTextMessage(TextHandler handler) = 0;
  virtual void RemoveOnTextMessage(int id) = 0;
  virtual int AddOnClosed(ClosedHandler handler) = 0;
  virtual void RemoveOnClosed(int id) = 0;
  // May throw; the peer reports it to the request that sent.
  virtual void SendText(const std::string& message) = 0;
};

// A list of handlers of one event, for any thread.
template <class... Args>
class EventHandlers {
 public:
  using Handler = std::function<void(Args...)>;
  int Add(Handler handler) {
    if (!handler) return 0;
    std::lock_guard lock(_mutex);
    _handlers.emplace_back(++_nextId, std::move(handler));
    return _nextId;
  }
  void Remove(int id) {
    std::lock_guard lock(_mutex);
    std::erase_if(_handlers, [id](const auto& entry) { return entry.first == id; });
  }
  void Raise(Args... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(_mutex);
      copy = _handlers;
    }
    for (const auto& entry : copy) entry.second(args...);
  }
  bool Empty() const {
    std::lock_guard lock(_mutex);
    return _handlers.empty();
  }
  void Clear() {
    std::lock_guard lock(_mutex);
    _handlers.clear();
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::pair<int, Handler>> _handlers;
  int _nextId = 0;
};

class JsonRpcTransportEvents : public IJsonRpcTransport {
 public:
  int AddOnTextMessage(TextHandler handler) override { return OnTextMessage.Add(std::move(handler)); }
  void RemoveOnTextMessage(int id) override { OnTextMessage.Remove(id); }
  int AddOnClosed(ClosedHandler handler) override { return OnClosed.Add(std::move(handler)); }
  void RemoveOnClosed(int id) override { OnClosed.Remove(id); }

  EventHandlers<const std::string&> OnTextMessage;
  EventHandlers<> OnClosed;
};

}  // namespace devtools
