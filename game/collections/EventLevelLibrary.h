#pragma once
// The pictures of the postcard events, chosen by difficulty from two sources: the event's own
// library (the bundle's "event_library", cut into five buckets by difference count) and the
// built-in library (JXEventLibraryLevelConfig, cut by difference count and median time). Every
// picture handed out is remembered in UseLibrary and not offered again, in this event or a later
// one, until the built-in library runs dry and the list is cleared.
//
// A pick that finds every built-in bucket it may use empty clears the used list and rebuilds the
// buckets at most once; when they are still empty it gives none (an empty library would otherwise
// clear and retry for ever). Main thread only.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/AssetConfig.h"
#include "game/collections/EventLevelDifficulty.h"
#include "game/collections/EventLevelPic.h"
#include "game/collections/JXEventLibraryLevelConfig.h"
#include "game/catalogue/LevelDifficulty.h"

namespace game {

class EventLevelLibrary {
 public:
  // The exception text of a pick for a difficulty outside Low to High_PP.
  static constexpr const char* kBadDifficulty = "错误";

  // Opens the event screen once the built-in library is loaded; `callback` runs once it is shown.
  static void TryShowEventView(std::function<void()> callback = {});
  // Makes sure the built-in library is parsed: from the loader's cache or a synchronous load at
  // once, else `loaded` runs when the asynchronous load arrives (never when it fails).
  static void LoadJxEventLibrary(std::function<void()> loaded);

  // Prepares the event's buckets and fills the event picture cache, once per run (later calls do
  // nothing). `eventTextAsset` is the bundle's "event_library" text; `levelDifficulties` is not used.
  static void Init(const std::string& eventName, const std::string& eventTextAsset,
                   const std::vector<LevelDifficulty>& levelDifficulties,
                   const EventLevelDifficulty& eventLevelDifficulty);

  // A picture of the difficulty for the event picture cache, remembered as used; none when neither
  // library has one.
  static std::optional<AssetConfig> GetCacheEventLevelAsset(LevelDifficulty levelDifficulty);
  // The event's own buckets first, then the built-in library. Throws std::invalid_argument
  // (kBadDifficulty) for None or another value outside Low to High_PP.
  static std::optional<EventLevelPic> GetEventLevelPic(LevelDifficulty levelDifficulty);
  static std::optional<EventLevelPic> GetJXLibraryPic(LevelDifficulty levelDifficulty);
  // The five built-in buckets from what is left of the built-in library.
  static void ClassifyJxEventLibrary();
  // Clears the used list and builds the built-in buckets again; true when they were rebuilt at
  // once, false when the library has to be loaded first (it is rebuilt when it arrives).
  static bool RestUseLevel();
  // Marks the library prepared for the event and takes the used pictures out of both libraries.
  static void GetUseLibrary(const std::string& eventName);
  // Empties the event's own buckets (developer option).
  static void ClearLevel();
  // Empties the five built-in buckets (developer option).
  static void ClearJxBuckets();

  // State, for the developer tools and tests.
  static bool IsInit();
  static bool IsJxEventLibraryLoaded();
  static const EventLevelDifficulty& CurrentLevelDifficulty();
  // Pictures left in built-in bucket `difficulty` / in event bucket k (1 to 5).
  static std::size_t JxBucketCount(LevelDifficulty difficulty);
  static std::size_t EventBucketCount(int k);

  // Back to the start of a run (tests).
  static void Reset();
};

}  // namespace game
