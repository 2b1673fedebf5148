#pragma once
// What the bridge's own files share: the lock under which calls outside a transaction are handed
// over, and the platform's errors as the bridge raises them.
#include <mutex>

#include "framework/core/storage/DatabaseException.h"
#include "framework/core/storage/SqliteResultCallback.h"

namespace mavo::sdk::framework::storage::detail {

std::mutex& HandOverLock();
// The message stays "code: message"; the result keeps the code and the details (the "sql").
SqliteDatabaseException FromPlatform(const SqlitePlatformException& error);

}  // namespace mavo::sdk::framework::storage::detail
