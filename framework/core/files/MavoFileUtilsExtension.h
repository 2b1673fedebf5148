/*
 * Static helpers that work on the LocalFileUtils passed in, not on the shared instance, so an
 * object built over test providers gets the same layout.
 */
#pragma once
// The framework's configuration files: "mavo/config/..." under the temporary folder.
#include <string>
#include <vector>

#include "framework/core/files/LocalFileUtils.h"

namespace mavo::sdk::framework {

class MavoFileUtilsExtension {
 public:
  static constexpr const char* MavoPath = "mavo";
  static constexpr const char* ConfigPath = "config";

  // The returned task still uses `utils`, which must therefore outlive it.
  static engine::Task<LocalFileUtils::Path> GetMavoConfigDir(LocalFileUtils& utils, std::vector<std::string> subDirs = {});
  static engine::Task<LocalFileUtils::Path> GetMavoConfigFile(LocalFileUtils& utils, std::vector<std::string> subDirs,
                                                              std::string name);
};

}  // namespace mavo::sdk::framework
