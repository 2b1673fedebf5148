/*
 * Writes the four channel switches as one line of text, with the words "True" and "False" where a
 * C++ stream would print 1 and 0 by default.
 */
#include "framework/core/legacy/EventSetting.h"

namespace mavo::sdk::framework {
namespace {
const char* Text(bool value) { return value ? "True" : "False"; }
}  // namespace

std::string EventSetting::ToString() const {
  return std::string("EvenSetting: firebase:") + Text(EnableFirebaseAnalytics) + ", adjust:" +
         Text(EnableAdjustAnalytics) + ", facebook:" + Text(EnableFacebookAnalytics) + ", mavo:" +
         Text(EnableMavoAnalytics);
}

}  // namespace mavo::sdk::framework
