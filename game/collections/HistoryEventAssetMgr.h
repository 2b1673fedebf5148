#pragma once
// Reads the event history back (the copies EventAssetBundleMgr makes in
// "<persistent>/HistoryEventRes/<event>/"): the postcards of past events as sprites, their titles
// as text. Texts found are kept for the process; a file not there yet is looked for again at the
// next call. Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Sprite;
}

namespace game {

class HistoryEventAssetMgr {
 public:
  struct HistoryEventAsset {
    std::string eventName;
    std::map<std::string, std::string> allString;  // file name -> text read
    std::filesystem::path fileDir;                 // empty for an event name that is not a safe name
  };

  // The sprite of the history file (from the cache, or read in the background); null when the
  // file is missing.
  static void GetSprite(const std::string& eventName, const std::string& fileName,
                        std::function<void(std::shared_ptr<engine::Sprite>)> callback);
  // The text of the history file; "" (not kept) when it is missing.
  static std::string GetString(const std::string& eventName, const std::string& fileName);

  static void Reset();

 private:
  static HistoryEventAsset& Asset(const std::string& eventName);
};

}  // namespace game
