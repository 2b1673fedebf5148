#pragma once
// How often each level was started since it was last won, kept in one preference as JSON.
// Level ids are the level category, "-" and the level number ("Main-12").
//
// Older builds kept only a list of ids started and not yet won; a stored list is read as one
// start per id, and the record is saved back without it.
#include <map>
#include <string>
#include <vector>

namespace game {

class PlayerNoFinishLevelData {
 public:
  static constexpr const char* PrefsKey = "PlayerNoFinishLevelData";

  // Loaded from the preference on first use.
  static PlayerNoFinishLevelData& Instance();
  // Drops the loaded instance; the next use reads the preference again.
  static void Reset();

  // The id's count becomes 1 when absent, else grows by one; saved; the new count.
  int AddPlayCount(const std::string& levelID);
  // Drops the id's count and saves; whether it was there.
  bool Remove(const std::string& levelID);
  void Save() const;

  std::map<std::string, int> levelPlayedCountDic;
  std::vector<std::string> noFinishLevelList;

 private:
  static PlayerNoFinishLevelData Load();
};

}  // namespace game
