// The hub's start-up properties on a real framework start: the A/B bucket and the first-open time
// reach the transmitters as user properties, and every user property is kept in the property store.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/Async.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/Murmur3.h"
#include "framework/tests/core/StartupTest.h"

namespace mavo::sdk::framework {
namespace {

using storage::AppProperty;
using storage::PropertyKey;

class MavoAnalyticsSessionTest : public testing::StartupTest {
 protected:
  std::optional<std::string> Stored(const PropertyKey& key) {
    std::optional<std::string> value;
    // A key with no value also reads as an empty optional, so a separate flag marks the end of the
    // read; waiting on value itself could not tell "missing" from "not read yet".
    bool done = false;
    engine::Forget([&]() -> engine::Task<void> {
      value = co_await AppProperty::Instance().GetStringOrNull(key);
      done = true;
    }());
    FramesUntil([&] { return done; });
    return value;
  }
  std::optional<std::string> Seen(const std::string& key) {
    return MavoAnalytics::Instance().Recorder()->GetUserProperty(key);
  }
  void StartAndSettle() {
    Start();
    ASSERT_TRUE(FramesUntilInitialized(120));
    // Both properties are awaited separately from initialization. The result of this wait is not
    // asserted: a property that never arrives leaves Seen empty, and the comparison in the test
    // reports it.
    FramesUntil([&] { return Seen("first_open_time") && Seen("mavo_ab_group"); }, 120);
  }
};

TEST_F(MavoAnalyticsSessionTest, TheBucketAndTheFirstOpenTimeAreReportedAndKept) {
  StartAndSettle();
  const auto deviceId = Stored(storage::CommonPropertyKeys::DeviceId());
  ASSERT_TRUE(deviceId);
  // Two hex digits and the terminator; the 0xFF mask keeps the number within two digits.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", Murmur3::Hash32(*deviceId, 0) & 0xFFu);
  EXPECT_EQ(Seen("mavo_ab_group"), std::string(hex));
  // The same low byte is stored in decimal but reported as two upper-case hex digits: a byte of 10
  // is stored as "10" and reported as "0A".
  EXPECT_EQ(Stored(storage::PropertyKeys::AnalyticsBucketGroup()), std::to_string(Murmur3::Hash32(*deviceId) & 0xFFu));

  const auto installed = Stored(storage::CommonPropertyKeys::FirstInstallTime());
  ASSERT_TRUE(installed);
  EXPECT_EQ(Seen("first_open_time"), installed) << "the first-open time starts as the install time";

  // Every user property is kept under the group and tag "user_property".
  engine::Forget(MavoAnalytics::Instance().SetUserProperty("vip", "true"));
  Frames(3);
  EXPECT_EQ(Stored(PropertyKey::General("vip", "user_property", "user_property")), "true");
  // The bucket takes the same path as "vip", so its hex text is kept here besides the decimal
  // number under AnalyticsBucketGroup.
  EXPECT_EQ(Stored(PropertyKey::General("mavo_ab_group", "user_property", "user_property")), std::string(hex));
}

TEST_F(MavoAnalyticsSessionTest, AStoredBucketIsReportedAsItIs) {
  StartAndSettle();
  struct Case {
    int bucket;
    const char* shown;
  };
  // 0 shows that a zero bucket is not taken for a missing one, 10 shows the padding and the
  // upper-case digit, and 255 is the top of the range.
  for (const Case& c : {Case{0, "00"}, Case{10, "0A"}, Case{255, "FF"}}) {
    SCOPED_TRACE(c.shown);
    MavoAnalytics::Reset();
    // The write comes before ApplyLatestProperties and gets frames of its own, so the hub finds
    // this bucket in the store and does not report the one derived from the device id.
    engine::Forget(AppProperty::Instance().SetInt(storage::PropertyKeys::AnalyticsBucketGroup(), c.bucket));
    Frames(3);
    engine::Forget(MavoAnalytics::Instance().ApplyLatestProperties());
    Frames(3);
    std::optional<std::string> reported;
    for (const auto& [key, value] : MavoAnalytics::Instance().UserProperties())
      if (key == "mavo_ab_group") reported = value;
    EXPECT_EQ(reported, std::string(c.shown));
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
