/*
 * Makes achievement records, converts them to and from database rows and derives changed copies.
 * Create checks a new record, while FromRow accepts a stored one as it is, reading missing or null
 * columns as empty text or 0. ToRow writes the columns that FromRow reads, so names and number
 * codes have to change in both together. Changes go through CopyWith, which leaves the original
 * untouched, and UpdateProgress adds the unlock rule and a fresh time on top of it.
 */
#include "framework/gameservices/AchievementItem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "framework/core/log/Log.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/gameservices/GameServiceErrors.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using storage::NativeValue;

// A missing column, a null and an empty text all give "", so the caller cannot tell them apart.
std::string TextOf(const storage::QueryRow& row, const char* column) {
  const NativeValue* value = row.Find(column);
  return value && !value->IsNull() ? value->ToText() : std::string();
}

// A whole number of any stored kind; 0 for null or what does not read as one.
int64_t WideOf(const storage::QueryRow& row, const char* column) {
  const NativeValue* value = row.Find(column);
  if (!value) return 0;
  if (const int64_t* wide = value->If<int64_t>()) return *wide;
  if (const int32_t* narrow = value->If<int32_t>()) return *narrow;
  if (const bool* flag = value->If<bool>()) return *flag ? 1 : 0;
  if (const double* real = value->If<double>()) {
    // Converting NaN, an infinity or a too large double to an integer is undefined, so the first
    // two give 0 and the rest is clamped. The limit 9.2e18 lies just inside the 64-bit maximum of
    // about 9.223e18, which a double cannot hold exactly. Fractions are cut: 2.9 gives 2.
    if (!std::isfinite(*real)) return 0;
    return static_cast<int64_t>(std::clamp(*real, -9.2e18, 9.2e18));
  }
  if (const float* real = value->If<float>()) {
    if (!std::isfinite(*real)) return 0;
    return static_cast<int64_t>(std::clamp(static_cast<double>(*real), -9.2e18, 9.2e18));
  }
  if (const std::string* text = value->If<std::string>()) {
    int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
    // from_chars stops at the first character it cannot use, so the end test is what turns "12abc"
    // into 0 instead of 12. A leading space or plus sign and a number out of range give 0 too.
    return error == std::errc() && end == text->data() + text->size() ? parsed : 0;
  }
  return 0;
}

