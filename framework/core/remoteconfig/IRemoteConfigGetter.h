#pragma once
// One activated state of remote configuration, read by key. Snapshots are immutable and published
// in order; the first one of a process is inactive.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mavo::sdk::framework {

enum class RemoteConfigLastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class RemoteConfigFetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

const char* RemoteConfigLastFetchStatusName(RemoteConfigLastFetchStatus status);

class IRemoteConfigGetter {
 public:
  virtual ~IRemoteConfigGetter() = default;
  virtual bool IsActive() const = 0;
  virtual std::optional<int64_t> LastFetchTime() const = 0;  // Unix milliseconds
  virtual RemoteConfigLastFetchStatus LastFetchStatus() const = 0;
  virtual std::optional<RemoteConfigFetchFailureReason> LastFetchFailureReason() const = 0;
  virtual std::optional<int64_t> ThrottledEndTime() const = 0;
  // A key that neither the fetched values nor the defaults hold: false, "", 0.0, 0.
  virtual bool GetBool(std::string_view name) const = 0;
  virtual std::string GetString(std::string_view name) const = 0;
  virtual double GetDouble(std::string_view name) const = 0;
  virtual int64_t GetLong(std::string_view name) const = 0;
};

}  // namespace mavo::sdk::framework
