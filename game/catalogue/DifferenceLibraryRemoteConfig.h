#pragma once
// The addresses of the downloaded picture-library lists, and the check that downloads a list
// again when remote configuration names an address other than the one last downloaded.
//
// A downloaded list is written beside its final file first and only replaces it once it
// reads as a list, so a broken download never displaces the list in use. A failed or
// refused download leaves the remembered address as it was: a later run tries again.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "game/catalogue/IRemoteConfig.h"

namespace game {

// Queues the download of a library list (priority 2, one attempt, no time-out, at the back of
// the queue) into a file beside `finalPath`; once `accept` reads the body, it replaces
// `finalPath` and `onReplaced` runs. A failed or refused download is logged and changes nothing;
// a body over `maxBytes` is refused by its size before it is read.
void DownloadLibraryList(const std::string& url, const std::filesystem::path& finalPath, const std::string& taskID,
                         std::size_t maxBytes, std::function<bool(std::string_view text, std::string& error)> accept,
                         std::function<void()> onReplaced);

// The fields shared by the library address records.
class DifferenceLibraryRemoteConfig : public IRemoteConfig {
 public:
  std::string debug;
  std::string release;

  void InitConfig() override {}
  void CheatConfig() override {}
  void OnFetchConfigComplete() override {}
  virtual void FetchRemoteSuccess() {}
};

// Remote key "difference_15_library": the 15-difference list.
class Difference15LibraryRemoteConfig : public DifferenceLibraryRemoteConfig {
 public:
  static constexpr const char* kTaskID = "Difference15LibraryRemoteConfig";

  std::string remoteKey() const override { return "difference_15_library"; }
  void InitConfig() override;
  bool ReadJson(std::string_view text, std::string& error) override;
  std::string ToJson() const override;

  static std::string DefaultRelease();
  static std::string DefaultDebug();
  // The addresses of the list last downloaded (preferences).
  static std::string PrefRelease();
  static std::string PrefDebug();

  // Downloads the list when the release (or debug) address changed; `action` runs after a
  // download that replaced the list.
  void CheckConfigUpdate(bool isRelease, std::function<void()> action);
  void CheckUpdate(const std::string& prefValue, const std::string& remoteValue, std::function<void()> action,
                   bool isRelease = true);
};

}  // namespace game
