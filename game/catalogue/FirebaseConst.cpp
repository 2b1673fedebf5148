/*
 * Builds content addresses from one root and a set of optional host overrides. Both settings live
 * in function-local statics, and addresses are put together on each call, so a changed root or
 * host shows in the next call but not in strings already handed out.
 */
#include "game/catalogue/FirebaseConst.h"

#include "engine/core/ResetRegistry.h"
#include "game/catalogue/SpecialLevelManager.h"

namespace game {

namespace {
std::string& Root() {
  static std::string root;
  return root;
}
FirebaseConst::ContentHosts& Hosts() {
  static FirebaseConst::ContentHosts hosts;
  return hosts;
}
// Leaves an empty string empty, so an unset host never turns into a bare "/".
std::string WithSlash(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}
}  // namespace

const std::string& FirebaseConst::CDNRoot() { return Root(); }

// Strips every trailing slash, so "root//" is kept as "root" and the paths appended elsewhere can
// begin with their own "/".
void FirebaseConst::SetCDNRoot(std::string_view root) {
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  Root() = std::string(root);
}

std::string FirebaseConst::dailyTaskResource_StoragePath() { return CDNRoot() + "/jix/daily_task_resource/"; }

void FirebaseConst::SetContentHosts(ContentHosts hosts) { Hosts() = std::move(hosts); }

std::string FirebaseConst::PrimaryContentRoot() { return CDNRoot() + "/"; }

std::string FirebaseConst::SecondaryContentRoot() {
  return Hosts().secondaryRoot.empty() ? PrimaryContentRoot() : WithSlash(Hosts().secondaryRoot);
}

std::string FirebaseConst::StorageDownloadRoot() {
  return Hosts().storageDownloadRoot.empty() ? CDNRoot() + "/o/" : WithSlash(Hosts().storageDownloadRoot);
}

std::string FirebaseConst::EarlierContentRoot(int which) {
  // Any value other than 1 selects the second root.
  const std::string& root = which == 1 ? Hosts().earlierRoot1 : Hosts().earlierRoot2;
  return root.empty() ? std::string() : WithSlash(root);
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  FirebaseConst::SetCDNRoot({});
  FirebaseConst::SetContentHosts({});
});
}  // namespace

std::optional<std::string> FirebaseConst::GetPicAssetStoragePath(int level, LevelType assetsType) {
  if (assetsType != LevelType::Special) return std::nullopt;
  return SpecialLevelManager::Instance().GetStorageLinkUrl(level);
}

}  // namespace game
