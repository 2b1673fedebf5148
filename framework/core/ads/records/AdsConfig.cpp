/*
 * Reads the ad configuration records from JSON, writes them back, and answers whether an ad may be
 * preloaded or shown. FromJson goes through Parse, which has nlohmann call the matching from_json;
 * that fills a fresh record through the Read overloads. A member that does not fit throws, and
 * Parse turns the exception into a default record, so no half-read record gets out. The checks are
 * coroutines that combine the scene list, the stored first install time and the caller's
 * validator. What they need after a suspension is held by value in their own frames.
 */
#include "framework/core/ads/records/AdsConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework {
namespace {

using json = nlohmann::ordered_json;

constexpr const char* kTag = "Ads";

// For the log and ToString texts; the JSON writers pass the flag itself.
const char* Bool(bool value) { return value ? "True" : "False"; }

// Unix ms of the first install; 0 when none is stored or the store is not open yet.
engine::Task<int64_t> FirstInstallTime() {
  storage::AppProperty* store = nullptr;
  // The try covers just the access to the store, so a failure of the read below reaches the caller
  // instead of passing for "none stored".
  try {
    store = &storage::AppProperty::Instance();
  } catch (const std::logic_error&) {
    // With 0 as the install time the elapsed time is counted from 1970, so CheckFreeTime passes
    // for an ordinary free time such as 600.
    co_return 0;
  }
  co_return co_await store->GetLong(storage::CommonPropertyKeys::FirstInstallTime(), 0);
}

// Taken by value so that the callable, with whatever it captured, stays alive in this frame until
// its own task completes. An empty validator agrees.
engine::Task<bool> Validated(AdsValidator validator) {
  if (!validator) co_return true;
  co_return co_await validator();
}

std::optional<int32_t> ParseInt(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "", " 5", "+5" and "5.0" all give nothing. "3000000000"
  // parses as 64 bits and is refused by the range test below.
  if (error != std::errc() || at != end) return std::nullopt;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

// An absent or null member keeps the field's value; a member of the wrong type fails the record.
// Numbers and flags are also taken from their text forms, as remote values often hold them.
const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  // The pointer leads into the object itself, so it holds just as long as the object stays
  // unchanged.
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Parse catches this and gives the defaults. It never returns, so the readers may use their value
// right after the test that calls it.
[[noreturn]] void WrongType(const char* key, const json& value) {
  throw std::invalid_argument(std::string("\"") + key + "\" cannot hold " + value.dump());
}

void Read(const json& object, const char* key, int32_t& field) {
  const json* value = Member(object, key);
  if (!value) return;
  std::optional<int32_t> number;
  // True for signed and unsigned integers but not for floating point, so 5.0 fails the record
  // while 5 and "5" are taken.
  if (value->is_number_integer()) {
    const auto wide = value->get<int64_t>();
    // Tested on the unsigned value first, because a large one wraps when read as int64:
    // 18446744073709551615 becomes -1, which would pass the range test below.
    if (value->is_number_unsigned() && value->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) {
      number = std::nullopt;
    } else if (wide >= std::numeric_limits<int32_t>::min() && wide <= std::numeric_limits<int32_t>::max()) {
      number = static_cast<int32_t>(wide);
    }
  } else if (value->is_string()) {
    number = ParseInt(value->get_ref<const std::string&>());
  }
  if (!number) WrongType(key, *value);
  field = *number;
}

void Read(const json& object, const char* key, std::optional<int32_t>& field) {
  // Without this test an absent member would leave the number at 0 and still set the field. An
  // absent gap would then be a gap of 0, clamped to 5 seconds, and the fallback to the
  // deployment's gap would be lost.
  if (!Member(object, key)) return;
  int32_t number = 0;
  Read(object, key, number);
  field = number;
}

void Read(const json& object, const char* key, bool& field) {
  const json* value = Member(object, key);
  if (!value) return;
  if (value->is_boolean()) {
    field = value->get<bool>();
    return;
  }
  // Any letter case is taken but blanks are not trimmed, so "TRUE" is read and " true" fails the
  // record. The numbers 1 and 0 fail as well.
  if (value->is_string()) {
    std::string text = value->get<std::string>();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true" || text == "false") {
      field = text == "true";
      return;
    }
  }
  WrongType(key, *value);
}

void Read(const json& object, const char* key, std::string& field) {
  const json* value = Member(object, key);
  if (!value) return;
  if (!value->is_string()) WrongType(key, *value);
  field = value->get<std::string>();
}

// Keeps an absent member apart from an empty text: absent leaves the scenes as they are, ""
// empties them.
std::optional<std::string> ReadText(const json& object, const char* key) {
  const json* value = Member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) WrongType(key, *value);
  return value->get<std::string>();
}

