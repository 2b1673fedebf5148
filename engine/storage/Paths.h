#pragma once
// The app's three folders: persistent data (survives restarts; the app sets it from
// --data-dir), packaged assets (read-only content shipped with the app), and a
// temporary cache that the system may clear. Each getter creates its folder on demand.
#include <cstdint>
#include <filesystem>

namespace engine {

// The folders' part of a run's settings (filled by the composition root).
struct PathSettings {
  std::filesystem::path persistentData;  // empty: the user's data folder
};

class Paths {
 public:
  // Default: $XDG_DATA_HOME/spotdiff, else ~/.local/share/spotdiff.
  static std::filesystem::path PersistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path folder);
  // Changes whenever the persistent data folder is set or reset: a holder of a path under it can
  // tell the path is stale without a file-system call.
  static std::uint64_t PersistentDataGeneration();

  // Default: an "assets" folder next to the executable or a few levels above it, else the
  // one in the source tree. Not created: a missing assets folder means nothing is packaged.
  static std::filesystem::path AssetsPath();
  static void SetAssetsPath(std::filesystem::path folder);
  // Packaged files read by path rather than by key (asset bundles): "StreamingAssets" in the assets folder.
  static std::filesystem::path StreamingAssetsPath();
  // Another folder for those files (tests); an empty path or Reset goes back to the one in the assets folder.
  static void SetStreamingAssetsPath(std::filesystem::path folder);

  // Default: a folder in the system temp dir, private to this user and distinct per data folder.
  static std::filesystem::path TemporaryCachePath();
  static void SetTemporaryCachePath(std::filesystem::path folder);

  // Back to the defaults above (tests).
  static void Reset();

  static std::filesystem::path DefaultPersistentDataPath();
  static std::filesystem::path DefaultAssetsPath();
  static std::filesystem::path DefaultTemporaryCachePath(const std::filesystem::path& persistentData);
};

}  // namespace engine
