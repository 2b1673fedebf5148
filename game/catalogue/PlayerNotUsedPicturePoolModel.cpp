/*
 * Holds the pictures the player has not used yet and moves the pool through its phases. Each
 * InitModel call advances one step, starts the library loads for that step, waits for them and
 * then takes out the ignored pictures. LoadConfig appends to pics and skips what the player has
 * used. The phase and score are saved with the pictures, so the rotation goes on from the stored
 * step.
 */
#include "game/catalogue/PlayerNotUsedPicturePoolModel.h"

#include <unordered_set>

#include "engine/core/Async.h"
#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/PlayerUsePictureModel.h"
#include "game/foundation/LocalStorageKit.h"

namespace game {

namespace {
constexpr int kMidDiffs[] = {9, 8, 7, 6, 5};
}  // namespace

void to_json(engine::Json& j, const PlayerNotUsedPicturePoolModel& pool) {
  j = engine::Json::object();
  // The number is what gets stored, so renumbering the enum would change the phase of pools
  // already saved.
  j["poolType"] = static_cast<int>(pool.poolType);
  j["score"] = pool.score;
  catalogue_json::WriteList(j, "pics", pool.pics);
  j["ignoreList"] = pool.ignoreList;
}

void from_json(const engine::Json& j, PlayerNotUsedPicturePoolModel& pool) {
  if (!engine::json_detail::BeginRecord(j, "PlayerNotUsedPicturePoolModel")) return;
  engine::JsonReadMember(j, "poolType", pool.poolType);
  engine::JsonReadMember(j, "score", pool.score);
  catalogue_json::ReadCappedList(j, "pics", DifferenceLibraryConfig::kMaxPictures * 2, pool.pics);
  engine::JsonReadMember(j, "ignoreList", pool.ignoreList);
}

// The steps run: 15 differences; 10 with score 3, 2, 1; 9 to 5 with score 3, 2, 1; then 15 again.
// Pics is not cleared here, so new pictures join those still left.
engine::Task<void> PlayerNotUsedPicturePoolModel::InitModel() {
  std::vector<engine::Task<void>> loads;
  auto loadMid = [&](int withScore) {
    for (int diff : kMidDiffs) loads.push_back(LoadConfig(diff, withScore));
  };
  switch (poolType) {
    case PicturePoolType::none:
      poolType = PicturePoolType::diff15;
      score = 0;
      loads.push_back(LoadConfig(15));
      break;
    case PicturePoolType::diff15:
      poolType = PicturePoolType::diff10;
      score = 3;
      loads.push_back(LoadConfig(10, score));
      break;
    case PicturePoolType::diff10: {
      // old is the score before the decrement. From 3 the phase stays and loads score 2; from 1 it
      // moves on to diff5To9 and starts again at 3.
      const int old = score--;
      if (old >= 2 && old <= 4) {
        loads.push_back(LoadConfig(10, score));
      } else {
        poolType = PicturePoolType::diff5To9;
        score = 3;
        loadMid(score);
      }
      break;
    }
    case PicturePoolType::diff5To9: {
      const int old = score--;
      if (old >= 2 && old <= 4) {
        loadMid(score);
      } else {
        // The use records are cleared before the load because LoadConfig filters by them;
        // otherwise pictures used in the last round would stay out of the new one.
        if (auto* used = DifferenceLibraryManager::Instance().PlayerUsePictureModel()) used->ClearUseDict();
        poolType = PicturePoolType::diff15;
        score = 0;
        loads.push_back(LoadConfig(15));
      }
      break;
    }
  }
  engine::Task<void> all = engine::WhenAll(std::move(loads));
  co_await all;
  // This has to follow all the loads, since it filters only what is already in pics.
  RemoveIgnorePics();
}

engine::Task<void> PlayerNotUsedPicturePoolModel::LoadConfig(int diff, std::optional<int> withScore) {
  engine::Task<std::shared_ptr<const DifferenceLibraryConfig>> reading =
      DifferenceLibraryManager::Instance().LoadDifferenceLibraryConfigAsync(diff);
  std::shared_ptr<const DifferenceLibraryConfig> library = co_await reading;
  // A library that could not be had adds nothing, and the phase has already moved on by then.
  if (!library) co_return;
  // The use records are fetched after the await, so no pointer to them is held while the coroutine
  // is suspended.
  const auto* used = DifferenceLibraryManager::Instance().PlayerUsePictureModel();
  const std::map<std::string, int>* counts = used ? used->GetDiffUseDict(diff) : nullptr;
  for (const auto& pic : library->datas) {
    // Without withScore every rating is taken, as in the 15-difference phase.
    if (withScore && pic.rate_score != *withScore) continue;
    // Being in the records is enough to leave a picture out; the stored number is not looked at.
    if (counts && counts->contains(pic.id)) continue;
    pics.push_back(pic);
  }
}

void PlayerNotUsedPicturePoolModel::RemoveIgnorePics() {
  const auto& ignore = DifferenceLibraryManager::Instance().IgnoreConfig();
  if (!ignore || ignore->datas.empty()) return;
  std::unordered_set<std::string> ids;
  for (const auto& item : ignore->datas) ids.insert(item.id);
  // The predicate also notes each removed id in ignoreList, which is saved with the pool. erase_if
  // calls it once per picture, so no removal is noted twice.
  std::erase_if(pics, [&](const DifferenceLibraryPic& pic) {
    if (!ids.contains(pic.id)) return false;
    ignoreList.push_back(pic.id);
    return true;
  });
}

PlayerNotUsedPicturePoolModel PlayerNotUsedPicturePoolModel::Load() {
  return LocalStorageKit::GetData(PrefKeys::PlayerNotUsedPicturePoolModel, PlayerNotUsedPicturePoolModel{})
      .value_or(PlayerNotUsedPicturePoolModel{});
}

void PlayerNotUsedPicturePoolModel::Save() const {
  LocalStorageKit::SetData(PrefKeys::PlayerNotUsedPicturePoolModel, *this);
}

std::string PlayerNotUsedPicturePoolModel::ToJson() const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, false);
}

}  // namespace game
