/*
 * Deals out pictures for event levels from two pools, the event's own list and the JX library,
 * each sorted into five difficulty buckets. Init sorts both pools after dropping the ids already
 * listed in UseLibrary; a draw then removes a random picture from the first non-empty bucket in
 * the order its difficulty allows, trying the event's pool before the library.
 * GetCacheEventLevelAsset also records the drawn id so that later sorting skips it. Everything
 * works on one shared State. Loading the library does not fill its buckets: it should be loaded
 * before Init, which sorts it only if it is there.
 */
#include "game/collections/EventLevelLibrary.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "engine/assets/TextAsset.h"
#include "engine/core/ResetRegistry.h"
#include "game/catalogue/EventCacheLevel.h"
#include "game/collections/UseLibrary.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/RandomUtil.h"
#include "game/foundation/SerializeTools.h"
#include "game/foundation/ViewMgr.h"

namespace game {

namespace {

constexpr const char* kTag = "EventLevelLibrary";

using Bucket = std::vector<EventLevelPic>;

// In both bucket arrays, bucket k sits at index k - 1.
struct State {
  // The working copy, from which used pictures are removed; empty until the text has been loaded
  // and parsed.
  std::optional<JXEventLibraryLevelConfig> jxEventLibrary;
  // The library as its text gave it, so that a reset from the same text copies instead of parsing.
  std::optional<JXEventLibraryLevelConfig> parsedLibrary;
  // Weak, so remembering which text was parsed does not keep that asset loaded.
  std::weak_ptr<engine::TextAsset> parsedText;
  // Low, Middle, High, High_P, High_PP.
  std::array<Bucket, 5> jxBuckets;
  // The running event's own pictures, less the used ones; the buckets below hold copies of them.
  std::vector<EventLevelPic> eventLibrary;
  std::array<Bucket, 5> eventBuckets;
  EventLevelDifficulty eventLevelDifficulty;
  bool init = false;
};

State& S() {
  static State state;
  // A function-local static, so the reset hook is registered once, on the first access to the
  // state.
  static const bool registered = engine::ResetRegistry::Register([] { EventLevelLibrary::Reset(); });
  (void)registered;
  return state;
}

// Low is 1 and maps to index 0. Callers check the range first, as a value of 0 would wrap round to
// a huge index.
std::size_t IndexOf(LevelDifficulty difficulty) { return static_cast<std::size_t>(difficulty) - 1; }

bool IsBucketDifficulty(LevelDifficulty difficulty) {
  return difficulty >= LevelDifficulty::Low && difficulty <= LevelDifficulty::High_PP;
}

// A uniformly random picture, taken out of the bucket. The bucket's order carries no meaning, so
// the last picture fills the hole.
EventLevelPic TakeRandom(Bucket& bucket) {
  // The bucket must not be empty; TakeFirstOf checks that before calling.
  const std::size_t at = static_cast<std::size_t>(RandomUtil::NextInt(0, static_cast<int>(bucket.size())));
  EventLevelPic pic = std::move(bucket[at]);
  // Skipped when the last picture was drawn, which would otherwise be moved onto itself. With 4
  // pictures and a draw at 1, the one at 3 moves to 1 and the bucket shrinks to 3.
  if (at + 1 != bucket.size()) bucket[at] = std::move(bucket.back());
  bucket.pop_back();
  return pic;
}

// `order` lists bucket numbers from 1 by preference. With {2, 3, 1, 4, 5} and buckets 2 and 3
// empty, the picture comes from bucket 1. The result is none only when every listed bucket is
// empty.
std::optional<EventLevelPic> TakeFirstOf(std::array<Bucket, 5>& buckets, std::span<const int> order) {
  for (int k : order) {
    Bucket& bucket = buckets[static_cast<std::size_t>(k - 1)];
    if (!bucket.empty()) return TakeRandom(bucket);
  }
  return std::nullopt;
}

// A snapshot as a set, for quick lookups while filtering; later changes to the used list do not
// reach it.
std::unordered_set<std::string> UsedIds() {
  const auto& used = UseLibrary::Instance().usedLevelID;
  return {used.begin(), used.end()};
}

std::shared_ptr<engine::TextAsset> CachedLibraryText() {
  GameAssetManager* loader = GameAssetManager::Instance();
  return loader ? GameAssetManager::GetAddressAsset<engine::TextAsset>(loader->EventJxLibrary) : nullptr;
}

// Parses the text into the library; a text that is not the record is reported and leaves it as it was.
bool StoreLibrary(const std::shared_ptr<engine::TextAsset>& text) {
  if (!text) return false;
  State& s = S();
  // The same text object was parsed before, so the untouched parse is copied back, which restores
  // the pictures removed from the working copy. If that asset is gone, lock() gives null, which
  // cannot equal `text`, and the text is parsed again.
  if (s.parsedLibrary && s.parsedText.lock() == text) {
    s.jxEventLibrary = s.parsedLibrary;
    return true;
  }
  try {
    // If Parse throws, none of these assignments has happened, so the earlier library and its text
    // stay paired.
    s.parsedLibrary = JXEventLibraryLevelConfig::Parse(text->Text());
    s.parsedText = text;
    s.jxEventLibrary = s.parsedLibrary;
    return true;
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e, "JXEventLibraryLevelConfig");
    return false;
  }
}

// Needs a stored library, as the optional is dereferenced unchecked; both callers run it only
// after StoreLibrary has succeeded. The used ids are read afresh because some may have been added
// while an asynchronous load was under way.
void RebuildJxBuckets() {
  S().jxEventLibrary->RemoveUseLevel(UsedIds());
  EventLevelLibrary::ClassifyJxEventLibrary();
}

}  // namespace

