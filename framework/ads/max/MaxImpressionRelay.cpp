/*
 * Guards the current impression listener with a mutex, reads a paid impression's bundle into
 * `ImpressionData`, and starts the listener's asynchronous call without awaiting it, logging any
 * exception raised on the way.
 */
#include "framework/ads/max/MaxImpressionRelay.h"

#include "engine/core/Async.h"
#include "framework/core/ads/AdsLog.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/ads/records/ImpressionData.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework::ads {
namespace {
constexpr const char* kTag = "MaxMavoAds";
}

void MaxImpressionRelay::SetListener(std::shared_ptr<IAdsImpressionListener> listener) {
  std::lock_guard lock(_mutex);
  _listener = std::move(listener);
}

std::shared_ptr<IAdsImpressionListener> MaxImpressionRelay::Listener() const {
  std::lock_guard lock(_mutex);
  return _listener;
}

void MaxImpressionRelay::Notify(const MaxAdEventBundle& bundle) const {
  try {
    Log::I("MaxRevaRuv OnAdsImpression", kTag);
    // The check comes first so that the JSON text is not built when this level is off.
    if (Log::IsLoggable(1)) Log::D("ImpressionData FromJson " + bundle.ToJson(), "Ads");
    ImpressionData data = ImpressionData::FromEntries(bundle.Entries());
    AdsLogLine(2, kTag, [&] { return "MaxRevaRuv OnAdsImpression: " + bundle.ToJson() + " " + data.ToString(); });
    // The listener is copied out under the lock and called after its release, so it may replace
    // itself through `SetListener`. The data is moved last, after the log line has read it.
    if (auto listener = Listener()) engine::Forget(listener->OnAdsImpression(std::move(data)));
  } catch (...) {
    Log::E("处理广告展示事件失败: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
  }
}

}  // namespace mavo::sdk::framework::ads
