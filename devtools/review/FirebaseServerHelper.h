#pragma once
// The level review tool's client of the review server: asks for the pictures under review,
// keeps the list in memory for the review gallery, and sends verdicts. Every answer is a
// `CommonAck`; an answer that did not arrive, came with a status outside 2xx, is no envelope or
// carries a non-zero err_code is a failure, so the loading screen always closes. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/review/AcceptanceConfigs.h"

namespace devtools::review {

class FirebaseServerHelper {
 public:
  // The run's review server: "https://host:port" without a trailing "/", and the CA (PEM) that
  // vouches for it ("" for the system store).
  struct Settings {
    std::string host;
    std::string caFile;
  };
  static void Configure(Settings settings);
  static const Settings& CurrentSettings();

  // What the client opens and shows; the game's screens unless a test replaces them.
  struct Screens {
    std::function<void()> openLoading;
    std::function<void()> closeLoading;
    std::function<void(const std::vector<AcceptanceItemConfig>&)> openGallery;
    std::function<void(const std::string&)> showTip;
  };
  static void SetScreens(Screens screens);

  static constexpr int kTimeoutSeconds = 180;
  static constexpr const char* kTag = "FirebaseServerHelper";

  static FirebaseServerHelper& Instance();

  // Null until the first list arrives or is set.
  const std::vector<AcceptanceItemConfig>* AllAcceptanceLevelDatas() const {
    return _allAcceptanceLevelDatas ? &*_allAcceptanceLevelDatas : nullptr;
  }

  void InitAcceptanceLevelList();  // "get_acceptance_list": the pictures awaiting review
  void InitAllLevelList();         // "get_list": every picture
  void SetLevelList(const game::DifferenceLibraryPic& pic);
  void ClearLevelList();
  // Deletes every file directly in "<persistent>/Acceptance" but the thumbnails ("_thum_").
  void RemoveAllLevelAsset();
  // A verdict for one picture; on success the list's states of that id follow it.
  void SetLevelOKMeta(const std::string& id, int result, std::function<void()> success = {},
                      std::function<void()> fail = {});

  // One request to the review server; `onData` gets the envelope's data, `onError` the reason.
  // Throws std::invalid_argument when no server address is set.
  void CreateRequest(const std::string& url, const std::string& method, std::function<void(const std::string&)> onData,
                     std::function<void(const std::string&)> onError);

  // "<host>/mavo/fs?action=<action>" and the given parameters, each value percent-encoded.
  static std::string Address(const std::string& action,
                             const std::vector<std::pair<std::string, std::string>>& parameters = {});
  static std::string PercentEncode(const std::string& value);

  static void Reset();

 private:
  void LoadList(const std::string& action);

  std::optional<std::vector<AcceptanceItemConfig>> _allAcceptanceLevelDatas;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace devtools::review
