#pragma once
// A header bidder for the MAX engine's tests: it records the start and every bid request, and
// answers as the test sets: a bid or an error at once, or held until the test answers it (or
// never).
//
//   ScriptedHeaderBidder bidder;
//   bidder.mode = ScriptedHeaderBidder::Mode::Hold;
//   ... bidder.Answer(0, true);            // the first request gets its bid now
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/adnetwork/HeaderBidder.h"

namespace mavo::sdk::framework::testing {

class ScriptedHeaderBidder final : public platform::adnetwork::HeaderBidder {
 public:
  enum class Mode { Bid, Error, Hold };
  Mode mode = Mode::Error;
  bool initializeThrows = false;

  std::string appId;
  std::optional<bool> testMode, logging;

  void Initialize(const std::string& id) override {
    if (initializeThrows) throw std::runtime_error("the bidder would not start");
    appId = id;
  }
  void SetTestMode(bool on) override { testMode = on; }
  void SetLogging(bool on) override { logging = on; }
  void RequestBid(platform::adnetwork::BidRequest request, std::function<void(const platform::adnetwork::BidResponse&)> ok,
                  std::function<void(const platform::adnetwork::BidError&)> failed) override {
    {
      std::lock_guard lock(_mutex);
      _requests.push_back({std::move(request), ok, failed});
    }
    if (mode == Mode::Bid) Answer(Requests().size() - 1, true);
    if (mode == Mode::Error) Answer(Requests().size() - 1, false);
  }

  std::vector<platform::adnetwork::BidRequest> Requests() const {
    std::lock_guard lock(_mutex);
    std::vector<platform::adnetwork::BidRequest> out;
    for (const auto& held : _requests) out.push_back(held.request);
    return out;
  }
  // The i-th request's answer now, on the calling thread.
  void Answer(std::size_t i, bool bid) {
    Held held;
    {
      std::lock_guard lock(_mutex);
      held = _requests.at(i);
    }
    if (bid) held.ok({held.request.slotId, "bid-" + std::to_string(i), 0.8});
    else held.failed({204, "no bid"});
  }
  // Lets go of every held answer (a bidder that lost them).
  void Drop() {
    std::lock_guard lock(_mutex);
    _requests.clear();
  }

 private:
  struct Held {
    platform::adnetwork::BidRequest request;
    std::function<void(const platform::adnetwork::BidResponse&)> ok;
    std::function<void(const platform::adnetwork::BidError&)> failed;
  };
  mutable std::mutex _mutex;
  std::vector<Held> _requests;
};

}  // namespace mavo::sdk::framework::testing