// Runs `loaded` at once when the library is there or its text can be had synchronously, otherwise
// when the asynchronous load lands. It is not called without an asset manager, or when the text is
// missing or does not parse.
void EventLevelLibrary::LoadJxEventLibrary(std::function<void()> loaded) {
  if (S().jxEventLibrary) {
    if (loaded) loaded();
    return;
  }
  GameAssetManager* loader = GameAssetManager::Instance();
  if (!loader) return;
  if (auto text = loader->LoadAsset<engine::TextAsset>(loader->EventJxLibrary)) {
    if (StoreLibrary(text) && loaded) loaded();
    return;
  }
  loader->LoadAssetAsync<engine::TextAsset>(loader->EventJxLibrary,
                                            [loaded = std::move(loaded)](std::shared_ptr<engine::TextAsset> text) {
                                              // Another request may have stored the library in the
                                              // meantime; storing it again would bring back used
                                              // pictures already removed from it.
                                              if (S().jxEventLibrary) {
                                                if (loaded) loaded();
                                                return;
                                              }
                                              if (StoreLibrary(text) && loaded) loaded();
                                            });
}

void EventLevelLibrary::TryShowEventView(std::function<void()> callback) {
  LoadJxEventLibrary([callback = std::move(callback)] {
    // Looked up inside the completion, since the load may finish much later than the call.
    ViewMgr* views = ViewMgr::InstanceExists() ? ViewMgr::Instance() : nullptr;
    if (!views) return;
    views->ShowView<NewEvent::EventView>([callback](NewEvent::EventView*) {
      if (callback) callback();
    });
  });
}

void EventLevelLibrary::Init(const std::string& eventName, const std::string& eventTextAsset,
                             const std::vector<LevelDifficulty>& /*levelDifficulties*/,
                             const EventLevelDifficulty& eventLevelDifficulty) {
  State& s = S();
  // Only the first call takes effect until Reset; a later call, even for another event, changes
  // nothing.
  if (s.init) return;
  // Must be stored before GetUseLibrary runs, because ClassifyJxEventLibrary reads the ranges from
  // the state.
  s.eventLevelDifficulty = eventLevelDifficulty;
  s.init = true;
  s.eventLibrary = SerializeTools::StringToObj<std::vector<EventLevelPic>>(eventTextAsset);

  UseLibrary& useLibrary = UseLibrary::Instance();
  // Compared before GetUseLibrary overwrites the stored event name; afterwards a change of event
  // could no longer be noticed.
  if (useLibrary.eventName != eventName) EventCacheLevel::Instance().RestDic();
  // Removes used pictures from `eventLibrary` before the loop below copies it into buckets.
  GetUseLibrary(eventName);

  for (Bucket& bucket : s.eventBuckets) bucket.clear();
  for (EventLevelPic& pic : s.eventLibrary) {
    if (pic.id.empty()) continue;
    // The first matching bucket wins, so overlapping ranges do not list a picture twice. With
    // ranges 5-6 and 7-10, a picture of 8 points fails bucket 1 and lands at index 1. Times are
    // not checked for the event's own pictures, and one that fits no range is left out.
    for (int k = 1; k <= EventLevelDifficulty::kBuckets; ++k) {
      const int low = eventLevelDifficulty.PointLow(k);
      const int high = eventLevelDifficulty.PointHight(k);
      if (low < 0 || high < 0 || pic.point < low || pic.point > high) continue;
      s.eventBuckets[static_cast<std::size_t>(k - 1)].push_back(pic);
      break;
    }
  }

  EventCacheLevel::Instance().GetCacheLevel();
  useLibrary.Save();
}

