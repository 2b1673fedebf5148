/*
 * Plays the mediation side of the engine without any network: requests become lines in one ordered
 * list, while most settings land in plain fields that hold the last value. Subscriptions are kept
 * in one list per kind, and the raising methods copy a list under the lock and call its handlers
 * after releasing it, so a handler may call back into this object. Load and show requests only
 * leave a line; their callbacks come when the test raises them, so the unit under test has to be
 * subscribed by then. The start is different and answers from inside InitializeSdk unless it is
 * scripted to stay silent.
 */
#pragma once
// A mediation SDK for the MAX engine's tests: it records every call in order ("load INTER u1",
// "show INTER u1 level_end", ...), answers ready checks and the start as the test sets, and
// raises callbacks when the test says, on the calling thread or on a thread of its own.
//
//   ScriptedMediationSdk sdk;
//   sdk.ready[{AdFormat::Interstitial, "u1"}] = true;
//   sdk.Interstitial([&](auto& c) { c.onLoaded("u1", sdk.Ad("u1")); });  // to every subscriber
//   sdk.OnOwnThread([&] { sdk.Interstitial(...); });                      // from another thread
#include <any>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::testing {

class ScriptedMediationSdk final : public platform::adnetwork::MediationSdk {
 public:
  using AdFormat = platform::adnetwork::AdFormat;
  using AdInfo = platform::adnetwork::AdInfo;

  // --- the script ---
  std::map<std::pair<AdFormat, std::string>, bool> ready;
  // Makes IsReady throw before it looks at `ready`, whatever that map holds.
  bool readyThrows = false;
  // How the start answers: true, false, or none (the SDK stays silent).
  std::optional<bool> initAnswer = true;
  // AnswerStart takes only the country code from here; whether the start succeeded comes from its
  // own argument.
  platform::adnetwork::SdkConfiguration configuration{true, "US"};

  // --- what the engine set ---
  std::vector<std::string> calls;
  platform::adnetwork::SegmentCollection segments;
  // Empty means that the engine never set the value, which a test can tell apart from a set false.
  std::optional<bool> callbacksOnMain, muted, verbose;
  std::map<std::string, std::string> extras;
  // Keeps every event in order, repeated names included, whereas the maps around it hold only the
  // last value for a key.
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> tracked;
  std::map<std::string, std::any> localExtras;  // "<unit>/<key>"
  int debuggerShown = 0;

  // A plain ad of the unit, as a network would fill it.
  static AdInfo Ad(const std::string& unitId, std::string creative = "c-1", double revenue = 0.0025) {
    AdInfo ad;
    ad.adUnitId = unitId;
    ad.format = "INTER";
    ad.networkName = "Heron Ads";
    // Follows from the unit, so "u1" gives "heron-u1" and ads of two units differ here as well.
    ad.networkPlacement = "heron-" + unitId;
    ad.creativeId = std::move(creative);
    ad.revenue = revenue;
    ad.waterfallName = "default";
    return ad;
  }

  // Every interstitial subscriber, in order.
  void Interstitial(const std::function<void(const platform::adnetwork::FullscreenCallbacks&)>& call) {
    // Walks a copy, so handlers may subscribe or unsubscribe meanwhile. One removed during the
    // round is still called in that round.
    for (const auto& callbacks : Snapshot(_interstitial)) call(callbacks);
  }
  void Rewarded(const std::function<void(const platform::adnetwork::FullscreenCallbacks&)>& call) {
    for (const auto& callbacks : Snapshot(_rewarded)) call(callbacks);
  }
  void Banner(const std::function<void(const platform::adnetwork::BannerCallbacks&)>& call) {
    for (const auto& callbacks : Snapshot(_banner)) call(callbacks);
  }
  // The start's answer now (to every initialised handler).
  void AnswerStart(bool success) {
    for (const auto& callback : Snapshot(_initialized)) callback({success, configuration.countryCode});
  }
  // Returns only when the work has finished, so a test can check its effects right after. Work
  // that waits for the calling thread would never end, and an exception leaving it would terminate
  // the process.
  void OnOwnThread(const std::function<void()>& work) { std::thread(work).join(); }
  int Subscribers() const {
    std::lock_guard lock(_mutex);
    // Handlers waiting for the start are not counted, only those for ad callbacks.
    return static_cast<int>(_interstitial.size() + _rewarded.size() + _banner.size());
  }

