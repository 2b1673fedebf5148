#pragma once
// Only the start-up entry exists so far; it acts once per process.
namespace game {

class RankManager {
 public:
  static void InitRankData();
  static bool IsInitialized();
  static void Reset();
};

}  // namespace game
