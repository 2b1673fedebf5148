#pragma once
// Content-wide constants and the content hosts. The hosts are settings of the deployment: the
// app sets the content root from its options (a served HTTPS address, or the sample content as
// a file:// URL); every other host defaults to addresses under that root.
#include <optional>
#include <string>
#include <string_view>

#include "game/catalogue/LevelType.h"

namespace game {

class FirebaseConst {
 public:
  static constexpr std::string_view FireStore_Users_Collection_ID = "users";

  // The primary content root, without its final "/".
  static const std::string& CDNRoot();
  static void SetCDNRoot(std::string_view root);
  // CDNRoot followed by "/jix/daily_task_resource/".
  static std::string dailyTaskResource_StoragePath();

  // The hosts of content links, each ending in "/". An empty setting takes its default:
  // primary and secondary roots: CDNRoot + "/"; the storage download root: CDNRoot + "/o/";
  // the two earlier roots (only ever stripped from links): none.
  struct ContentHosts {
    std::string secondaryRoot;
    std::string storageDownloadRoot;
    std::string earlierRoot1;
    std::string earlierRoot2;
  };
  static void SetContentHosts(ContentHosts hosts);
  static std::string PrimaryContentRoot();
  static std::string SecondaryContentRoot();
  static std::string StorageDownloadRoot();
  static std::string EarlierContentRoot(int which);  // 1 or 2; empty when not set

  // The bundle link of special level `level` from the special level list; none for every other
  // level type and for a level the list does not hold.
  static std::optional<std::string> GetPicAssetStoragePath(int level, LevelType assetsType);
};

}  // namespace game
