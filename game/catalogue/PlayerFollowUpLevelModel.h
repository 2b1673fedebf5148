#pragma once
// The queue of the pictures chosen for the coming main levels: normal pictures, hard sets and
// super-hard sets, each head used by the next level of its kind. Saved as JSON under the
// preference key "PlayerFollowUpLevelModel":
//
//   {"normal_levels": [picture, ...], "hard_levels": [{"pics": [...]}], "super_hard_levels": [...]}
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/HardLevelPicConfig.h"
#include "game/catalogue/PicConfig.h"

namespace game {

class PlayerFollowUpLevelModel {
 public:
  std::vector<PicConfig> normal_levels;
  std::vector<HardLevelPicConfig> hard_levels;
  std::vector<SuperHardLevelPicConfig> super_hard_levels;

  int NormalLevelCount() const { return static_cast<int>(normal_levels.size()); }
  int HardLevelCount() const { return static_cast<int>(hard_levels.size()); }
  int SuperHardLevelCount() const { return static_cast<int>(super_hard_levels.size()); }

  // Remove the head of their list (nothing when empty); not saved.
  void CompleteNormalLevel();
  void CompleteHardLevel();
  void CompleteSuperHardLevel();
  // Removes every normal entry with that id; true when any was removed; not saved.
  bool CheckRemoveSameLevel(const PicConfig& picConfig);

  // The head of the normal queue. An empty queue, or one whose head is a null entry (read as an
  // entry without id), is refilled first through `refill` (the picture library's fill and
  // pre-download); nullopt when it stays empty.
  std::optional<PicConfig> GetNormalPicConfig(const std::function<void()>& refill);
  // The head hard set's pictures; throws std::out_of_range when none is queued.
  std::vector<PicConfig> GetHardLevelDatas() const;
  // The head super-hard set's pictures; nullopt when none is queued.
  std::optional<std::vector<PicConfig>> GetSuperHardLevelDatas() const;

  // Starts the downloads of every queued picture (hard and super-hard sets through the queue,
  // at its back).
  void DownloadLevels() const;
  // Every queued id followed by ";": normal, then hard sets, then super-hard sets.
  std::string GetPlayerNextLevelArrName() const;

  // Removes the normal entries and the sets that name an id or generation no file or address may
  // carry (a damaged preference): such a head gave no picture, so play did nothing. The count removed.
  int DropUnsafePictures();

  // The stored queue, without its unsafe entries (logged).
  static PlayerFollowUpLevelModel Load();
  void Save() const;

  std::string ToJson() const;
  friend bool operator==(const PlayerFollowUpLevelModel&, const PlayerFollowUpLevelModel&) = default;
};

}  // namespace game
