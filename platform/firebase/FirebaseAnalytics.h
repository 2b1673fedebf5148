#pragma once
// Service header.
// Firebase Analytics on the desktop: typed events, user properties, the screen, the user id and
// consent, each appended to "analytics/firebase.jsonl" in the data folder and kept in memory
// (bounded) for tests. The app instance id is made once per install and kept in the data folder.
// Thread-safe.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/analytics/AnalyticsSinkFile.h"

namespace platform::firebase {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, std::int64_t, double> value;
};

struct AnalyticsCall {
  std::string kind;  // "event", "user_property", "screen", "user_id", "consent"
  std::string name;
  std::vector<AnalyticsParameter> parameters;
  std::string value;
};

class FirebaseAnalytics {
 public:
  static constexpr std::size_t kMaxCallsInMemory = 2048;
  // Consent types and statuses as the SDK numbers them.
  enum class ConsentType { AdStorage = 0, AnalyticsStorage = 1, AdUserData = 2, AdPersonalization = 3 };
  enum class ConsentStatus { Granted = 0, Denied = 1 };

  static FirebaseAnalytics& Instance();

  void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);
  void SetUserProperty(std::string_view key, std::string_view value);
  void SetScreenName(std::string_view screen);
  void SetUserId(std::string_view id);
  void SetConsent(const std::map<ConsentType, ConsentStatus>& consent);
  // Made on first use and kept in the data folder, so it is the same for the whole install.
  std::string GetAppInstanceId();

  std::vector<AnalyticsCall> Calls() const;
  void Reset();

 private:
  void Record(AnalyticsCall call);

  mutable std::mutex _mutex;
  std::deque<std::shared_ptr<const AnalyticsCall>> _calls;  // shared with the file's writer
  std::string _appInstanceId;
  analytics::AnalyticsSinkFile _file{"firebase"};
};

}  // namespace platform::firebase
