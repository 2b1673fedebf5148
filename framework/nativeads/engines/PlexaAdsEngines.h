/*
 * A class template holds the state and operations of an ad engine, and one small struct per format
 * supplies the types, constants and pass-through functions that are plugged in at compile time.
 * Create stores the config, awaits the plug-in's engine id and keeps it; the other operations read
 * that id when they are called and pass it on, so Create has to finish first. Results come back
 * through the returned tasks. Type and id are atomics and the config text sits under a mutex, so
 * they can be read from one thread while another sets them. The MRec engine keeps similar state
 * outside the template.
 */
#pragma once
// The five native ad engines. Each forwards its operations for its engine id through the static
// pass-through `PlexaAdsSdk`:
//
// | engine              | create / initialise / load / show (request) / status / destroy           | hide          |
// | banner              | CreateBannerAd … ShowBannerAd (BannerShowRequest) … DestroyBannerAd       | HideBannerAd  |
// | interstitial        | CreateInterstitialAd … (InterstitialShowRequest) …                        | not supported |
// | native interstitial | CreateNativeInterstitialAd … (NativeInterstitialShowRequest) …            | not supported |
// | rewarded            | CreateRewardedAd … (RewardedShowRequest) …                                | not supported |
// | MRec                | not supported                                                             | not supported |
//
// "Not supported" throws NotImplementedException from the call. Nothing makes an MRec engine but a
// request for one, which then fails to create.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "framework/nativeads/engines/IPlexaAdsEngine.h"
#include "framework/nativeads/engines/PlexaAdsCallbacks.h"
#include "framework/nativeads/engines/PlexaAdsEngineErrors.h"
#include "framework/nativeads/jni/PlexaAdsSdk.h"

namespace mavo::varozu::ads::plexaads {

// "Unable to cast object of type 'X' to type 'Y'." for a show request of another format.
[[noreturn]] void ThrowWrongShowRequest(const AdShowRequest& request, const char* expected);

// The engine state and operations the four working formats share; `Ops` names the format's type,
// callback, request class and pass-through functions.
template <class Ops>
class PlexaAdsFormatEngine : public IPlexaAdsEngine {
 public:
  using CallbackType = typename Ops::Callback;
  using RequestType = typename Ops::Request;

  // The callback object exists from construction and is not replaced later, so a subscription made
  // before Create stays valid afterwards.
  PlexaAdsFormatEngine() : _callback(std::make_shared<CallbackType>()) {
    // A rewarded engine answers "" from ConfigJson() before Create, while the other three formats
    // answer nullopt; code that tests has_value() sees the difference.
    if (Ops::kConfigStartsEmpty) _configJson = std::string();
  }

  plexaads::AdType AdType() const override { return _adType.load(); }
  // Changes only what AdType() reports. The operations stay those of Ops, and an engine already
  // registered with the service keeps its key.
  void SetAdType(plexaads::AdType value) { _adType.store(value); }
  // Returns a copy taken under the lock; a reference would let the caller read the string while
  // SetConfigJson replaces it.
  std::optional<std::string> ConfigJson() const override {
    std::lock_guard lock(_mutex);
    return _configJson;
  }
  void SetConfigJson(std::optional<std::string> value) {
    std::lock_guard lock(_mutex);
    _configJson = std::move(value);
  }
  int64_t EngineId() const override { return _engineId.load(); }
  void SetEngineId(int64_t value) { _engineId.store(value); }
  // Needs no lock because the pointer is set once in the constructor. The reference is good for as
  // long as the engine lives, so keep the engine alive while using it.
  CallbackType& Callback() const override { return *_callback; }

