#pragma once
// The player's progress in the postcard events, kept in "NativeData/EventGameData.json": for the
// current event, the pass flag and the bound picture of each level slot of its three postcards
// (cards 0 to 2, JSON keys "0" to "2"), the slots won and whether its first level is still to
// start; for every event ever played, the postcards completed and when (the award showcase).
//
// Every operation that names a postcard first runs TryInit, which drops the per-slot state when
// it names another event than the current one; the history stays. A postcard is complete when all
// its slots are won (one without slots counts as complete); an event's progress is the highest
// completed postcard number (1 to 3).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/AssetConfig.h"
#include "game/foundation/NativeDataBase.h"

namespace game {

// A postcard completed: its number (1 to 3) and the local date, "2024.1.5".
struct PostcardGetInformation {
  int card = 0;
  std::string getTime;
};
SPOTDIFF_JSON_FIELDS(PostcardGetInformation, card, getTime)

// The picture bound to a level slot.
struct BindingLevel {
  int index = 0;
  std::optional<AssetConfig> levelConfig;
};
SPOTDIFF_JSON_FIELDS(BindingLevel, index, levelConfig)

class EventGameData : public NativeDataBase<EventGameData> {
 public:
  std::optional<std::string> currentEventName;
  std::map<std::string, std::vector<PostcardGetInformation>> eventPostcardCollectionInformation;
  std::optional<std::map<std::string, std::vector<bool>>> dictionary;              // card -> flag per slot
  std::optional<std::map<std::string, std::vector<BindingLevel>>> BindingLevelDic;  // card -> bindings
  int passCount = 0;
  bool isFirst = true;

  void TryInit(const std::string& eventName, int cardIndex, int cardLevelCount);
  bool GetIsPass(const std::string& eventName, int cardIndex, int cardLevelCount, int levelIndex);
  int GetPassCount(const std::string& eventName, int cardIndex, int cardLevelCount);
  // Sets the slot's flag, counts a newly won slot, records the postcard's completion, and saves.
  void SetPass(const std::string& eventName, int cardIndex, int cardLevelCount, int levelIndex, bool isPass);
  bool ThisEventPageIsPass(int cardIndex) const;
  int GetPostcardCollectionProgres(const std::string& eventName) const;
  std::string GetPostcardCollectionGetTime(const std::string& eventName, int card) const;
  // The slot's first binding that names a picture; none when it has none.
  std::optional<AssetConfig> GetBindAssetConfig(const std::string& eventName, int cardIndex, int cardLevelCount,
                                                int levelIndex);
  void SetBindAssetConfig(const std::string& eventName, int cardIndex, int cardLevelCount, BindingLevel binding);
  bool GetIsFirst() const { return isFirst; }
  void SetIsFirst(bool value);
  // Developer shortcut: in the first card with two or more open slots, wins all but the first open one.
  void Pass();

  static std::string CardKey(int cardIndex) { return std::to_string(cardIndex); }
};

SPOTDIFF_JSON_FIELDS(EventGameData, currentEventName, eventPostcardCollectionInformation, dictionary, BindingLevelDic,
                     passCount, isFirst)

// Whether the event-test mode is on; kept for the developer options, read by nothing else.
class EventTestModData : public NativeDataBase<EventTestModData> {
 public:
  bool IsEventTestMod = false;
};

SPOTDIFF_JSON_FIELDS(EventTestModData, IsEventTestMod)

}  // namespace game
