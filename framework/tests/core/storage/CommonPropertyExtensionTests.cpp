// [CommonPropertyExtension] the device id made once as a random UUID and kept for the device, and
// the first install time made at the first ask.
#include <gtest/gtest.h>

#include <regex>

#include "framework/core/storage/CommonPropertyExtension.h"
#include "framework/tests/core/storage/PropertyTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::PropertyStoreTest;

class CommonPropertyExtensionTest : public PropertyStoreTest {};

TEST_F(CommonPropertyExtensionTest, TheDeviceIdIsAUuidMadeOnceAndSharedByTheDevice) {
  Initialized();
  const std::string id = Await(CommonPropertyExtension::GetDeviceId());
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
  EXPECT_EQ(Await(CommonPropertyExtension::GetDeviceId()), id);
  const auto row = RowOf("mavo@device_id");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->v, id);
  EXPECT_EQ(row->s, 1) << "device-scoped";

  // A later start over the same file answers the stored id.
  AppProperty::Reset();
  Initialized();
  EXPECT_EQ(Await(CommonPropertyExtension::GetDeviceId()), id);
}

TEST_F(CommonPropertyExtensionTest, TheFirstInstallTimeIsTheTimeOfTheFirstAsk) {
  Initialized();
  EXPECT_EQ(Await(CommonPropertyExtension::GetFirstInstallTime()), kStart);
  DateTimeUtils::Clock().SetFixedUnixMs(kStart + 99);
  EXPECT_EQ(Await(CommonPropertyExtension::GetFirstInstallTime()), kStart);
  EXPECT_TRUE(Await(CommonPropertyExtension::SetLtDays(4)));
  EXPECT_EQ(Await(CommonPropertyExtension::GetLtDays()), 4);
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
