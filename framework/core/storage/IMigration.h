#pragma once
// One upgrade step of an app database: brings the schema one version up inside the open
// transaction; 0 means success.
#include <cstdint>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::storage {

class SqliteTransaction;

class IMigration {
 public:
  virtual ~IMigration() = default;
  virtual engine::Task<int32_t> Migrate(SqliteTransaction& transaction) = 0;
};

}  // namespace mavo::sdk::framework::storage
