/*
 * Keeps slot flags and bindings for one event at a time beside a lasting list of completed
 * postcards. Methods that take a card's level count go through TryInit first, so the entries they
 * then read with at() exist. SetPass links the two records by noting a postcard when its last open
 * slot is won. TryInit and Pass change memory only; the setters call Save.
 */
#include "game/collections/EventGameData.h"

#include <algorithm>

#include "game/foundation/DateTime.h"
#include "game/foundation/GameLog.h"

namespace game {

// Getters come through here too, so merely asking about another event drops the current slots,
// bindings and count.
void EventGameData::TryInit(const std::string& eventName, int cardIndex, int cardLevelCount) {
  if (currentEventName != eventName) {
    dictionary.reset();
    BindingLevelDic.reset();
    passCount = 0;
    isFirst = true;
    currentEventName = eventName;
  }
  if (!dictionary) dictionary.emplace();
  if (!BindingLevelDic) BindingLevelDic.emplace();
  const std::string key = CardKey(cardIndex);
  // The slot count is fixed when a card is first seen: a card stored with 6 slots keeps 6 even if
  // a later call passes 8. The max keeps a negative count from becoming a huge size.
  if (!dictionary->count(key)) (*dictionary)[key] = std::vector<bool>(static_cast<std::size_t>(std::max(0, cardLevelCount)), false);
  if (!BindingLevelDic->count(key)) (*BindingLevelDic)[key] = {};
}

bool EventGameData::GetIsPass(const std::string& eventName, int cardIndex, int cardLevelCount, int levelIndex) {
  TryInit(eventName, cardIndex, cardLevelCount);
  const std::vector<bool>& flags = dictionary->at(CardKey(cardIndex));
  return levelIndex >= 0 && levelIndex < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(levelIndex)];
}

// Counts this card's flags; passCount is a separate total over the event's cards.
int EventGameData::GetPassCount(const std::string& eventName, int cardIndex, int cardLevelCount) {
  TryInit(eventName, cardIndex, cardLevelCount);
  const std::vector<bool>& flags = dictionary->at(CardKey(cardIndex));
  return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}

void EventGameData::SetPass(const std::string& eventName, int cardIndex, int cardLevelCount, int levelIndex,
                            bool isPass) {
  TryInit(eventName, cardIndex, cardLevelCount);
  std::vector<bool>& flags = dictionary->at(CardKey(cardIndex));
  if (levelIndex < 0 || levelIndex >= static_cast<int>(flags.size())) {
    GameLog::LogError("EventGameData", "SetPass: card " + std::to_string(cardIndex) + " has no slot " +
                                           std::to_string(levelIndex));
    return;
  }
  // Read before the flag changes, so only the step from incomplete to complete is recorded.
  // Winning a slot again on a finished postcard adds no second entry.
  const bool wasComplete = ThisEventPageIsPass(cardIndex);
  if (!flags[static_cast<std::size_t>(levelIndex)] && isPass) ++passCount;
  flags[static_cast<std::size_t>(levelIndex)] = isPass;
  if (!wasComplete && ThisEventPageIsPass(cardIndex)) {
    const DateTime today = DateTime::Now();
    // Card indexes start at 0 but the history numbers from 1: index 2 finished on 9 March 2025 is
    // stored as 3 with "2025.3.9".
    eventPostcardCollectionInformation[eventName].push_back(
        {cardIndex + 1, std::to_string(today.Year()) + "." + std::to_string(today.Month()) + "." +
                            std::to_string(today.Day())});
  }
  Save();
}

// Does not run TryInit, so it speaks for the current event, and a card not yet set up counts as
// incomplete.
bool EventGameData::ThisEventPageIsPass(int cardIndex) const {
  if (!dictionary) return false;
  auto it = dictionary->find(CardKey(cardIndex));
  if (it == dictionary->end()) return false;
  return std::all_of(it->second.begin(), it->second.end(), [](bool pass) { return pass; });
}

int EventGameData::GetPostcardCollectionProgres(const std::string& eventName) const {
  auto it = eventPostcardCollectionInformation.find(eventName);
  if (it == eventPostcardCollectionInformation.end()) return 0;
  int progress = 0;
  // Takes the highest number, not how many there are: entries for 1 and 3 give 3.
  for (const PostcardGetInformation& entry : it->second) progress = std::max(progress, entry.card);
  return progress;
}

std::string EventGameData::GetPostcardCollectionGetTime(const std::string& eventName, int card) const {
  auto it = eventPostcardCollectionInformation.find(eventName);
  if (it == eventPostcardCollectionInformation.end()) return "";
  for (const PostcardGetInformation& entry : it->second)
    if (entry.card == card) return entry.getTime;
  return "";
}

std::optional<AssetConfig> EventGameData::GetBindAssetConfig(const std::string& eventName, int cardIndex,
                                                             int cardLevelCount, int levelIndex) {
  TryInit(eventName, cardIndex, cardLevelCount);
  for (const BindingLevel& binding : BindingLevelDic->at(CardKey(cardIndex)))
    if (binding.index == levelIndex && binding.levelConfig) return binding.levelConfig;
  return std::nullopt;
}

void EventGameData::SetBindAssetConfig(const std::string& eventName, int cardIndex, int cardLevelCount,
                                       BindingLevel binding) {
  TryInit(eventName, cardIndex, cardLevelCount);
  // Appended without replacing: GetBindAssetConfig returns the first match, so a slot that has a
  // picture keeps it.
  BindingLevelDic->at(CardKey(cardIndex)).push_back(std::move(binding));
  Save();
}

void EventGameData::SetIsFirst(bool value) {
  isFirst = value;
  Save();
}

void EventGameData::Pass() {
  if (!dictionary) return;
  for (auto& [card, flags] : *dictionary) {
    // A card with one open slot or none is already where this shortcut would leave it, so the next
    // card is tried.
    if (std::count(flags.begin(), flags.end(), false) < 2) continue;
    bool firstOpenKept = false;
    for (std::size_t i = 0; i < flags.size(); ++i) {
      if (flags[i]) continue;
      if (!firstOpenKept) {
        firstOpenKept = true;
        continue;
      }
      // Flags of won, open, open, open become won, open, won, won. The completion history is not
      // touched, since one slot is still open.
      flags[i] = true;
    }
    return;
  }
}

}  // namespace game
