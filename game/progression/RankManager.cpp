/*
 * Fills two boards, world and country, first from their cache files and later from cloud queries.
 * The interval check leads to Query, whose answer goes to OnQueryDone: it refills the list, puts
 * in the live player record, sorts and saves. A query that cannot start or fails subscribes a
 * retry to OnBackUpdateEvent, which waits for a signed-in user id and then queries again. Both
 * boards run through the same code, told apart by their `world` flag.
 */
#include "game/progression/RankManager.h"

#include <algorithm>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/FireStoreConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GameLoopCoroutine.h"
#include "game/foundation/TimeUtility.h"
#include "game/progression/FireStoreUserData.h"
#include "game/progression/FirebaseFireStoreUtil.h"
#include "game/progression/UserInfoManager.h"
#include "platform/firestore/FirebaseFirestore.h"

namespace game {

namespace fb = platform::firebase;

namespace {
constexpr const char* kWorldRankFile = "WorldRank";
constexpr const char* kCountryRankFile = "CountryRank";
// A board of 100 records is a few tens of KiB; anything far larger is not a cache of ours.
constexpr std::size_t kMaxCacheBytes = std::size_t{4} << 20;
}  // namespace

// The flag picks the query filter, the stored refresh time and the retry function of a board. Flag
// and file name are set only here, and Reset leaves them alone.
RankManager::RankManager() {
  _world.world = true;
  _world.file = kWorldRankFile;
  _country.world = false;
  _country.file = kCountryRankFile;
}

RankManager& RankManager::Instance() {
  static RankManager instance;
  return instance;
}

void RankManager::InitRankData() {
  RankManager& self = Instance();
  if (self._initialized) return;
  self._initialized = true;
  self.InitLocal(self._world);
  self.InitLocal(self._country);
  SPOTDIFF_LOG("RankManager", "leaderboards loaded");
}

bool RankManager::IsInitialized() { return Instance()._initialized; }

std::shared_ptr<UserData> RankManager::LiveRecord() {
  // The deleter does nothing because UserInfoManager owns the record; dropping the last pointer
  // must not free it. The pointer does not keep the record alive either.
  return std::shared_ptr<UserData>(&UserInfoManager::Instance().Data(), [](UserData*) {});
}

std::string RankManager::ToCacheText(const RankData& data) {
  engine::Json list = engine::Json::array();
  // The live player entry is written with its values of this moment, so the file holds a snapshot
  // that goes stale as the player advances.
  for (const auto& entry : data.Datas) list.push_back(entry->ToJson());
  engine::Json root = engine::Json::object();
  root["Datas"] = std::move(list);
  return root.dump();
}

void RankManager::InitLocal(Board& board) {
  const auto path = engine::Paths::PersistentDataPath() / board.file;
  // No file is the normal state before the first saved refresh: the board stays empty and
  // unanswered, and nothing is logged.
  if (!engine::FileSystem::IsFile(path)) return;
  auto text = engine::FileSystem::ReadText(path, kMaxCacheBytes);
  if (!text) {
    GameLog::LogError(text.error);
    return;
  }
  engine::Json root = engine::ParseJsonOrDiscarded(*text);
  if (root.is_discarded() || !root.is_object() || !root.contains("Datas") || !root["Datas"].is_array()) {
    SPOTDIFF_LOG_WARNING("RankManager", std::string("unreadable leaderboard cache ") + board.file + " skipped");
    return;
  }
  // Collected aside, so the board changes only once the file has passed the checks above. Entries
  // that are not objects are skipped singly.
  RankData loaded;
  for (const auto& entry : root["Datas"]) {
    if (entry.is_object()) loaded.Datas.push_back(std::make_shared<UserData>(UserData::FromJson(entry)));
  }
  board.data = std::move(loaded);
  // Also set for a cache with an empty list. The refresh time is not touched, so the interval
  // still decides when the cloud is asked.
  board.answered = true;
  // The cached own entry may be old: saved at level 10 with the player now at 14, it is replaced
  // by the live record and moves up.
  InsertUserDataAndSort(board.data.Datas);
}

void RankManager::InsertUserDataAndSort(std::vector<std::shared_ptr<UserData>>& list) {
  SPOTDIFF_LOG_WARNING("InsertUserDataAndSort");
  const std::string& self = UserInfoManager::Instance().Data().UDID();
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry->UDID() == self; });
  // Leaves before the sort, so a list without the player keeps the order it came in.
  if (found == list.end()) return;
  *found = LiveRecord();
  // The sort is stable, so entries that compare equal keep the order of the cloud or the cache.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
}

void RankManager::QueryWorldRank() { QueryWhenDue(_world); }
void RankManager::QueryCountryRank() { QueryWhenDue(_country); }
void RankManager::QueryWorld() { Query(_world); }
void RankManager::QueryCountry() { Query(_country); }

void RankManager::QueryWhenDue(Board& board) {
  const LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  const long long last = board.world ? local.LastWorldRankTime : local.LastCountryRankTime;
  // The interval is in hours and the time stamps are in seconds. With an interval of 6 and a last
  // refresh at 1000000, the board is due from 1021600 on.
  const long long interval = GameConfig::GetConfig<FireStoreConfig>()->rank_interval;
  if (static_cast<long long>(TimeUtility::GetCurrentTimeStamp()) - last >= interval * 3600) Query(board);
}