void EventLevelLibrary::GetUseLibrary(const std::string& eventName) {
  State& s = S();
  UseLibrary& useLibrary = UseLibrary::Instance();
  useLibrary.eventName = eventName;
  const std::unordered_set<std::string> used = UsedIds();
  // Guarded apart from the event list below, so that an exception in the library does not keep the
  // event's own pictures from being filtered.
  try {
    if (s.jxEventLibrary) {
      s.jxEventLibrary->RemoveUseLevel(used);
      ClassifyJxEventLibrary();
    }
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
  }
  try {
    std::erase_if(s.eventLibrary, [&](const EventLevelPic& pic) { return used.count(pic.id) != 0; });
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
  }
}

// Replaces all five buckets from the working library. A drawn picture leaves its bucket but not
// the library, so callers remove the used ids first; otherwise it could be dealt again.
void EventLevelLibrary::ClassifyJxEventLibrary() {
  State& s = S();
  if (!s.jxEventLibrary) return;
  const EventLevelDifficulty& d = s.eventLevelDifficulty;
  for (int k = 1; k <= EventLevelDifficulty::kBuckets; ++k) {
    s.jxBuckets[static_cast<std::size_t>(k - 1)] =
        s.jxEventLibrary->GetSelectLevel(d.PointLow(k), d.PointHight(k), d.TimeLow(k), d.TimeHight(k));
  }
}

// The event's own buckets are tried at the asked difficulty and, for Low and Middle, at harder
// ones up to High. High_P and High_PP accept only their own bucket here. A value outside the five
// throws.
std::optional<EventLevelPic> EventLevelLibrary::GetEventLevelPic(LevelDifficulty levelDifficulty) {
  static constexpr int kLow[] = {1, 2, 3}, kMiddle[] = {2, 3}, kHigh[] = {3}, kHighP[] = {4}, kHighPP[] = {5};
  std::span<const int> order;
  switch (levelDifficulty) {
    case LevelDifficulty::Low: order = kLow; break;
    case LevelDifficulty::Middle: order = kMiddle; break;
    case LevelDifficulty::High: order = kHigh; break;
    case LevelDifficulty::High_P: order = kHighP; break;
    case LevelDifficulty::High_PP: order = kHighPP; break;
    default:
      GameLog::LogError(kTag, "GetEventLevelPic: " + std::to_string(static_cast<int>(levelDifficulty)));
      throw std::invalid_argument(kBadDifficulty);
  }
  if (std::optional<EventLevelPic> pic = TakeFirstOf(S().eventBuckets, order)) return pic;
  return GetJXLibraryPic(levelDifficulty);
}

