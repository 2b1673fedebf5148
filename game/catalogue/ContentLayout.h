#pragma once
// Where every file of the picture content lives, shared by the content generator, the
// content checker, the content server and the game, so the four agree.
//
// A content tree is a folder laid out as the content server serves it (the paths below
// are relative to the content root, which is the server's address or a file:// folder):
//
//   PicAssets/Android/<id>                                  picture bundle
//   PicAssets/thumbnail/<id>/base.0.7.thumbnail.jpg         large thumbnail (first special level)
//   PicAssets/thumbnail/<id>/base.0.3.thumbnail.jpg         small thumbnail (the others)
//   PicThumbnailAssets/Android/<id>_thum                    review thumbnail bundle (every downloaded picture)
//   difference-picture-library/15_difference_library_release.json   (and _debug)
//   difference-picture-library/library_ignore.json
//   Level/special-2.33.0-release.json                       special level list (and -debug)
//   jix/main_replace_config/main_level_replace_config_2.33.0_release.json   (and _debug)
//   RemoteConfig/remote_config.json                         the remote-configuration document
//   jix/atlas/...                                           the collections (below)
//   jix/postcard_resource/Android/<name>.ab                 postcard event bundle ("il_data", "color",
//                                                           "level_difficulty", "event_library", "1"-"3", "guide")
//
// and, beside them, the copies that ship inside the app, under "packaged/":
//
//   packaged/<d>_difference_library.json                    library list of d differences
//   packaged/library_ignore.json
//   packaged/GameConfigs/PackageLevelConfig.json            the packaged levels' table
//   packaged/Configs/MainReplaceConfig.json                 the replacement table
//   packaged/Configs/Event/JXEventLibraryLevelConfig.json   the built-in postcard event picture library
//   packaged/Android/<id>                                   packaged picture bundle (streaming assets)
//
// Inside a picture bundle: the text "Data" (LevelData JSON), the sprite "base", one patch
// sprite "mix_<n>" and, where the picture has them, one frame sprite "mix_<n>_frame" per
// difference n (from 1).
//
// Picture ids and storage generations go into file names on the device and into
// addresses, so only safe names are accepted (IsSafeContentName).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/catalogue/PackageLevelConfig.h"

