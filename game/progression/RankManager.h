#pragma once
// The world and country leaderboards: the 100 highest players by main level, read from the
// cloud collection "users" at most once per refresh interval and cached in the files
// "WorldRank" and "CountryRank" so the screen has rows at once and offline. The player's
// entry is the live player record itself, so the own row follows the current level.
// Main thread; query completions are handled there.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TaskScope.h"
#include "game/progression/UserData.h"

namespace game {

struct RankData {
  std::vector<std::shared_ptr<UserData>> Datas;  // highest level first
};

class RankManager {
 public:
  static constexpr int kBoardSize = 100;

  static RankManager& Instance();

  // Start-up: loads both cache files; acts once per process.
  static void InitRankData();
  static bool IsInitialized();

  // Refresh when the interval has passed since the board's last stored refresh.
  void QueryWorldRank();
  void QueryCountryRank();
  // Start the cloud query now, unless one of that board runs.
  void QueryWorld();
  void QueryCountry();
  bool IsQueryingWorld() const { return _world.querying; }
  bool IsQueryingCountry() const { return _country.querying; }
  // Whether the board is known: read from its cache, or answered by the cloud (empty or not).
  bool HasAnswered(bool world) const { return (world ? _world : _country).answered; }

  std::vector<std::shared_ptr<UserData>>& WorldDatas() { return _world.data.Datas; }
  std::vector<std::shared_ptr<UserData>>& CountryDatas() { return _country.data.Datas; }

  // Puts the live player record in place of the player's entry and re-sorts; a list without
  // the player is left as it is.
  static void InsertUserDataAndSort(std::vector<std::shared_ptr<UserData>>& list);
  // The live player record as a list entry (not owned).
  static std::shared_ptr<UserData> LiveRecord();

  // The board's cache text: {"Datas": [records]}.
  static std::string ToCacheText(const RankData& data);

  static void Reset();

 private:
  struct Board {
    bool world = true;
    const char* file = "";
    bool querying = false;
    bool answered = false;
    RankData data;
  };

  RankManager();
  void InitLocal(Board& board);
  void QueryWhenDue(Board& board);
  void Query(Board& board);
  void OnQueryDone(Board& board, std::vector<std::shared_ptr<UserData>> result);
  void Save(Board& board);
  Board& BoardOf(bool world) { return world ? _world : _country; }
  static void ReQueryWorld();
  static void ReQueryCountry();
  static void ReQuery(bool world);
  static void SubscribeReQuery(bool world);

  Board _world;
  Board _country;
  bool _initialized = false;
  engine::TaskScope _tasks;  // the queries' answers
};

}  // namespace game
