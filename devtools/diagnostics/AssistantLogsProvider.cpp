/*
 * Collects log records as they are written and cuts filtered, ordered slices from them on request.
 * The constructor takes the log's existing records and then registers a tracker, whose callback
 * appends each new record and signals its sequence number. Writers and LoadSlice share the record
 * queue under one lock, held just long enough to change the queue or copy its pointers. Dispose
 * must run before the object goes away, because the tracker holds a bare pointer to it; the
 * destructor sees to that.
 */
#include "devtools/diagnostics/AssistantLogsProvider.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "devtools/diagnostics/AssistantUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/log/logger/LogLevel.h"

namespace devtools {

using mavo::sdk::framework::Log;

AssistantLogsProvider::AssistantLogsProvider() {
  auto records = Log::DumpRecords();
  {
    std::lock_guard lock(_lock);
    for (auto& r : records) _records.push_back(std::make_shared<const LogRecord>(std::move(r)));
    while (_records.size() > MaxRecords) _records.pop_front();
  }
  // Registered last, so the earlier records are in the queue before live ones are appended.
  _trackerId = Log::AddTracker([this](const LogRecord& record) { HandleLogRecord(record); });
}

AssistantLogsProvider::~AssistantLogsProvider() { Dispose(); }

void AssistantLogsProvider::Dispose() {
  // Exchanging the id for 0 means the tracker is removed once, even when the destructor follows an
  // explicit Dispose.
  if (_trackerId != 0) Log::RemoveTracker(std::exchange(_trackerId, 0));
  _recordsChanged.OnCompleted();
}

void AssistantLogsProvider::HandleLogRecord(const LogRecord& record) {
  // The message is copied before the lock is taken, which keeps the locked part short for other
  // logging threads.
  auto kept = std::make_shared<const LogRecord>(record);
  {
    std::lock_guard lock(_lock);
    _records.push_back(std::move(kept));
    if (_records.size() > MaxRecords) _records.pop_front();
  }
  // Signalled after the lock is released: a subscriber that calls LoadSlice from its handler would
  // otherwise block on the same mutex.
  _recordsChanged.OnNext(record.Sequence());
}

std::string AssistantLogsProvider::NormalizeTag(const std::string& tag) {
  std::string trimmed = AssistantText::Trim(tag);
  return trimmed.empty() ? std::string(UntaggedTag) : trimmed;
}

std::string AssistantLogsProvider::LevelName(int32_t level) {
  const auto& names = mavo::sdk::varozu::logger::LogLevel::LevelTags;
  if (level < 0 || level >= static_cast<int32_t>(names.size())) return std::to_string(level);
  return AssistantText::Trim(std::string(names[static_cast<size_t>(level)]));
}

AssistantLogSlice AssistantLogsProvider::LoadSlice(const AssistantLogQuery& query) const {
  std::vector<std::shared_ptr<const LogRecord>> records;
  {
    std::lock_guard lock(_lock);
    records.assign(_records.begin(), _records.end());
  }
  std::set<std::string> selected;
  for (const auto& t : query.Tags) selected.insert(AssistantText::Lower(NormalizeTag(t)));
  // A run has few distinct tags: each is normalised once.
  struct TagInfo {
    std::string normalized;
    bool kept;
  };
  std::unordered_map<std::string, const TagInfo*> byRaw;
  // A deque, because byRaw and kept hold pointers to its elements and push_back does not move
  // them; a growing vector would.
  std::deque<TagInfo> infos;
  std::set<std::string> seenTags;
  std::vector<std::string> available;
  std::vector<std::pair<const LogRecord*, const TagInfo*>> kept;
  kept.reserve(records.size());
  for (const auto& r : records) {
    auto [it, added] = byRaw.try_emplace(r->Tag(), nullptr);
    if (added) {
      std::string normalized = NormalizeTag(r->Tag());
      const std::string lower = AssistantText::Lower(normalized);
      // Spellings that differ in case or outer blanks count as one tag, listed as first met. This
      // happens before the selection is applied, so the list is the same for every query.
      if (seenTags.insert(lower).second) available.push_back(normalized);
      infos.push_back({std::move(normalized), selected.empty() || selected.count(lower) > 0});
      it->second = &infos.back();
    }
    if (it->second->kept) kept.emplace_back(r.get(), it->second);
  }
  // Threads may append slightly out of order. The check spares the sort when the records are
  // already in sequence.
  if (!std::is_sorted(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first->Sequence() < b.first->Sequence(); }))
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first->Sequence() < b.first->Sequence(); });
  std::sort(available.begin(), available.end(), [](const std::string& a, const std::string& b) {
    return AssistantText::Lower(a) < AssistantText::Lower(b);
  });
  AssistantLogSlice slice;
  const int64_t total = static_cast<int64_t>(kept.size());
  // With 10 matches, offset 2 and limit 3, take is 3, skip is 5 and end is 8: items 5 to 7 are
  // returned and the newest two are passed over.
  const int64_t take = std::min<int64_t>(query.Limit, total);
  const int64_t skip = std::max<int64_t>(0, total - take - query.Offset);
  const int64_t end = std::min<int64_t>(total, skip + take);
  slice.Items.reserve(static_cast<size_t>(end - skip));
  std::vector<std::string> levelNames;
  for (int32_t level = 0; level < 6; ++level) levelNames.push_back(LevelName(level));
  for (int64_t i = skip; i < end; ++i) {
    const auto& [r, tag] = kept[static_cast<size_t>(i)];
    const int32_t level = r->Level();
    slice.Items.push_back({r->Sequence(), r->Time(), level,
                           level >= 0 && level < 6 ? levelNames[static_cast<size_t>(level)] : LevelName(level),
                           tag->normalized, r->Message()});
  }
  slice.AvailableTags = std::move(available);
  slice.TotalCount = static_cast<int32_t>(total);
  return slice;
}

}  // namespace devtools
