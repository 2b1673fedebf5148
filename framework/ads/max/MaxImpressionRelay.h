#pragma once
// Where the MAX units send a paid impression: the engine's impression listener. The bundle is
// read as the `ImpressionData` its JSON text reads as (without the text) and handed to the
// listener set last (dropped while none is); nothing is raised. Any thread.
#include <memory>
#include <mutex>

#include "framework/ads/max/MaxAdEventBundleFactory.h"

namespace mavo::sdk::framework {
class IAdsImpressionListener;
}

namespace mavo::sdk::framework::ads {

class MaxImpressionRelay {
 public:
  void SetListener(std::shared_ptr<IAdsImpressionListener> listener);
  std::shared_ptr<IAdsImpressionListener> Listener() const;
  void Notify(const MaxAdEventBundle& bundle) const;

 private:
  mutable std::mutex _mutex;
  std::shared_ptr<IAdsImpressionListener> _listener;
};

}  // namespace mavo::sdk::framework::ads