// Low, Middle and High end up trying all five buckets, nearest preferences first, while High_P and
// High_PP never fall back to an easier one.
std::optional<EventLevelPic> EventLevelLibrary::GetJXLibraryPic(LevelDifficulty levelDifficulty) {
  static constexpr int kLow[] = {1, 2, 3, 4, 5}, kMiddle[] = {2, 3, 1, 4, 5}, kHigh[] = {3, 2, 1, 4, 5};
  static constexpr int kHighP[] = {4, 5}, kHighPP[] = {5};
  std::array<Bucket, 5>& buckets = S().jxBuckets;
  std::span<const int> order;
  bool mayReset = true;  // Low, Middle and High clear the used list when their buckets are all empty
  switch (levelDifficulty) {
    case LevelDifficulty::Low: order = kLow; break;
    case LevelDifficulty::Middle: order = kMiddle; break;
    case LevelDifficulty::High: order = kHigh; break;
    case LevelDifficulty::High_P:
      order = kHighP;
      mayReset = false;
      break;
    case LevelDifficulty::High_PP:
      order = kHighPP;
      mayReset = false;
      break;
    default:
      GameLog::LogError(kTag, "GetJXLibraryPic: " + std::to_string(static_cast<int>(levelDifficulty)));
      throw std::invalid_argument(kBadDifficulty);
  }
  std::optional<EventLevelPic> pic = TakeFirstOf(buckets, order);
  // Retried only when the buckets were rebuilt on the spot. If the text has to be loaded first,
  // this call returns none and the refilled buckets serve later calls.
  if (!pic && mayReset && RestUseLevel()) pic = TakeFirstOf(buckets, order);
  if (pic && mayReset) {
    SPOTDIFF_LOG_WARNING(std::string("获取到JX库到关卡是 ") + LevelDifficultyName(levelDifficulty) + "-" + pic->id);
  }
  return pic;
}

// Forgets which pictures were used, so they can be dealt again, and rebuilds the library buckets.
// True means the buckets are rebuilt already; false means they may follow once the load lands. The
// event's own buckets are not refilled.
bool EventLevelLibrary::RestUseLevel() {
  SPOTDIFF_LOG_WARNING("RestUseLevel");
  UseLibrary::Instance().usedLevelID.clear();
  if (StoreLibrary(CachedLibraryText())) {
    RebuildJxBuckets();
    return true;
  }
  GameAssetManager* loader = GameAssetManager::Instance();
  if (loader) {
    loader->LoadAssetAsync<engine::TextAsset>(loader->EventJxLibrary, [](std::shared_ptr<engine::TextAsset> text) {
      if (StoreLibrary(text)) RebuildJxBuckets();
    });
  }
  return false;
}

std::optional<AssetConfig> EventLevelLibrary::GetCacheEventLevelAsset(LevelDifficulty levelDifficulty) {
  std::optional<EventLevelPic> pic = GetEventLevelPic(levelDifficulty);
  if (!pic) return std::nullopt;
  UseLibrary& useLibrary = UseLibrary::Instance();
  // Keeps each id once in the list, even if both pools hold the same picture. A new id is saved at
  // once, so the picture counts as used from the draw on, whether or not its level is played.
  if (std::find(useLibrary.usedLevelID.begin(), useLibrary.usedLevelID.end(), pic->id) == useLibrary.usedLevelID.end()) {
    useLibrary.usedLevelID.push_back(pic->id);
    useLibrary.Save();
  }
  return AssetConfig{pic->id, pic->a_g, pic->i_g};
}

// With these empty, GetEventLevelPic goes straight on to the JX library.
void EventLevelLibrary::ClearLevel() {
  for (Bucket& bucket : S().eventBuckets) bucket.clear();
}

// The library itself stays. The next Low, Middle or High draw that reaches it finds nothing and so
// triggers RestUseLevel, while High_P and High_PP just get none.
void EventLevelLibrary::ClearJxBuckets() {
  for (Bucket& bucket : S().jxBuckets) bucket.clear();
}

bool EventLevelLibrary::IsInit() { return S().init; }
bool EventLevelLibrary::IsJxEventLibraryLoaded() { return S().jxEventLibrary.has_value(); }
const EventLevelDifficulty& EventLevelLibrary::CurrentLevelDifficulty() { return S().eventLevelDifficulty; }

std::size_t EventLevelLibrary::JxBucketCount(LevelDifficulty difficulty) {
  return IsBucketDifficulty(difficulty) ? S().jxBuckets[IndexOf(difficulty)].size() : 0;
}

std::size_t EventLevelLibrary::EventBucketCount(int k) {
  return k >= 1 && k <= EventLevelDifficulty::kBuckets ? S().eventBuckets[static_cast<std::size_t>(k - 1)].size() : 0;
}

// Also drops the parsed copy and the init flag, so Init can run again; the used list in UseLibrary
// is untouched.
void EventLevelLibrary::Reset() { S() = State{}; }

}  // namespace game
