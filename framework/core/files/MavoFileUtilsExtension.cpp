/*
 * Puts the fixed "mavo" and "config" folders in front of the caller's subfolders and leaves the
 * rest to LocalFileUtils, which creates the folders and the file where they do not exist.
 */
#include "framework/core/files/MavoFileUtilsExtension.h"

namespace mavo::sdk::framework {
namespace {

// {"ads"} becomes {"mavo", "config", "ads"}; the order counts, because the parts are appended to
// the path one after another.
std::vector<std::string> ConfigDirs(std::vector<std::string> subDirs) {
  std::vector<std::string> dirs{MavoFileUtilsExtension::MavoPath, MavoFileUtilsExtension::ConfigPath};
  dirs.insert(dirs.end(), subDirs.begin(), subDirs.end());
  return dirs;
}

}  // namespace

engine::Task<LocalFileUtils::Path> MavoFileUtilsExtension::GetMavoConfigDir(LocalFileUtils& utils,
                                                                            std::vector<std::string> subDirs) {
  return utils.GetTemporaryDirectory(ConfigDirs(std::move(subDirs)));
}

engine::Task<LocalFileUtils::Path> MavoFileUtilsExtension::GetMavoConfigFile(LocalFileUtils& utils,
                                                                             std::vector<std::string> subDirs,
                                                                             std::string name) {
  return utils.CreateTemporaryFile(std::move(name), ConfigDirs(std::move(subDirs)));
}

}  // namespace mavo::sdk::framework