  // --- MediationSdk ---
  void SetSegmentCollection(platform::adnetwork::SegmentCollection s) override {
    // Noted in the call list so that a test can see whether the segments were set before
    // "initialize".
    Note("segments");
    segments = std::move(s);
  }
  Subscription SubscribeSdkInitialized(std::function<void(const platform::adnetwork::SdkConfiguration&)> c) override {
    std::lock_guard lock(_mutex);
    // All lists draw their ids from the same counter, so an id is unique across them and
    // Unsubscribe needs no hint about the kind.
    _initialized.emplace_back(++_next, std::move(c));
    return _next;
  }
  void InitializeSdk() override {
    Note("initialize");
    // The handlers run before this method returns, so only those subscribed earlier hear the
    // answer. With none scripted, nothing happens until the test calls AnswerStart.
    if (initAnswer) AnswerStart(*initAnswer);
  }
  // Follows the scripted answer and not the calls made: it is true by default even before
  // InitializeSdk, and stays false for a silent start even after AnswerStart(true).
  bool IsInitialized() const override { return initAnswer.value_or(false); }
  platform::adnetwork::SdkConfiguration Configuration() const override { return configuration; }
  void SetInvokeEventsOnMainThread(bool on) override { callbacksOnMain = on; }
  void SetMuted(bool on) override { muted = on; }
  void SetVerboseLogging(bool on) override { verbose = on; }
  void SetExtraParameter(const std::string& key, const std::string& value) override { extras[key] = value; }
  Subscription Subscribe(AdFormat format, platform::adnetwork::FullscreenCallbacks c) override {
    std::lock_guard lock(_mutex);
    // Every format other than Interstitial lands in the rewarded list.
    auto& list = format == AdFormat::Interstitial ? _interstitial : _rewarded;
    list.emplace_back(++_next, std::move(c));
    return _next;
  }
  Subscription SubscribeBanner(platform::adnetwork::BannerCallbacks c) override {
    std::lock_guard lock(_mutex);
    _banner.emplace_back(++_next, std::move(c));
    return _next;
  }
  void Unsubscribe(Subscription id) override {
    std::lock_guard lock(_mutex);
    // Ids are searched for in all four lists; one that is unknown or already removed changes
    // nothing.
    auto drop = [id](auto& list) { std::erase_if(list, [id](const auto& entry) { return entry.first == id; }); };
    drop(_interstitial);
    drop(_rewarded);
    drop(_banner);
    drop(_initialized);
  }
  bool IsReady(AdFormat format, const std::string& unitId) const override {
    if (readyThrows) throw std::runtime_error("the SDK is gone");
    std::lock_guard lock(_mutex);
    // A unit that was never scripted counts as not ready, and looking it up adds no entry to the
    // map.
    auto found = ready.find({format, unitId});
    return found != ready.end() && found->second;
  }
  void Load(AdFormat format, const std::string& unitId) override {
    Note(std::string("load ") + platform::adnetwork::AdFormatLabel(format) + " " + unitId);
  }
  void Show(AdFormat format, const std::string& unitId, const std::string& placement, const std::string&) override {
    // The last argument is not recorded. An empty placement still leaves the space before it, so
    // the line reads "show REWARDED r1 " with a blank at the end.
    Note(std::string("show ") + platform::adnetwork::AdFormatLabel(format) + " " + unitId + " " + placement);
  }
  void SetLocalExtraParameter(AdFormat, const std::string& unitId, const std::string& key, std::any value) override {
    std::lock_guard lock(_mutex);
    // Value "x" for key "k" of unit "r1" is found under "r1/k". It leaves no line in the call
    // list, so its order relative to a load cannot be read there.
    localExtras[unitId + "/" + key] = std::move(value);
  }
  void CreateBanner(const std::string& unitId, platform::adnetwork::BannerPosition position) override {
    Note("create banner " + unitId + (position == platform::adnetwork::BannerPosition::BottomCenter ? " bottom" : " other"));
  }
  void SetBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) override {
    Note("banner extra " + unitId + " " + key + "=" + value);
  }
  void SetBannerBackgroundColor(const std::string& unitId, platform::adnetwork::BannerColor color) override {
    // All four components must match, so a black with another alpha is noted as "other".
    Note("banner colour " + unitId + (color == platform::adnetwork::BannerColor{0, 0, 0, 1} ? " black" : " other"));
  }
  void SetBannerPlacement(const std::string& unitId, const std::string& placement) override {
    Note("banner placement " + unitId + " " + placement);
  }
  void StartBannerAutoRefresh(const std::string& unitId) override { Note("start refresh " + unitId); }
  void StopBannerAutoRefresh(const std::string& unitId) override { Note("stop refresh " + unitId); }
  void LoadBanner(const std::string& unitId) override { Note("load BANNER " + unitId); }
  void ShowBanner(const std::string& unitId) override { Note("show BANNER " + unitId); }
  void HideBanner(const std::string& unitId) override { Note("hide BANNER " + unitId); }
  void DestroyBanner(const std::string& unitId) override { Note("destroy BANNER " + unitId); }
  void TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override {
    std::lock_guard lock(_mutex);
    tracked.emplace_back(name, parameters);
  }
  void ShowMediationDebugger() override { ++debuggerShown; }

  // Returns a copy taken under the lock, which stays unchanged while further calls are recorded.
  std::vector<std::string> Calls() const {
    std::lock_guard lock(_mutex);
    return calls;
  }

 private:
  template <class C>
  using List = std::vector<std::pair<Subscription, C>>;

  // Takes the lock itself, and the mutex is not recursive, so it must not be called while the lock
  // is held.
  void Note(std::string call) {
    std::lock_guard lock(_mutex);
    calls.push_back(std::move(call));
  }
  // Copies the handlers without their ids, in order of subscription. The lock is released on
  // return, before any handler runs; calling them under it would deadlock as soon as one made a
  // recorded call.
  template <class C>
  std::vector<C> Snapshot(const List<C>& list) const {
    std::lock_guard lock(_mutex);
    std::vector<C> out;
    for (const auto& [id, c] : list) out.push_back(c);
    return out;
  }

  mutable std::mutex _mutex;
  // Incremented before use, so the first id is 1 and 0 is not handed out.
  Subscription _next = 0;
  List<std::function<void(const platform::adnetwork::SdkConfiguration&)>> _initialized;
  List<platform::adnetwork::FullscreenCallbacks> _interstitial;
  List<platform::adnetwork::FullscreenCallbacks> _rewarded;
  List<platform::adnetwork::BannerCallbacks> _banner;
};

}  // namespace mavo::sdk::framework::testing
