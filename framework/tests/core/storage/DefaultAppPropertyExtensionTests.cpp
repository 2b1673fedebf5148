// [DefaultAppPropertyExtension] lifetime days counted once per UTC day, and the Google DMA text
// stored only when it changed.
#include <gtest/gtest.h>

#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/storage/DefaultAppPropertyExtension.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/tests/core/storage/PropertyTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::PropertyStoreTest;

// Drives the static extension calls against a freshly started store and judges them from outside,
// by typed reads, log lines, raw rows and the count of pending syncs. Time moves only when a test
// fixes the shared clock, and the steps of a test build on what the earlier ones stored, so their
// order matters.
class DefaultAppPropertyExtensionTest : public PropertyStoreTest {};

TEST_F(DefaultAppPropertyExtensionTest, EachNewUtcDayCountsOnce) {
  AppProperty& store = Initialized();
  Await(DefaultAppPropertyExtension::CalculateLtDays());
  EXPECT_TRUE(Logged("calculateLtDays: latestLtDate:0 now:20260101 lt:1"));
  DateTimeUtils::Clock().SetFixedUnixMs(kStart + 23 * 3600 * 1000);  // still 1 January, UTC
  Await(DefaultAppPropertyExtension::CalculateLtDays());
  EXPECT_EQ(Await(store.GetInt(CommonPropertyKeys::LtDays(), 0)), 1);
  // Days with a call are counted, not days elapsed: going from 20260101 to 20260104 raises the
  // count from 1 to 2, not to 4.
  DateTimeUtils::Clock().SetFixedUnixMs(kStart + 3LL * 24 * 3600 * 1000);
  Await(DefaultAppPropertyExtension::CalculateLtDays());
  EXPECT_TRUE(Logged("calculateLtDays: latestLtDate:20260101 now:20260104 lt:2"));
  EXPECT_EQ(RowOf("mavo@lt_days")->v, "2");
  EXPECT_EQ(RowOf("mavo@latest_lt_date")->v, "20260104");
}

TEST_F(DefaultAppPropertyExtensionTest, TheDmaTextIsWrittenOnlyWhenItChanged) {
  AppProperty& store = Initialized();
  Await(DefaultAppPropertyExtension::UpdateGoogleDma("eea=1"));
  Await(DefaultAppPropertyExtension::UpdateGoogleDma("eea=1"));
  EXPECT_EQ(store.GetPendingSyncCount(), 1);
  Await(DefaultAppPropertyExtension::UpdateGoogleDma("eea=0"));
  // The count adds up over writes to one key: the first text gave 1, its repeat nothing, the
  // changed text 2.
  EXPECT_EQ(store.GetPendingSyncCount(), 2);
  EXPECT_EQ(RowOf("mavo@google_dma")->v, "eea=0");
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