// A 32-bit field keeps what fits; a damaged row's huge number is clamped, never wrapped.
int32_t NarrowOf(const storage::QueryRow& row, const char* column) {
  // 5000000000 becomes 2147483647, where a plain cast would give 705032704.
  return static_cast<int32_t>(std::clamp<int64_t>(WideOf(row, column), std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// An absent value keeps the field; a given one is stored even when it is "", 0 or false.
template <class T>
void Take(T& field, const std::optional<T>& given) {
  if (given) field = *given;
}

}  // namespace

AchievementItem AchievementItem::Create(std::string key, std::string playerId, std::string userId,
                                        std::string providerId, std::string achievementId, std::string platformId,
                                        std::string title, std::string description, AchievementRecordType type,
                                        bool hidden, int32_t points, int32_t target, std::string metadataJson) {
  // These five texts are required; the user id, title, description and metadata may be empty.
  if (key.empty()) throw ArgumentError("Achievement record key can not be null or empty.", "key");
  if (playerId.empty()) throw ArgumentError("Player id can not be null or empty.", "playerId");
  if (providerId.empty()) throw ArgumentError("Provider id can not be null or empty.", "providerId");
  if (achievementId.empty()) throw ArgumentError("Achievement id can not be null or empty.", "achievementId");
  if (platformId.empty()) throw ArgumentError("Platform id can not be null or empty.", "platformId");
  // These two cases are only logged and the record is still made with raised values: target 0
  // becomes 1 and points -5 become 0.
  if (type == AchievementRecordType::Incremental && target <= 0) Log::E("Target must be greater than 0.");
  if (points < 0) Log::E("Points can not be negative.");
  AchievementItem item;
  item._key = std::move(key);
  item._playerId = std::move(playerId);
  item._userId = std::move(userId);
  item._providerId = std::move(providerId);
  item._achievementId = std::move(achievementId);
  item._platformId = std::move(platformId);
  item._title = std::move(title);
  item._description = std::move(description);
  item._type = type;
  item._hidden = hidden;
  item._points = std::max(0, points);
  item._target = std::max(1, target);
  // Progress, unlocked and sync state are not parameters, so a new record starts with the class's
  // own defaults for them.
  item._lastUpdatedAt = DateTimeUtils::CurrentTimeInMillis();
  item._metadataJson = std::move(metadataJson);
  return item;
}

AchievementItem AchievementItem::FromRow(const storage::QueryRow& row) {
  AchievementItem item;
  item._key = TextOf(row, "key");
  item._playerId = TextOf(row, "plid");
  item._userId = TextOf(row, "uid");
  item._providerId = TextOf(row, "pvd");
  item._achievementId = TextOf(row, "aid");
  item._platformId = TextOf(row, "pfm");
  item._title = TextOf(row, "ttl");
  item._description = TextOf(row, "des");
  const int32_t type = NarrowOf(row, "typ");
  // Only 1 means Incremental. Another code, such as 7 or the 0 of a missing column, reads as
  // Single, so an unknown number never ends up in the enum.
  item._type = type == 1 ? AchievementRecordType::Incremental : AchievementRecordType::Single;
  item._hidden = NarrowOf(row, "hid") > 0;
  item._points = NarrowOf(row, "pts");
  item._progress = NarrowOf(row, "prog");
  // A missing target reads as 0 and becomes 1, the same minimum that Create and CopyWith keep.
  item._target = std::max(1, NarrowOf(row, "tgt"));
  item._unlocked = NarrowOf(row, "ulk") > 0;
  const int32_t sync = NarrowOf(row, "syn");
  // ToRow writes the enum's own number, so Synced has to stay 1 and Failed 2 for a saved row to
  // read back the same. Other codes fall back to LocalOnly.
  item._syncState = sync == 1 ? AchievementSyncState::Synced
                    : sync == 2 ? AchievementSyncState::Failed
                                : AchievementSyncState::LocalOnly;
  item._lastUpdatedAt = WideOf(row, "upd");
  item._metadataJson = TextOf(row, "meta");
  return item;
}

// The two flags are written as 32-bit 0 or 1, which FromRow turns back with a test for more than
// 0.
storage::ContentValues AchievementItem::ToRow() const {
  return {
      {"key", _key},
      {"plid", _playerId},
      {"uid", _userId},
      {"pvd", _providerId},
      {"aid", _achievementId},
      {"pfm", _platformId},
      {"ttl", _title},
      {"des", _description},
      {"typ", static_cast<int32_t>(_type)},
      {"hid", int32_t{_hidden ? 1 : 0}},
      {"pts", _points},
      {"prog", _progress},
      {"tgt", _target},
      {"ulk", int32_t{_unlocked ? 1 : 0}},
      {"syn", static_cast<int32_t>(_syncState)},
      {"upd", _lastUpdatedAt},
      {"meta", _metadataJson},
  };
}

// Does not stamp the time: the last update moves only when the changes carry one.
AchievementItem AchievementItem::CopyWith(const Changes& changes) const {
  AchievementItem copy = *this;
  Take(copy._key, changes.key);
  Take(copy._playerId, changes.playerId);
  Take(copy._userId, changes.userId);
  Take(copy._providerId, changes.providerId);
  Take(copy._achievementId, changes.achievementId);
  Take(copy._platformId, changes.platformId);
  Take(copy._title, changes.title);
  Take(copy._description, changes.description);
  Take(copy._type, changes.type);
  Take(copy._hidden, changes.hidden);
  Take(copy._points, changes.points);
  Take(copy._progress, changes.progress);
  Take(copy._target, changes.target);
  Take(copy._unlocked, changes.unlocked);
  Take(copy._syncState, changes.syncState);
  Take(copy._lastUpdatedAt, changes.lastUpdatedAt);
  Take(copy._metadataJson, changes.metadataJson);
  // A changed target of 0 becomes 1; points and progress are taken as given.
  copy._target = std::max(1, copy._target);
  return copy;
}

AchievementItem AchievementItem::UpdateProgress(int32_t progress, std::optional<bool> unlocked,
                                                std::optional<AchievementSyncState> syncState,
                                                std::optional<int64_t> lastUpdatedAt,
                                                std::optional<std::string> metadataJson) const {
  const int32_t p = std::max(0, progress);
  // A given flag wins, even false, which locks the record again. Without one an unlock sticks:
  // with target 10, progress 10 unlocks, and a later progress of 4 leaves it unlocked. The type
  // plays no part, so a Single record with target 1 unlocks at progress 1.
  const bool nowUnlocked = unlocked ? *unlocked : (_unlocked || (_target > 0 && p >= _target));
  // Sync state and metadata pass through as optionals, so leaving them out keeps the old values,
  // while the time is filled in either way.
  return CopyWith({.progress = p,
                   .unlocked = nowUnlocked,
                   .syncState = syncState,
                   .lastUpdatedAt = lastUpdatedAt ? *lastUpdatedAt : DateTimeUtils::CurrentTimeInMillis(),
                   .metadataJson = std::move(metadataJson)});
}

}  // namespace mavo::sdk::framework::gameservices