void RankManager::Query(Board& board) {
  // One query per board at a time; a further call is dropped, not queued.
  if (board.querying) return;
  const UserData& player = UserInfoManager::Instance().Data();
  // Without the player's id the start is left to the retry, which first stores the signed-in user
  // id.
  if (player.UDID().empty()) {
    SubscribeReQuery(board.world);
    return;
  }
  // From here the board is blocked until the answer, an exception or Reset clears the flag; a new
  // way out of this function has to clear it too.
  board.querying = true;
  SPOTDIFF_LOG_WARNING(board.world ? "Start QueryWorld" : "Start QueryCountry");
  fb::DocumentQuery query;
  query.collection = UserInfoManager::kUsersCollection;
  // The country board asks only for players whose country equals the player's own; the world board
  // has no filter.
  if (!board.world) {
    query.whereField = "_country";
    query.whereValue = player.Country();
  }
  // Ordering before the limit makes the cloud return the highest levels and not just some 100
  // records.
  query.orderByField = "_level";
  query.descending = true;
  query.limit = kBoardSize;
  // The callback outlives this call, so it takes the flag by value and looks its board up again.
  const bool world = board.world;
  try {
    auto task = fb::FirebaseFirestore::DefaultInstance().QueryAsync(std::move(query));
    // On the main thread, so the boards are replaced there, never half-way under the screen; a
    // query started before a reset touches nothing after it.
    _tasks.OnCompleted(task, [world](const engine::Task<std::vector<fb::DocumentSnapshot>>& answer) {
      RankManager& self = Instance();
      Board& board = self.BoardOf(world);
      // Cleared before the outcome is examined, so that after a failure the retry gets past the
      // guard in Query.
      board.querying = false;
      if (!answer.IsSucceeded()) {
        GameLog::LogError(std::string(world ? "QueryWorld" : "QueryCountry") + " failed: " +
                          FirebaseFireStoreUtil::FailureText(answer.Exception(), answer.IsCanceled()));
        SubscribeReQuery(world);
        return;
      }
      std::vector<std::shared_ptr<UserData>> result;
      // Documents that do not convert are left out, so a board can hold fewer rows than the cloud
      // returned.
      for (const auto& snapshot : answer.Result()) {
        if (auto cloud = FireStoreUserData::FromDocument(snapshot.data))
          result.push_back(std::make_shared<UserData>(cloud->ToUserData()));
      }
      self.OnQueryDone(board, std::move(result));
    });
  } catch (const std::exception& e) {
    // The exception left no answer to wait for, so the flag is cleared here; otherwise the board
    // would stay blocked until Reset.
    board.querying = false;
    GameLog::LogError(e.what());
    SubscribeReQuery(world);
  }
}

void RankManager::OnQueryDone(Board& board, std::vector<std::shared_ptr<UserData>> result) {
  // In place: the screen holds a reference to this list.
  board.answered = true;
  // The vector object stays the same, but iterators and element references into it become invalid.
  board.data.Datas.clear();
  for (auto& entry : result) board.data.Datas.push_back(std::move(entry));
  InsertUserDataAndSort(board.data.Datas);
  Save(board);
}

void RankManager::Save(Board& board) {
  // An empty answer is neither stored nor counted as a refresh: the earlier cache file stays, and
  // the next due check may query again.
  if (board.data.Datas.empty()) return;
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  const int now = TimeUtility::GetCurrentTimeStamp();
  if (board.world) {
    local.UpdateWorldRankTime(now);
  } else {
    local.UpdateCountryRankTime(now);
  }
  std::string error;
  if (!engine::FileSystem::WriteFileAtomic(engine::Paths::PersistentDataPath() / board.file,
                                           ToCacheText(board.data), &error)) {
    GameLog::LogError(error);
  }
}

void RankManager::SubscribeReQuery(bool world) {
  // Unsubscribing relies on an Action built from the same static function matching the earlier
  // one, which is why each board has its own function without arguments.
  const GameLoopCoroutine::Action action(world ? &RankManager::ReQueryWorld : &RankManager::ReQueryCountry);
  // One subscription, however often a query could not start.
  GameLoopCoroutine::OnBackUpdateEvent.Unsubscribe(action);
  GameLoopCoroutine::OnBackUpdateEvent.Subscribe(action);
}

void RankManager::ReQueryWorld() { ReQuery(true); }
void RankManager::ReQueryCountry() { ReQuery(false); }

void RankManager::ReQuery(bool world) {
  const std::optional<std::string> userId = FirebaseExtension::CurrentAuthUserID();
  // Not signed in yet: the subscription stays, so the next event tries again.
  if (!userId) return;
  UserInfoManager::Instance().Data().SetPlayerID(*userId, true);
  // Has to come before Query, which may subscribe this same function again when it cannot start;
  // unsubscribing afterwards would remove that new retry.
  GameLoopCoroutine::OnBackUpdateEvent.Unsubscribe(
      GameLoopCoroutine::Action(world ? &RankManager::ReQueryWorld : &RankManager::ReQueryCountry));
  RankManager& self = Instance();
  self.Query(self.BoardOf(world));
}

void RankManager::Reset() {
  RankManager& self = Instance();
  // Dropping the pending answers comes first. As their callbacks no longer run, the querying flags
  // are cleared by hand below.
  self._tasks.Reset();
  self._world.querying = false;
  self._world.answered = false;
  // Empties the list inside the board, so a reference from WorldDatas() stays valid and sees no
  // rows. The cache files and stored refresh times remain, and InitRankData can load the files
  // again.
  self._world.data = {};
  self._country.querying = false;
  self._country.answered = false;
  self._country.data = {};
  self._initialized = false;
  GameLoopCoroutine::OnBackUpdateEvent.Unsubscribe(GameLoopCoroutine::Action(&RankManager::ReQueryWorld));
  GameLoopCoroutine::OnBackUpdateEvent.Unsubscribe(GameLoopCoroutine::Action(&RankManager::ReQueryCountry));
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RankManager::Reset(); });
}  // namespace

}  // namespace game