bool Blank(std::string_view text) {
  // True for an empty text too, which is how SetScenesString drops empty parts.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// The parts are views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The end position itself counts as a start, so empty parts are kept. "a|" gives "a", then start
  // is 2, equal to the size, and a last "" follows; start becomes 3 and the loop ends. An empty
  // text gives one empty part.
  while (start <= text.size()) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) at = text.size();
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return parts;
}

// The record of the text; the defaults for a text that reads as nothing or fails.
template <class T>
T Parse(std::string_view text) {
  if (text.empty()) return T{};
  try {
    json value = engine::ParseJsonOrDiscarded(text);
    if (value.is_discarded()) return T{};
    if (value.is_null()) return T{};
    // Builds a default T and hands it to from_json, so absent members keep the defaults declared
    // in the header.
    return value.template get<T>();
  } catch (const std::exception&) {
    return T{};
  }
}

// find on an array or a number yields end, so without this test such a value would read as an
// object with every member absent instead of failing.
void Require(const json& value) {
  if (!value.is_object()) throw std::invalid_argument("an ad configuration is an object, not " + value.dump());
}

}  // namespace

// --- banner ---

const AdBannerConfig& AdBannerConfig::Default() {
  static const AdBannerConfig config;
  return config;
}

// Fields are set one by one, so a throw leaves the record partly changed. Call it on a fresh
// record, as Parse does, not on one in use.
void from_json(const json& value, AdBannerConfig& config) {
  Require(value);
  Read(value, "free_s", config.FreeInSecond);
  Read(value, "validation", config.Validation);
  Read(value, "amazon_enable", config.AmazonEnable);
  Read(value, "pubmatic_enable", config.PubmaticEnable);
  Read(value, "auto_dispose_interval_m", config.AutoDisposeIntervalInMinutes);
}

AdBannerConfig AdBannerConfig::FromJson(std::string_view text) { return Parse<AdBannerConfig>(text); }

std::string AdBannerConfig::ToJson() const {
  // Each inner list is a pair led by a string, so nlohmann builds an object, and the ordered type
  // keeps this order. The keys must stay those from_json reads.
  return json{{"free_s", FreeInSecond},
              {"validation", Validation},
              {"amazon_enable", AmazonEnable},
              {"pubmatic_enable", PubmaticEnable},
              {"auto_dispose_interval_m", AutoDisposeIntervalInMinutes}}
      .dump();
}

std::string AdBannerConfig::ToString() const {
  return "AdBannerConfig{FreeInSecond: " + std::to_string(FreeInSecond) + ", Validation: " + Validation +
         ", AmazonEnable: " + Bool(AmazonEnable) + ", PubmaticEnable: " + Bool(PubmaticEnable) +
         ", AutoDisposeIntervalInMinutes: " + std::to_string(AutoDisposeIntervalInMinutes) + "}";
}

// --- interstitial and native ---

void AdFullscreenConfig::SetScenesString(std::optional<std::string> text) {
  // Cleared before the text is looked at, so no text also empties the list.
  _scenes.clear();
  if (!text) return;
  // "a| b||c" gives "a", " b" and "c". Since scenes are compared exactly, " b" does not enable the
  // scene "b".
  for (std::string_view part : Split(*text, '|'))
    if (!Blank(part)) _scenes.emplace_back(part);
}

std::string AdFullscreenConfig::ScenesString() const {
  std::string text;
  for (const std::string& scene : _scenes) text += (text.empty() ? "" : "|") + scene;
  return text;
}

void AdFullscreenConfig::SetSpecialScenesString(std::optional<std::string> text) {
  _specialScenes.clear();
  if (!text) return;
  for (std::string_view entry : Split(*text, ';')) {
    if (entry.empty()) continue;
    std::vector<std::string_view> pieces;
    // Empty pieces go before the count, so "win::30" still gives a name and a number, while
    // "win:30:5" has three pieces and is skipped.
    for (std::string_view piece : Split(entry, ':'))
      if (!piece.empty()) pieces.push_back(piece);
    if (pieces.size() != 2) continue;
    // A number that does not parse, as in "win: 30", drops this entry and leaves the others.
    // Negative seconds are stored; the clamp in GetSceneImpGapInSeconds raises them to 5.
    if (auto seconds = ParseInt(pieces[1])) _specialScenes[std::string(pieces[0])] = *seconds;
  }
}

