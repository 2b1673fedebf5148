#pragma once
// The one source of the pictures of every main level. It holds the picture library's models
// (the queue of coming levels, the use counts, the quick-pick stack) and the ignore list, and
// reads the library lists: a downloaded file under "<persistent>/difference_library/" comes
// before the packaged copy. Parsed lists are kept while their file is unchanged, so a pick
// over a large library does not read it again. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Singleton.h"
#include "game/catalogue/NormalLevelSelect.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/HardLevelPicConfig.h"
#include "game/catalogue/PlayerFollowUpLevelModel.h"
#include "game/catalogue/PlayerNotUsedPictureStackModel.h"
#include "game/catalogue/PlayerUsePictureModel.h"

namespace game {

class HardLevelSelectGroup;
class EventPlayedLevelCountChange;

class DifferenceLibraryManager : public engine::Singleton<DifferenceLibraryManager> {
 public:
  using PicList = std::vector<DifferenceLibraryPic>;

  // Picture ids of the packaged main levels, level 1 first.
  static const std::vector<std::string>& PackagedLevelIds();

  DifferenceLibraryManager() = default;
  ~DifferenceLibraryManager() override;

  // Loads the models, the ignore list and the stack, then fills the queue (at once from level
  // 2 on, else at the player's first level change). Never throws; IsInitLibrary is true after.
  engine::Task<void> InitializeLibrary();
  bool IsInitialized() const { return _initialized; }
  bool IsInitLibrary() const { return _initialized; }
  // The pictures of main level `playerLevel`: the packaged one (levels 1 to 4), the queued hard
  // or super-hard set, the replacement, else the head of the normal queue. None when no
  // super-hard set is queued for a super-hard level; an entry without id when nothing is known.
  std::optional<std::vector<PicConfig>> GetLevelDatas(int playerLevel);
  // Tops the queue up to 3 normal pictures, 1 hard and 1 super-hard set, then saves.
  void CheckPlayerFollowUpLevels();
  // Starts the downloads of the replacements of the next three levels and of every queued picture.
  void CacheDownloadPlayerFollowUpLevels();
  // Bookkeeping after main level `completeLevel` was won, before the player's level advances.
  void CompleteLevel(int completeLevel);
  // Developer pick: spends the first levelCount - 3 picks; the last three become the queue.
  void CheatSelectLevel(int levelCount);
  std::optional<PicConfig> SelectNormalLevelPic();
  // The first successful fetch of the run checks the ignore list and the 15-list for updates.
  void OnRemoteFetchComplete(bool success);
  engine::Task<void> HotUpdateIgnoreConfig();
  engine::Task<void> HotUpdate15LibraryConfig();
  // Diagnostic texts of the coming and the played pictures (each id followed by ";"); "" while
  // the models are not loaded.
  std::string GetPlayerNextLevelArrName() const;
  std::string GetPlayerPlayedLevelArrName() const;

  // --- Models (none before they are loaded) -----------------------------------------------
  const std::shared_ptr<const DifferenceLibraryIgnoreConfig>& IgnoreConfig() const { return _ignoreConfig; }
  game::PlayerUsePictureModel* PlayerUsePictureModel() { return _playerUsePictureModel.get(); }
  game::PlayerFollowUpLevelModel* PlayerFollowUpLevelModel() { return _playerFollowUpLevelModel.get(); }
  const std::shared_ptr<PlayerNotUsedPictureStackModel>& PlayerNotUsedPictureStackModel() const {
    return _playerNotUsedPictureStackModel;
  }
  // Reads the queue and the use counts from their preference keys (new models by default).
  void LoadPlayerModels();
  // Reads the stored stack (empty by default) and waits for its filling when it is empty.
  engine::Task<void> InitPlayerPictureStack();

  // --- Library files ----------------------------------------------------------------------
  // "<persistent>/difference_library/<d>_difference_library.json"; the folder is created.
  static std::filesystem::path GetDifferenceLibraryPersistentPath(int diff);
  // "<persistent>/difference_library/difference_ignore.json"; the folder is created.
  static std::filesystem::path GetDifferenceIgnorePersistentPath();
  // The packaged list's address, "<d>_difference_library.json".
  static std::string GetPackageLocation(int diff);

  // The list of difference count `diff`: the downloaded file, else the packaged copy; null when
  // neither reads. A downloaded file that does not read as a list is logged and the packaged
  // copy is used. Pictures whose id or generation is not a safe file name are left out (logged).
  std::shared_ptr<const DifferenceLibraryConfig> LoadDifferenceLibraryConfig(int diff);
  // The same, reading and parsing on a worker.
  engine::Task<std::shared_ptr<const DifferenceLibraryConfig>> LoadDifferenceLibraryConfigAsync(int diff);
  // The library list of `diff` without the pictures named by ignore entries of type "id", kept
  // until the list or the ignore list changes; empty when the list cannot be read.
  std::shared_ptr<const PicList> GetSelectableLibraryPics(int diff);
  // Reads the downloaded ignore list into IgnoreConfig, else (with no list yet) the packaged one.
  // A list that does not read is logged and the one in use stays.
  engine::Task<void> LoadDifferenceLibraryIgnoreConfig();

  // --- Hard-level sets ----------------------------------------------------------------------
  // One picture per entry of the group; none (reported) when a stage finds no picture.
  std::optional<HardLevelPicConfig> SelectHardLevelPic(HardLevelSelectGroup* group);
  std::optional<SuperHardLevelPicConfig> SelectSuperHardLevelPic(HardLevelSelectGroup* group);

 private:
  struct FileStamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
  };
  struct CachedList {
    FileStamp stamp;
    std::shared_ptr<const DifferenceLibraryConfig> list;
    std::shared_ptr<const PicList> selectable;  // made against ignore list version `selectableFor`
    std::uint64_t selectableFor = 0;
  };
  static FileStamp StampOf(const std::filesystem::path& path);
  std::shared_ptr<const DifferenceLibraryConfig> PackagedList(int diff);
  std::shared_ptr<const DifferenceLibraryConfig> Remember(int diff, FileStamp stamp,
                                                          std::shared_ptr<const DifferenceLibraryConfig> list);
  std::optional<std::vector<PicConfig>> SelectSet(HardLevelSelectGroup* group);
  std::optional<std::vector<PicConfig>> ChooseLevelDatas(int playerLevel);
  std::vector<PicConfig> FallbackLevelDatas(int playerLevel);
  std::optional<PicConfig> NormalQueueHead();
  void CheckRemoveIgnoreLevel();
  void OnEventPlayedLevelCountChange(const EventPlayedLevelCountChange& e);
  void DetachFetchHandler();

  std::uint64_t _fetchHandle = 0;
  bool _fetchAttached = false;
  std::unique_ptr<NormalLevelSelect> _normalLevelSelect;

  bool _initialized = false;
  std::shared_ptr<const DifferenceLibraryIgnoreConfig> _ignoreConfig;
  std::uint64_t _ignoreVersion = 1;  // grows with every ignore list set
  std::unique_ptr<game::PlayerFollowUpLevelModel> _playerFollowUpLevelModel;
  std::unique_ptr<game::PlayerUsePictureModel> _playerUsePictureModel;
  std::shared_ptr<game::PlayerNotUsedPictureStackModel> _playerNotUsedPictureStackModel;
  std::map<int, CachedList> _lists;
  std::map<int, std::shared_ptr<const DifferenceLibraryConfig>> _packaged;
};

}  // namespace game
