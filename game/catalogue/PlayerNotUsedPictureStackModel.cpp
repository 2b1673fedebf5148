/*
 * Keeps a stock of unique pictures, refilled from the stored pool. Pictures move rather than being
 * copied: what Select takes is erased from the pool, so pool and stack have to be saved together,
 * or a picture is lost or offered twice. Refills and parsing go through Add, which keeps the
 * vector and the id set in step. RemovePic drives the top-ups and, once the stack has run dry,
 * starts InitStackModel, which may suspend while the pool changes phase.
 */
#include "game/catalogue/PlayerNotUsedPictureStackModel.h"

#include <algorithm>

#include "engine/core/Async.h"
#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/GameDefine.h"
#include "game/catalogue/PlayerNotUsedPicturePoolModel.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/LocalStorageKit.h"
#include "game/foundation/RandomUtil.h"

namespace game {

void to_json(engine::Json& j, const PlayerNotUsedPictureStackModel& stack) {
  j = engine::Json::object();
  j["poolType"] = static_cast<int>(stack.poolType);
  catalogue_json::WriteList(j, "pics", stack.Pics());
}

void from_json(const engine::Json& j, PlayerNotUsedPictureStackModel& stack) {
  if (!engine::json_detail::BeginRecord(j, "PlayerNotUsedPictureStackModel")) return;
  engine::JsonReadMember(j, "poolType", stack.poolType);
  std::vector<DifferenceLibraryPic> pics;
  catalogue_json::ReadCappedList(j, "pics", DifferenceLibraryConfig::kMaxPictures, pics);
  // Going through FromPics rebuilds the id set, which is not stored, and keeps only the first of
  // two stored pictures with the same id.
  stack.FromPics(std::move(pics));
}

void PlayerNotUsedPictureStackModel::FromPics(std::vector<DifferenceLibraryPic> pics) {
  _pics.clear();
  _ids.clear();
  for (auto& pic : pics) Add(pic);
}

// The set insert decides: a repeated id leaves both containers untouched.
bool PlayerNotUsedPictureStackModel::Add(const DifferenceLibraryPic& pic) {
  if (!_ids.insert(pic.id).second) return false;
  _pics.push_back(pic);
  return true;
}

engine::Task<void> PlayerNotUsedPictureStackModel::InitStackModel() { return InitStackModel(shared_from_this()); }

// Static, with the shared_ptr taken by value, so the coroutine frame keeps the stack alive across
// the co_await even if the caller drops its reference.
engine::Task<void> PlayerNotUsedPictureStackModel::InitStackModel(std::shared_ptr<PlayerNotUsedPictureStackModel> self) {
  PlayerNotUsedPicturePoolModel pool = PlayerNotUsedPicturePoolModel::Load();
  if (pool.IsEmptyPool()) {
    engine::Task<void> next = pool.InitModel();
    co_await next;
  }
  // Has to be set before Select, which reads it to choose between taking the head and drawing at
  // random.
  self->poolType = pool.poolType;
  self->Select(pool);
  pool.Save();
  self->Save();
}

void PlayerNotUsedPictureStackModel::Select(PlayerNotUsedPicturePoolModel& pool) {
  int n = GameDefine::QuickPickPoolCapacity - Count();
  if (n <= 0) return;
  // With 299 pictures left and a capacity of 400, n is 101; a pool of 40 lowers it to 40, so the
  // erase and the draws stay inside the list.
  n = std::min(n, static_cast<int>(pool.pics.size()));
  if (poolType == PicturePoolType::diff15) {
    // A picture whose id is already in the stack is refused by Add but still leaves the pool, so
    // the stack can end below its capacity.
    for (int i = 0; i < n; ++i) Add(pool.pics[static_cast<std::size_t>(i)]);
    pool.pics.erase(pool.pics.begin(), pool.pics.begin() + n);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int at = RandomUtil::NextInt(0, static_cast<int>(pool.pics.size()));
    Add(pool.pics[static_cast<std::size_t>(at)]);
    // Order among the remaining pool pictures does not matter to random draws: swap-remove.
    pool.pics[static_cast<std::size_t>(at)] = std::move(pool.pics.back());
    pool.pics.pop_back();
  }
}

void PlayerNotUsedPictureStackModel::RemovePic(std::string_view id) {
  if (_ids.erase(std::string(id)) > 0) {
    std::erase_if(_pics, [&](const DifferenceLibraryPic& pic) { return pic.id == id; });
  }
  if (Count() >= GameDefine::QuickPickPoolFill) {
    Save();
    return;
  }
  // An emptied stack needs InitStackModel, since the top-up below cannot move an empty pool to its
  // next phase. The empty state is saved first because the refill may finish later.
  if (IsEmptyPool()) {
    Save();
    engine::Forget(InitStackModel(), [](std::exception_ptr error) { FirebaseExtension::LogException(error); });
    return;
  }
  // A stack that still holds pictures takes only what the current phase has left; with an empty
  // pool it just shrinks until the branch above applies.
  PlayerNotUsedPicturePoolModel pool = PlayerNotUsedPicturePoolModel::Load();
  if (!pool.IsEmptyPool()) {
    Select(pool);
    pool.Save();
  }
  Save();
}

void PlayerNotUsedPictureStackModel::RemovePic(const HardLevelPicConfig& set) {
  for (const auto& pic : set.pics) RemovePic(pic.id);
}

void PlayerNotUsedPictureStackModel::RemoveSuperPic(const SuperHardLevelPicConfig& set) {
  for (const auto& pic : set.pics) RemovePic(pic.id);
}

std::shared_ptr<PlayerNotUsedPictureStackModel> PlayerNotUsedPictureStackModel::Load() {
  // Made as a shared object and filled member by member, because InitStackModel calls
  // shared_from_this.
  auto stack = std::make_shared<PlayerNotUsedPictureStackModel>();
  std::optional<PlayerNotUsedPictureStackModel> stored =
      LocalStorageKit::GetData(PrefKeys::PlayerNotUsedPictureStackModel, PlayerNotUsedPictureStackModel{});
  if (stored) {
    stack->poolType = stored->poolType;
    stack->_pics = std::move(stored->_pics);
    stack->_ids = std::move(stored->_ids);
  }
  return stack;
}

void PlayerNotUsedPictureStackModel::Save() const {
  LocalStorageKit::SetData(PrefKeys::PlayerNotUsedPictureStackModel, *this);
}

std::string PlayerNotUsedPictureStackModel::ToJson() const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, false);
}

}  // namespace game