std::string AdFullscreenConfig::SpecialScenesString() const {
  std::string text;
  // The map is sorted by name, so "b:20;a:10" comes back as "a:10;b:20".
  for (const auto& [scene, seconds] : _specialScenes)
    text += (text.empty() ? "" : ";") + scene + ":" + std::to_string(seconds);
  return text;
}

bool AdFullscreenConfig::CheckSceneEnabled(const std::string& scene) const {
  Log::D(std::string("CheckSceneEnabled: ") + Bool(IgnoreSceneCheck) + " " + scene + " " + ScenesString(), kTag);
  // An empty list enables no scene unless the check is ignored.
  return IgnoreSceneCheck || std::find(_scenes.begin(), _scenes.end(), scene) != _scenes.end();
}

engine::Task<bool> AdFullscreenConfig::CheckFreeTime() const {
  // Read before the suspension, so nothing of the record is touched after it.
  const int32_t freeInSecond = FreeInSecond;
  const int64_t installedAt = co_await FirstInstallTime();
  // Whole seconds, rounded down: with 600 to wait, 599999 ms gives 599 and fails, 600000 ms
  // passes.
  co_return (DateTimeUtils::CurrentTimeInMillis() - installedAt) / 1000 >= freeInSecond;
}

engine::Task<bool> AdFullscreenConfig::CanPreload(AdsValidator validator) const {
  // CheckFreeTime runs on this copy, which lives in the frame until the task ends. The validator
  // is not called while the free time still runs.
  const AdFullscreenConfig config = *this;
  if (!co_await config.CheckFreeTime()) co_return false;
  co_return co_await Validated(std::move(validator));
}

int32_t AdFullscreenConfig::GetSceneImpGapInSeconds(const std::string& scene, int32_t fullscreenAdsMinInterval) const {
  int32_t seconds = fullscreenAdsMinInterval;
  if (auto special = _specialScenes.find(scene); special != _specialScenes.end()) {
    seconds = special->second;
  } else if (ImpGapInSeconds) {
    seconds = *ImpGapInSeconds;
  }
  // The limits hold for all three sources: a scene's own 2 becomes 5, a configured 900 becomes
  // 600, and a deployment's 30 stays.
  return std::clamp(seconds, MinImpGapInSeconds, MaxImpGapInSeconds);
}

// The copy is cut down to the shared base and can no longer make the derived record's text, so the
// caller passes that text in for the log.
engine::Task<AdCause> AdFullscreenConfig::CheckCopy(AdFullscreenConfig config, std::string text, std::string scene,
                                                    AdsValidator validator) {
  Log::D("check: " + text + " " + config.ScenesString(), kTag);
  // Comes first, so the diagnostic scene needs neither a listing nor the free time nor the
  // validator.
  if (scene == DiagnosticScene) co_return AdCause::Success;
  if (!config.CheckSceneEnabled(scene)) co_return AdCause::DisabledScene;
  if (!co_await config.CheckFreeTime()) co_return AdCause::InvalidRequest;
  // The same answer as for the free time, so a caller cannot tell the two refusals apart.
  if (!co_await Validated(std::move(validator))) co_return AdCause::InvalidRequest;
  co_return AdCause::Success;
}

void AdFullscreenConfig::ReadShared(const json& value) {
  Require(value);
  Read(value, "free_s", FreeInSecond);
  Read(value, "validation", Validation);
  // Replaces the whole list when a text is present; scenes are not merged.
  if (auto scenes = ReadText(value, "scene")) SetScenesString(std::move(scenes));
  if (auto special = ReadText(value, "sp_scene")) SetSpecialScenesString(std::move(special));
  Read(value, "retry_min_s", RetryMinTimeInSecond);
  Read(value, "retry_max_s", RetryMaxTimeInSecond);
  Read(value, "imp_gap_s", ImpGapInSeconds);
  Read(value, "ignore_scene_check", IgnoreSceneCheck);
}

void AdFullscreenConfig::WriteShared(json& value) const {
  value["free_s"] = FreeInSecond;
  value["validation"] = Validation;
  // An empty list is written as null, which reads back as "keep the field". A fresh record starts
  // with no scenes, so the round trip gives the same list; the special scenes and the gap work
  // alike.
  value["scene"] = _scenes.empty() ? json(nullptr) : json(ScenesString());
  value["sp_scene"] = _specialScenes.empty() ? json(nullptr) : json(SpecialScenesString());
  value["retry_min_s"] = RetryMinTimeInSecond;
  value["retry_max_s"] = RetryMaxTimeInSecond;
  value["imp_gap_s"] = ImpGapInSeconds ? json(*ImpGapInSeconds) : json(nullptr);
  value["ignore_scene_check"] = IgnoreSceneCheck;
}

