#pragma once
// Service header.
// The header bidder an ad engine asks for a price before a mediated load, by role: started with
// the app's id, then its test mode and logging; one bid request per load (a banner or a video of
// a size, an interstitial without one) for a slot, naming the mediation network that will carry
// the bid; the answer, a response or an error, on the bidder's own thread. An engine's adapter is
// handed the bidder by whoever builds the engine; on the desktop it is TestHeaderBidder.
//
// Also here: the two partner SDKs whose set-up is one static call each way, by role: the OpenWrap
// bidder's application information (the store address) and a configuration class's static calls
// (by class and method name), both recorded on the desktop.
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::adnetwork {

enum class BidFormat { Banner, Interstitial, Video };
const char* BidFormatName(BidFormat format);  // "banner", "interstitial", "video"

struct BidRequest {
  BidFormat format = BidFormat::Interstitial;
  std::string slotId;
  int width = 0, height = 0;  // 0 × 0: the format's own size
  std::string mediationNetwork;
  bool operator==(const BidRequest&) const = default;
};

// What a mediated load hands on to the bidder's adapter in the mediation SDK.
struct BidResponse {
  std::string slotId;
  std::string bidId;
  double price = 0;
};

struct BidError {
  int code = 0;
  std::string message;
};

class HeaderBidder {
 public:
  virtual ~HeaderBidder() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual void SetTestMode(bool on) = 0;
  virtual void SetLogging(bool on) = 0;
  // Exactly one of the two answers follows, never inside this call; or none, when the bidder
  // never answers (the caller bounds its wait).
  virtual void RequestBid(BidRequest request, std::function<void(const BidResponse&)> onSuccess,
                          std::function<void(const BidError&)> onFailure) = 0;
};

class TestHeaderBidder final : public HeaderBidder {
 public:
  enum class Answer { Bid, Error, Never };
  struct Settings {
    Answer answer = Answer::Bid;
    double latency = 0.3;  // seconds of unscaled time to the answer
    double price = 0.8;
  };
  static constexpr int kNoBidCode = 204;

  static TestHeaderBidder& Instance();
  // Back to the state at process start; requests still waiting are dropped (tests).
  static void Reset();
  // bidder-answer (bid|error|never), bidder-latency (seconds); false with a message otherwise.
  bool ApplySetting(std::string_view key, std::string_view value, std::string* error = nullptr);
  // Main thread.
  Settings& GetSettings() { return _settings; }

  void Initialize(const std::string& appId) override;
  void SetTestMode(bool on) override;
  void SetLogging(bool on) override;
  void RequestBid(BidRequest request, std::function<void(const BidResponse&)> onSuccess,
                  std::function<void(const BidError&)> onFailure) override;

  // --- what a tester sees ---
  bool Initialized() const;
  std::string AppId() const;
  std::optional<bool> TestMode() const;
  std::optional<bool> Logging() const;
  std::vector<BidRequest> Requests() const;
  // Requests that will never be answered, still held.
  std::size_t Unanswered() const;
  // Returns once the bidder's thread delivered every answer due so far.
  void FlushAnswers();

  ~TestHeaderBidder() override;

 private:
  TestHeaderBidder();
  struct Impl;
  std::unique_ptr<Impl> _impl;
  Settings _settings;
};

// The OpenWrap bidder's application information; on the desktop the addresses it was given.
class OpenWrapSdk {
 public:
  static void SetApplicationInfo(const std::string& storeUrl);
  static std::vector<std::string> ApplicationInfos();
  static void Reset();
};

// Static calls on a named configuration class; on the desktop they are recorded, and a class
// the test names fails every call.
class StaticConfigClass {
 public:
  struct Call {
    std::string className;
    std::string method;
    std::any argument;
  };
  // Raises std::runtime_error for the failing class (the class "is not found").
  static void CallStatic(const std::string& className, const std::string& method, std::any argument);
  static std::vector<Call> Calls();
  static void FailClass(std::string className);
  static void Reset();
};

}  // namespace platform::adnetwork
