#pragma once
// One player's stored record of one achievement: its row key, owner, the binding it is filed
// under, display texts, kind, points, progress towards the target, unlocked flag, sync state with
// the remote service, last change (Unix ms) and the binding metadata it was last written with.
// A record is a value: every change makes a new one, which the caller stores.
//
//   AchievementItem next = record.UpdateProgress(record.Progress() + 1);  // unlocks at the target
//   AchievementItem renamed = record.CopyWith({.title = "New title"});
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/storage/QueryResult.h"
#include "framework/core/storage/SqlBuilder.h"
#include "framework/gameservices/Achievement.h"

namespace mavo::sdk::framework::gameservices {

enum class AchievementSyncState : int { LocalOnly = 0, Synced = 1, Failed = 2 };

class AchievementItem {
 public:
  // The fields a copy takes over; what is not given keeps the source's value.
  struct Changes {
    std::optional<std::string> key, playerId, userId, providerId, achievementId, platformId, title, description;
    std::optional<AchievementRecordType> type;
    std::optional<bool> hidden;
    std::optional<int32_t> points, progress, target;
    std::optional<bool> unlocked;
    std::optional<AchievementSyncState> syncState;
    std::optional<int64_t> lastUpdatedAt;
    std::optional<std::string> metadataJson;
  };

  // The empty record: texts "", Single, target 1, LocalOnly, everything else 0 or false.
  AchievementItem() = default;

  // A new record at progress 0, locked, LocalOnly, stamped now. `ArgumentError` for an empty key,
  // player, provider, achievement or platform id (checked in that order); a non-positive target of
  // an incremental achievement or negative points are logged and clamped (target 1, points 0).
  static AchievementItem Create(std::string key, std::string playerId, std::string userId, std::string providerId,
                                std::string achievementId, std::string platformId, std::string title,
                                std::string description, AchievementRecordType type, bool hidden, int32_t points,
                                int32_t target, std::string metadataJson = {});

  // The record of a row of the table: null texts read "", null numbers 0, an unknown `typ` or
  // `syn` the first member, `hid`/`ulk` true above 0, `tgt` at least 1.
  static AchievementItem FromRow(const storage::QueryRow& row);
  // The seventeen columns, in the table's order.
  storage::ContentValues ToRow() const;

  AchievementItem CopyWith(const Changes& changes) const;
  // Progress (at least 0; not capped here: counting callers cap it), unlocked as given, else kept
  // once unlocked, else reached at the target; stamped `lastUpdatedAt` or now.
  AchievementItem UpdateProgress(int32_t progress, std::optional<bool> unlocked = std::nullopt,
                                 std::optional<AchievementSyncState> syncState = std::nullopt,
                                 std::optional<int64_t> lastUpdatedAt = std::nullopt,
                                 std::optional<std::string> metadataJson = std::nullopt) const;

  const std::string& Key() const { return _key; }
  const std::string& PlayerId() const { return _playerId; }
  const std::string& UserId() const { return _userId; }
  const std::string& ProviderId() const { return _providerId; }
  const std::string& AchievementId() const { return _achievementId; }
  const std::string& PlatformId() const { return _platformId; }
  const std::string& Title() const { return _title; }
  const std::string& Description() const { return _description; }
  AchievementRecordType Type() const { return _type; }
  bool Hidden() const { return _hidden; }
  int32_t Points() const { return _points; }
  int32_t Progress() const { return _progress; }
  int32_t Target() const { return _target; }
  bool Unlocked() const { return _unlocked; }
  AchievementSyncState SyncState() const { return _syncState; }
  int64_t LastUpdatedAt() const { return _lastUpdatedAt; }
  const std::string& MetadataJson() const { return _metadataJson; }

  bool operator==(const AchievementItem&) const = default;

 private:
  std::string _key;
  std::string _playerId;
  std::string _userId;
  std::string _providerId;
  std::string _achievementId;
  std::string _platformId;
  std::string _title;
  std::string _description;
  AchievementRecordType _type = AchievementRecordType::Single;
  bool _hidden = false;
  int32_t _points = 0;
  int32_t _progress = 0;
  int32_t _target = 1;
  bool _unlocked = false;
  AchievementSyncState _syncState = AchievementSyncState::LocalOnly;
  int64_t _lastUpdatedAt = 0;
  std::string _metadataJson;
};

}  // namespace mavo::sdk::framework::gameservices