const AdInterstitialConfig& AdInterstitialConfig::Default() {
  static const AdInterstitialConfig config;
  return config;
}

void from_json(const json& value, AdInterstitialConfig& config) {
  // Must come first: it also makes sure that the value is an object before the member below is
  // read.
  config.ReadShared(value);
  Read(value, "amazon_enable", config.AmazonEnable);
}

AdInterstitialConfig AdInterstitialConfig::FromJson(std::string_view text) { return Parse<AdInterstitialConfig>(text); }

std::string AdInterstitialConfig::ToJson() const {
  json value = json::object();
  WriteShared(value);
  value["amazon_enable"] = AmazonEnable;
  return value.dump();
}

std::string AdInterstitialConfig::ToString() const {
  return "AdInterstitialConfig{freeInSecond: " + std::to_string(FreeInSecond) + ", validation: " + Validation +
         ", scenes: " + ScenesString() + ", retryMinTimeInSecond: " + std::to_string(RetryMinTimeInSecond) +
         ", retryMaxTimeInSecond: " + std::to_string(RetryMaxTimeInSecond) + ", amazonEnable: " + Bool(AmazonEnable) +
         "}";
}

const AdNativeInterstitialConfig& AdNativeInterstitialConfig::Default() {
  static const AdNativeInterstitialConfig config;
  return config;
}

// Members outside the shared form, "amazon_enable" among them, are ignored rather than refused.
void from_json(const json& value, AdNativeInterstitialConfig& config) { config.ReadShared(value); }

AdNativeInterstitialConfig AdNativeInterstitialConfig::FromJson(std::string_view text) {
  return Parse<AdNativeInterstitialConfig>(text);
}

std::string AdNativeInterstitialConfig::ToJson() const {
  json value = json::object();
  WriteShared(value);
  return value.dump();
}

std::string AdNativeInterstitialConfig::ToString() const {
  return "AdNativeInterstitialConfig{freeInSecond: " + std::to_string(FreeInSecond) + ", validation: " + Validation +
         ", scenes: " + ScenesString() + ", retryMinTimeInSecond: " + std::to_string(RetryMinTimeInSecond) +
         ", retryMaxTimeInSecond: " + std::to_string(RetryMaxTimeInSecond) + "}";
}

// --- rewarded ---

const AdRewardedConfig& AdRewardedConfig::Default() {
  static const AdRewardedConfig config;
  return config;
}

void from_json(const json& value, AdRewardedConfig& config) {
  Require(value);
  Read(value, "retry_min_s", config.RetryMinTimeInSecond);
  Read(value, "retry_max_s", config.RetryMaxTimeInSecond);
  Read(value, "reset_ads", config.ResetAds);
  Read(value, "amazon_enable", config.AmazonEnable);
  Read(value, "validation", config.Validation);
}

AdRewardedConfig AdRewardedConfig::FromJson(std::string_view text) { return Parse<AdRewardedConfig>(text); }

std::string AdRewardedConfig::ToJson() const {
  return json{{"retry_min_s", RetryMinTimeInSecond},
              {"retry_max_s", RetryMaxTimeInSecond},
              {"reset_ads", ResetAds},
              {"amazon_enable", AmazonEnable},
              {"validation", Validation}}
      .dump();
}

std::string AdRewardedConfig::ToString() const {
  return "AdRewardedConfig{RetryMinTimeInSecond: " + std::to_string(RetryMinTimeInSecond) +
         ", RetryMaxTimeInSecond: " + std::to_string(RetryMaxTimeInSecond) + ", ResetAds: " + Bool(ResetAds) +
         ", amazonEnable: " + Bool(AmazonEnable) + "}";
}

// Uses no field of the record. Rewarded ads have no scene list and no free time, so DisabledScene
// is not among the answers.
engine::Task<AdCause> AdRewardedConfig::Check(std::string scene, AdsValidator validator) const {
  if (scene == AdFullscreenConfig::DiagnosticScene) co_return AdCause::Success;
  // co_await binds tighter than the conditional, so the validator's answer is awaited first and
  // then picks the cause.
  co_return co_await Validated(std::move(validator)) ? AdCause::Success : AdCause::InvalidRequest;
}

engine::Task<bool> AdRewardedConfig::CanPreloadAsync(AdsValidator validator) const {
  // Not a coroutine itself: it hands on the task of Validated, which owns the validator and does
  // not refer to this record.
  return Validated(std::move(validator));
}

const AdsConfig& AdsConfig::Default() {
  // Made once on first use and kept until the program ends, so callers may hold the reference.
  static const AdsConfig config;
  return config;
}

}  // namespace mavo::sdk::framework
