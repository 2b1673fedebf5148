#pragma once
// The framework log's records of this run for the "logs" page: a copy of what the log kept when
// the provider was made, then every new record from a tracker (called on any thread, so the list
// is under a lock). Only the newest MaxRecords are kept: a long run's log must not grow memory
// without end. Slices are cut from a copy taken under the lock.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantProviderResolver.h"
#include "engine/reactive/Subject.h"
#include "framework/core/log/LogRecord.h"

namespace devtools {

struct AssistantLogItem {
  int32_t Sequence = 0;
  std::chrono::system_clock::time_point Time{};
  int32_t Level = 0;
  std::string LevelName, Tag, Message;
  bool operator==(const AssistantLogItem&) const = default;
};

struct AssistantLogQuery {
  // Offset at least 0, limit at least 1.
  AssistantLogQuery(std::vector<std::string> tags = {}, int32_t offset = 0, int32_t limit = 1)
      : Tags(std::move(tags)), Offset(offset < 0 ? 0 : offset), Limit(limit < 1 ? 1 : limit) {}
  std::vector<std::string> Tags;
  int32_t Offset;
  int32_t Limit;
};

struct AssistantLogSlice {
  std::vector<AssistantLogItem> Items;
  std::vector<std::string> AvailableTags;
  int32_t TotalCount = 0;
};

class AssistantLogsProvider : public IAssistantProvider {
 public:
  static constexpr size_t MaxRecords = 20000;
  static constexpr const char* UntaggedTag = "untagged";
  using LogRecord = mavo::sdk::framework::utils::log::LogRecord;

  // Reads the log's records and starts tracking.
  AssistantLogsProvider();
  ~AssistantLogsProvider() override;

  std::string Id() const override { return "assistant-logs-provider"; }
  bool IsAvailable() const override { return true; }
  void ApplyGateContext(const AssistantGateContext&) override {}
  // Stops tracking.
  void Dispose() override;

  void HandleLogRecord(const LogRecord& record);
  // The newest `Limit` records before the newest `Offset` ones, of the query's tags (any case;
  // all without tags), oldest first; every record's tags; and how many matched.
  AssistantLogSlice LoadSlice(const AssistantLogQuery& query) const;
  // One signal per new record, on the logging thread.
  engine::Observable<int32_t> RecordsChanged() { return _recordsChanged.AsObservable(); }

  // Blank: "untagged"; others trimmed.
  static std::string NormalizeTag(const std::string& tag);
  // The log's short name for the level, or the number outside its table.
  static std::string LevelName(int32_t level);

 private:
  mutable std::mutex _lock;
  // Shared so a slice copies pointers, not messages, under the lock.
  std::deque<std::shared_ptr<const LogRecord>> _records;
  int _trackerId = 0;
  engine::Subject<int32_t> _recordsChanged;
};

}  // namespace devtools
