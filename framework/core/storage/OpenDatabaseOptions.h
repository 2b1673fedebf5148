#pragma once
// How a database file is opened: the schema version the caller expects and the hooks of the open
// sequence (configure, create, upgrade, downgrade, open), read-only, and whether every open of
// the path shares one connection. Without a version no create, upgrade or downgrade hook may be
// given; without a downgrade hook a file of a higher version is deleted and created anew.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::storage {

class SqliteDatabase;

struct OpenDatabaseOptions {
  using DatabaseHook = std::function<engine::Task<void>(SqliteDatabase& database)>;
  using CreateHook = std::function<engine::Task<void>(SqliteDatabase& database, int32_t version)>;
  using VersionChangeHook = std::function<engine::Task<void>(SqliteDatabase& database, int32_t oldVersion, int32_t newVersion)>;

  std::optional<int32_t> Version;
  DatabaseHook OnConfigure;
  CreateHook OnCreate;
  VersionChangeHook OnUpgrade;
  VersionChangeHook OnDowngrade;
  DatabaseHook OnOpen;
  bool ReadOnly = false;
  bool SingleInstance = false;
};

}  // namespace mavo::sdk::framework::storage