namespace game::content {

inline constexpr std::string_view kPlatformName = "Android";

// --- Served files --------------------------------------------------------------------
inline constexpr std::string_view kPicAssetsFolder = "PicAssets";
inline constexpr std::string_view kBundleFolder = "PicAssets/Android";
inline constexpr std::string_view kThumbnailFolder = "PicAssets/thumbnail";
inline constexpr std::string_view kThumbnailHighName = "base.0.7.thumbnail.jpg";
inline constexpr std::string_view kThumbnailLowName = "base.0.3.thumbnail.jpg";

inline constexpr std::string_view kLibraryFolder = "difference-picture-library";
inline constexpr std::string_view kLibrary15Release = "difference-picture-library/15_difference_library_release.json";
inline constexpr std::string_view kLibrary15Debug = "difference-picture-library/15_difference_library_debug.json";
inline constexpr std::string_view kIgnoreList = "difference-picture-library/library_ignore.json";

inline constexpr std::string_view kSpecialListRelease = "Level/special-2.33.0-release.json";
inline constexpr std::string_view kSpecialListDebug = "Level/special-2.33.0-debug.json";

inline constexpr std::string_view kMainReplaceRelease =
    "jix/main_replace_config/main_level_replace_config_2.33.0_release.json";
inline constexpr std::string_view kMainReplaceDebug =
    "jix/main_replace_config/main_level_replace_config_2.33.0_debug.json";

// {"entries": {key: text}}; records whose defaults name content hosts are left out, so
// their defaults follow wherever the tree is served from.
inline constexpr std::string_view kRemoteConfigDocument = "RemoteConfig/remote_config.json";
// The daily-task icons, by the file names the task lists give.
inline constexpr std::string_view kDailyTaskIconFolder = "jix/daily_task_resource";
// The postcard event bundles, by the bundle names of the event schedule ("postcard_event").
inline constexpr std::string_view kPostcardBundleFolder = "jix/postcard_resource/Android";

// "PicAssets/Android/<id>"
inline std::string BundlePath(std::string_view id) {
  return std::string(kBundleFolder) + "/" + std::string(id);
}
// "jix/postcard_resource/Android/<name>.ab"
inline std::string PostcardBundlePath(std::string_view name) {
  return std::string(kPostcardBundleFolder) + "/" + std::string(name) + ".ab";
}
// "PicAssets/thumbnail/<id>/base.0.7.thumbnail.jpg" (isHigh) or ".../base.0.3.thumbnail.jpg"
inline std::string ThumbnailPath(std::string_view id, bool isHigh) {
  return std::string(kThumbnailFolder) + "/" + std::string(id) + "/" +
         std::string(isHigh ? kThumbnailHighName : kThumbnailLowName);
}
// "PicThumbnailAssets/Android/<id>_thum": a bundle holding the picture's review thumbnail as its
// one sprite "thumbnail", for the developer tools' level review gallery.
inline constexpr std::string_view kReviewThumbnailFolder = "PicThumbnailAssets/Android";
inline std::string ReviewThumbnailBundlePath(std::string_view id) {
  return std::string(kReviewThumbnailFolder) + "/" + std::string(id) + "_thum";
}

// --- Collections ----------------------------------------------------------------------
//   jix/atlas/atlas_release.json (and _debug)   the collection list (AtlasConfig)
//   jix/atlas/config/<collection>.json          a collection's level list (AtlasLevelConfig)
//   jix/atlas/cover/<collection>.png            its cover
//   jix/atlas/thumbnail/<picture>.png           a collection picture's thumbnail
// A collection picture's bundle is the picture's bundle above. The lists give these files as
// addresses relative to the content root, which the content-link rewriting puts on the host.
inline constexpr std::string_view kAtlasListRelease = "jix/atlas/atlas_release.json";
inline constexpr std::string_view kAtlasListDebug = "jix/atlas/atlas_debug.json";

inline std::string AtlasLevelListPath(std::string_view collection) {
  return "jix/atlas/config/" + std::string(collection) + ".json";
}
inline std::string AtlasCoverPath(std::string_view collection) {
  return "jix/atlas/cover/" + std::string(collection) + ".png";
}
inline std::string AtlasThumbnailPath(std::string_view picture) {
  return "jix/atlas/thumbnail/" + std::string(picture) + ".png";
}

// --- Packaged copies (the app's own assets) -------------------------------------------
inline constexpr std::string_view kPackagedFolder = "packaged";
inline constexpr std::string_view kPackagedIgnoreName = "library_ignore.json";
// Addressable keys of the packaged records; their files add ".json".
inline constexpr std::string_view kPackageLevelConfigAddress = PackageLevelConfig::addressablePath;
inline constexpr std::string_view kMainReplaceResource = "Configs/MainReplaceConfig";
// The difference counts whose library lists ship with the app.
inline constexpr int kPackagedLibraryCounts[] = {15, 10, 9, 8, 7, 6, 5};

// "<d>_difference_library.json": the packaged list's address and file name.
inline std::string PackagedLibraryListName(int diff) {
  return std::to_string(diff) + "_difference_library.json";
}
// "Android/<id>", inside the packaged (streaming-assets) folder.
inline std::string PackagedBundlePath(std::string_view id) {
  return std::string(kPlatformName) + "/" + std::string(id);
}

// --- Inside a picture bundle -----------------------------------------------------------
inline constexpr std::string_view kDataAsset = "Data";
inline constexpr std::string_view kBaseSprite = "base";
inline constexpr std::string_view kMixMarker = "mix_";
inline constexpr std::string_view kFrameSuffix = "_frame";

// "mix_<n>"
inline std::string PatchSpriteName(int difference) { return "mix_" + std::to_string(difference); }
// "mix_<n>_frame"
inline std::string FrameSpriteName(int difference) { return "mix_" + std::to_string(difference) + "_frame"; }

enum class SpriteRole { Other, Base, Patch, Frame };

struct SpriteNameInfo {
  SpriteRole role = SpriteRole::Other;
  int difference = 0;  // patches and frames; 0 when the number part does not parse
};

// How the game reads a sprite's name: "base"; a name containing "mix_" that splits on "_"
// into 2 parts is a patch, into 3 parts a frame, the second part being the difference
// number; anything else is ignored.
SpriteNameInfo ClassifySpriteName(std::string_view name);

// --- Names -----------------------------------------------------------------------------
inline constexpr std::size_t kMaxContentNameBytes = 128;

// Letters, digits, "_", "-" and "." only, not empty, at most kMaxContentNameBytes, no "..".
bool IsSafeContentName(std::string_view name);

// The text after the first "?generation=" up to the next "&" (or the end); empty without one.
std::string GenerationCode(std::string_view link);

}  // namespace game::content
