#pragma once
// The property store's table "properties" (k, v, g, u, t, s, upt) and its three indexes, made by
// the framework database when its file is created.
#include "engine/core/Task.h"

namespace mavo::sdk::framework::storage {

class SqliteTransaction;

class PropertyTable {
 public:
  static constexpr const char* TableName = "properties";
  static constexpr const char* Key = "k";
  static constexpr const char* Value = "v";
  static constexpr const char* Group = "g";
  static constexpr const char* Usage = "u";
  static constexpr const char* Tag = "t";
  static constexpr const char* Scope = "s";
  static constexpr const char* UpdatedAt = "upt";

  static engine::Task<bool> CreateTable(SqliteTransaction& transaction);
};

}  // namespace mavo::sdk::framework::storage
