#pragma once
// Service header.
// The mediation SDK an ad engine drives: it starts, loads and shows the full-screen formats,
// shows and hides the banner, and tells one listener what happens to each ad. An engine is
// handed the SDK by whoever builds it and never looks it up itself, so an engine can be tried on
// any implementation; on the desktop it is the local test ad network (TestAdNetwork.h). Main
// thread; every result arrives in a later frame.
//
// The calls speak of a format; unit ids, ad information, segments and extra parameters join them
// when an engine needs them.
#include <functional>
#include <string>
#include <string_view>

namespace platform::adnetwork {

enum class AdFormat { Rewarded, Interstitial, Banner };

// What happens to an ad, as the SDK reports it to its listener.
enum class AdEvent { LoadRequested, Loaded, LoadFailed, Displayed, DisplayFailed, Hidden };

class MediationSdk {
 public:
  using EventListener = std::function<void(AdEvent event, AdFormat format, const std::string& placement)>;

  virtual ~MediationSdk() = default;

  // Brings the SDK up (when it can come up) and starts loading both full-screen formats.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  // Told of every load request, fill, failure, display and close, on the main thread; one
  // listener, a later one replaces it.
  virtual void SetEventListener(EventListener listener) = 0;

  // Rewarded and interstitial ads; a banner is never "ready", it shows when asked.
  virtual bool IsReady(AdFormat format) const = 0;
  // Nothing while down, loaded or already loading.
  virtual void Load(AdFormat format) = 0;
  // Shows a loaded ad; `onClosed` (true = rewarded / shown) runs once, in a later frame, when the
  // ad closes or the show fails. After a show the format loads again.
  virtual void Show(AdFormat format, std::string placement, std::function<void(bool)> onClosed) = 0;
  virtual void ShowBanner(std::string_view sceneName) = 0;
  virtual void HideBanner() = 0;
};

}  // namespace platform::adnetwork
