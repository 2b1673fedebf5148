#pragma once
// Engine configurations downloaded from the content server by the path the remote profile names,
// each path at most once successfully per provider, then served from memory. A download is tried
// three times 500 ms apart (an empty answer or a cancellation ends it at once); offline, a request
// fails at once and the download starts when a network returns. Requests for a path already
// downloading join that download. Paths are checked before anything is fetched: a scheme, "..", a
// backslash or an empty last part is refused, so a path can only name a file below the prefix.
// Main thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/Subscription.h"
#include "framework/ads/plexa/AdEngineConfigProviders.h"

namespace mavo::sdk::framework::ads::plexa {

class FirebaseStorageAdEngineConfigProvider final
    : public IRemoteAdEngineConfigProvider,
      public std::enable_shared_from_this<FirebaseStorageAdEngineConfigProvider> {
 public:
  static constexpr const char* Tag = "FirebaseStorageAdEngineConfigProvider";
  static constexpr int MaxAttempts = 3;
  static constexpr int RetryDelayMs = 500;
  static constexpr const char* Folder = "mavo_plexa_ads";
  static constexpr const char* SubFolder = "remote_engine_configs";

  // Below the app description's content-server prefix.
  FirebaseStorageAdEngineConfigProvider();
  // Below `contentPrefix`.
  explicit FirebaseStorageAdEngineConfigProvider(std::string contentPrefix);

  // Fails "Ad engine config not loaded or failed to load" when no text could be had, and with the
  // path's refusal for a path that names no file below the prefix.
  engine::Task<std::string> RequestConfigJson(std::string configPath) override;
  engine::Task<bool> Download(std::string configPath);
  engine::Task<bool> DownloadWithRetry(std::string configPath);

  // The address of a path: the prefix, one "/", the path without its leading "/". Throws the
  // argument error on "configPath" for a refused path.
  static std::string BuildUrl(std::string_view prefix, std::string_view configPath);
  // The target file's name: the last part without its extension when that is a plain name, else a
  // name made from a hash of the whole path.
  static std::string TargetFileName(std::string_view configPath);
  // Throws the argument error on "configPath" naming why the path is refused.
  static void CheckPath(std::string_view configPath);

  const std::string* Cached(const std::string& configPath) const;

 private:
  std::string Prefix() const;

  std::optional<std::string> _contentPrefix;
  std::unordered_map<std::string, std::string> _configCache;
  std::unordered_map<std::string, engine::Task<bool>> _downloads;  // in flight, by path
  std::vector<std::shared_ptr<engine::Subscription>> _reconnectWatches;
};

}  // namespace mavo::sdk::framework::ads::plexa
