// [LocalDataManager] the earlier generation's date texts and their UTC day numbers.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "framework/core/migration/LocalDataManager.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Fixes the local zone first, because a text without a zone is read as local time and its UTC day
// would otherwise depend on the machine.
FRAMEWORK_TEST(LocalDataManager, DateTextsBecomeUtcDayNumbers) {
  DateTimeUtils::Clock().SetLocalOffset(std::chrono::hours(8));  // a zone east of UTC
  struct Case {
    const char* text;
    std::optional<int32_t> day;
  };
  // At eight hours east, 07:59:59.5 is 23:59:59.5 of the day before, while 09:00 is 01:00 of the
  // same day. A text with its own zone ignores the local one: 23:30 at -02:00 is 01:30 the next
  // day.
  const std::vector<Case> cases = {
      {"2024-05-06", 20240505},           // local midnight is the evening before in UTC
      {"2024-05-06 09:00:00", 20240506},  {"2024-05-06T07:59:59.5", 20240505},
      {"2024/5/6 12:00", 20240506},       {"05/06/2024 12:00:00", 20240506},
      {"2024-05-06T23:30:00Z", 20240506}, {"2024-05-06T23:30:00-02:00", 20240507},
      {"2024-02-29", 20240228},           {"2023-02-29", std::nullopt},
      {"2024-13-01", std::nullopt},       {"2024-05-06 25:00", std::nullopt},
      {"yesterday", std::nullopt},        {"", std::nullopt},
      {"2024-05-06 garbage", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto date = LocalDataManager::ParseDate(c.text);
    EXPECT_EQ(date.has_value(), c.day.has_value()) << c.text;
    if (date && c.day) EXPECT_EQ(LocalDataManager::GetYYYYMMDDUtcNum(*date), *c.day) << c.text;
  }
  // The clock is shared with other tests, so the system's offset is put back.
  DateTimeUtils::Clock().SetLocalOffset(engine::Clock::SystemLocalOffset());
}

}  // namespace
}  // namespace mavo::sdk::framework