  // The config is stored before the plug-in is asked, so ConfigJson() shows the new text even if
  // creation then fails. The id keeps its former value, 0 on a new engine, until the plug-in
  // answers. The body resumes on this object to store the id, so the engine must outlive the task.
  engine::Task<void> Create(std::string configJson) override {
    SetConfigJson(configJson);
    SetEngineId(co_await Ops::Create(std::move(configJson)));
  }
  // The id is read at the moment of the call, not when the task is awaited: called before Create
  // has completed, this passes 0.
  engine::Task<void> Initialize() override { return Ops::Initialize(EngineId()); }
  engine::Task<bool> LoadAd() override { return Ops::Load(EngineId()); }
  engine::Task<bool> HideAd() override {
    // This has to be a compile-time choice. Formats with kHides false have no Ops::Hide, and a
    // plain if would still compile the call and fail for them.
    if constexpr (Ops::kHides) {
      return Ops::Hide(EngineId());
    } else {
      throw NotImplementedException();
    }
  }
  engine::Task<bool> DestroyAd() override { return Ops::Destroy(EngineId()); }
  engine::Task<bool> ShowAd(const AdShowRequest* showRequest) override {
    // A null request casts to null and goes on as "no request". A request of another class also
    // casts to null, so the next line tells the two apart by the original pointer: a
    // RewardedShowRequest given to a banner engine throws, naming "BannerShowRequest" as the
    // expected type.
    const auto* request = dynamic_cast<const RequestType*>(showRequest);
    if (showRequest && !request) ThrowWrongShowRequest(*showRequest, Ops::kRequestName);
    return Ops::Show(EngineId(), request);
  }
  engine::Task<std::string> GetStatus() override { return Ops::Status(EngineId()); }

 private:
  std::atomic<plexaads::AdType> _adType{Ops::kType};
  // Mutable because the const getter locks it. It guards the config alone; type and id are
  // separate atomics, so reading both is two steps and not one snapshot.
  mutable std::mutex _mutex;
  std::optional<std::string> _configJson;  // under _mutex
  std::atomic<int64_t> _engineId{0};
  std::shared_ptr<CallbackType> _callback;
};

namespace detail {

// What the template asks of a format: the two type names, the four constants and a function per
// operation. Leaving one out breaks the build rather than a call at run time; Hide is needed only
// where kHides is true.
struct BannerOps {
  using Callback = PlexaAdsBannerCallback;
  using Request = BannerShowRequest;
  static constexpr plexaads::AdType kType = plexaads::AdType::Banner;
  static constexpr const char* kRequestName = "BannerShowRequest";
  static constexpr bool kConfigStartsEmpty = false;
  static constexpr bool kHides = true;
  static engine::Task<int64_t> Create(std::string json) { return PlexaAdsSdk::CreateBannerAd(std::move(json)); }
  static engine::Task<void> Initialize(int64_t id) { return PlexaAdsSdk::InitializeBannerAd(id); }
  static engine::Task<bool> Load(int64_t id) { return PlexaAdsSdk::LoadBannerAd(id); }
  static engine::Task<bool> Show(int64_t id, const Request* r) { return PlexaAdsSdk::ShowBannerAd(id, r); }
  static engine::Task<bool> Hide(int64_t id) { return PlexaAdsSdk::HideBannerAd(id); }
  static engine::Task<std::string> Status(int64_t id) { return PlexaAdsSdk::GetBannerStatus(id); }
  static engine::Task<bool> Destroy(int64_t id) { return PlexaAdsSdk::DestroyBannerAd(id); }
};

struct InterstitialOps {
  using Callback = PlexaAdsInterstitialCallback;
  using Request = InterstitialShowRequest;
  static constexpr plexaads::AdType kType = plexaads::AdType::Interstitial;
  static constexpr const char* kRequestName = "InterstitialShowRequest";
  static constexpr bool kConfigStartsEmpty = false;
  static constexpr bool kHides = false;
  static engine::Task<int64_t> Create(std::string json) { return PlexaAdsSdk::CreateInterstitialAd(std::move(json)); }
  static engine::Task<void> Initialize(int64_t id) { return PlexaAdsSdk::InitializeInterstitialAd(id); }
  static engine::Task<bool> Load(int64_t id) { return PlexaAdsSdk::LoadInterstitialAd(id); }
  static engine::Task<bool> Show(int64_t id, const Request* r) { return PlexaAdsSdk::ShowInterstitialAd(id, r); }
  static engine::Task<std::string> Status(int64_t id) { return PlexaAdsSdk::GetInterstitialAdStatus(id); }
  static engine::Task<bool> Destroy(int64_t id) { return PlexaAdsSdk::DestroyInterstitialAd(id); }
};

// Has its own ad type and pass-through functions, so its engines are registered apart from plain
// interstitial ones even when the ids are equal.
struct NativeInterstitialOps {
  using Callback = PlexaAdsNativeInterstitialCallback;
  using Request = NativeInterstitialShowRequest;
  static constexpr plexaads::AdType kType = plexaads::AdType::NativeInterstitial;
  static constexpr const char* kRequestName = "NativeInterstitialShowRequest";
  static constexpr bool kConfigStartsEmpty = false;
  static constexpr bool kHides = false;
  static engine::Task<int64_t> Create(std::string json) {
    return PlexaAdsSdk::CreateNativeInterstitialAd(std::move(json));
  }
  static engine::Task<void> Initialize(int64_t id) { return PlexaAdsSdk::InitializeNativeInterstitialAd(id); }
  static engine::Task<bool> Load(int64_t id) { return PlexaAdsSdk::LoadNativeInterstitialAd(id); }
  static engine::Task<bool> Show(int64_t id, const Request* r) { return PlexaAdsSdk::ShowNativeInterstitialAd(id, r); }
  static engine::Task<std::string> Status(int64_t id) { return PlexaAdsSdk::GetNativeInterstitialAdStatus(id); }
  static engine::Task<bool> Destroy(int64_t id) { return PlexaAdsSdk::DestroyNativeInterstitialAd(id); }
};

struct RewardedOps {
  using Callback = PlexaAdsRewardedCallback;
  using Request = RewardedShowRequest;
  static constexpr plexaads::AdType kType = plexaads::AdType::Rewarded;
  static constexpr const char* kRequestName = "RewardedShowRequest";
  // The only format that sets this, which makes its config start as an empty string.
  static constexpr bool kConfigStartsEmpty = true;
  static constexpr bool kHides = false;
  static engine::Task<int64_t> Create(std::string json) { return PlexaAdsSdk::CreateRewardedAd(std::move(json)); }
  static engine::Task<void> Initialize(int64_t id) { return PlexaAdsSdk::InitializeRewardedAd(id); }
  static engine::Task<bool> Load(int64_t id) { return PlexaAdsSdk::LoadRewardedAd(id); }
  static engine::Task<bool> Show(int64_t id, const Request* r) { return PlexaAdsSdk::ShowRewardedAd(id, r); }
  static engine::Task<std::string> Status(int64_t id) { return PlexaAdsSdk::GetRewardedAdStatus(id); }
  static engine::Task<bool> Destroy(int64_t id) { return PlexaAdsSdk::DestroyRewardedAd(id); }
};

}  // namespace detail

// The four classes add no members; the format comes wholly from the Ops argument. Their names give
// the service concrete types to create and to cast back to.
class PlexaAdsBannerEngine final : public PlexaAdsFormatEngine<detail::BannerOps> {};
class PlexaAdsInterstitialEngine final : public PlexaAdsFormatEngine<detail::InterstitialOps> {};
class PlexaAdsNativeInterstitialEngine final : public PlexaAdsFormatEngine<detail::NativeInterstitialOps> {};
class PlexaAdsRewardedEngine final : public PlexaAdsFormatEngine<detail::RewardedOps> {};

// Has no operation; its id is 32 bits wide, widened through the interface.
class PlexaAdsMRecEngine final : public IPlexaAdsEngine {
 public:
  // Sets up only the callback; the type starts as MRec, the id as 0 and the config as nullopt.
  PlexaAdsMRecEngine() : _callback(std::make_shared<PlexaAdsMRecCallback>()) {}

  plexaads::AdType AdType() const override { return _adType.load(); }
  void SetAdType(plexaads::AdType value) { _adType.store(value); }
  std::optional<std::string> ConfigJson() const override {
    std::lock_guard lock(_mutex);
    return _configJson;
  }
  void SetConfigJson(std::optional<std::string> value) {
    std::lock_guard lock(_mutex);
    _configJson = std::move(value);
  }
  int64_t EngineId() const override { return _engineId.load(); }
  void SetEngineId(int32_t value) { _engineId.store(value); }
  PlexaAdsMRecCallback& Callback() const override { return *_callback; }

  engine::Task<void> Create(std::string configJson) override;
  engine::Task<void> Initialize() override;
  engine::Task<bool> LoadAd() override;
  engine::Task<bool> HideAd() override;
  engine::Task<bool> DestroyAd() override;
  engine::Task<bool> ShowAd(const AdShowRequest* showRequest) override;
  engine::Task<std::string> GetStatus() override;

 private:
  std::atomic<plexaads::AdType> _adType{plexaads::AdType::MRec};
  mutable std::mutex _mutex;
  std::optional<std::string> _configJson;  // under _mutex
  std::atomic<int32_t> _engineId{0};
  std::shared_ptr<PlexaAdsMRecCallback> _callback;
};

}  // namespace mavo::varozu::ads::plexaads
