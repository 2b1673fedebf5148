// [MaxImpressionRelay] a paid impression reaches the listener as the record its bundle's JSON text
// reads as, whatever the values' kinds; without a listener it is dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::ads {
namespace {

// Sends event bundles through a MaxImpressionRelay and compares the record its listener receives
// with the one parsed from the bundle's JSON text. The JSON route serves as the reference, so no
// expected field values are written out for the mixed kinds. Recorder is the listener: it stores
// each record and answers with a completed task, so the tests can read the records as soon as
// Notify returns.
class Recorder final : public IAdsImpressionListener {
 public:
  engine::Task<void> OnAdsImpression(ImpressionData data) override {
    records.push_back(std::move(data));
    return engine::CompletedTask();
  }
  std::vector<ImpressionData> records;
};

MaxAdEventBundle Bundle(std::vector<MaxAdEventBundle::Entry> entries) {
  MaxAdEventBundle bundle;
  // Entries go through Add one by one and in order, so a key listed twice really is added twice.
  for (auto& [key, value] : entries) bundle.Add(key, value);
  return bundle;
}

FRAMEWORK_TEST(MaxImpressionRelay, TheListenerGetsWhatTheBundlesJsonTextReadsAs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows pick values where a direct conversion could differ from the text: 0.1f widened to a
  // double is about 0.10000000149, not 0.1, and 1 << 40 is 1099511627776, beyond 32 bits. Others
  // put a flag, a fraction or a text where another kind belongs.
  const struct Case {
    const char* what;
    MaxAdEventBundle bundle;
  } cases[] = {
      {"texts and numbers", Bundle({{"ad_platform", std::string("MAX")}, {"adunit_id", std::string("u1")},
                                    {"publisher_revenue", 0.0025}, {"adgroup_priority", int32_t{3}},
                                    {"precision", std::string("publisher_defined")}})},
      {"a float, a large integer, a flag and a null",
       Bundle({{"publisher_revenue", 0.1f}, {"id", int64_t{1} << 40}, {"country", true}, {"placement", std::monostate{}}})},
      {"a revenue that is not a number", Bundle({{"publisher_revenue", nan}, {"network_name", std::string("Heron")}})},
      {"an infinite float", Bundle({{"publisher_revenue", std::numeric_limits<float>::infinity()}})},
      {"a key given twice", Bundle({{"currency", std::string("EUR")}, {"currency", std::string("USD")}})},
      {"kinds the members do not expect",
       Bundle({{"adunit_id", int32_t{5}}, {"country", 0.1}, {"id", false}, {"adgroup_priority", 2.7},
               {"publisher_revenue", true}, {"adgroup_name", 1.5f}, {"precision", int64_t{-3}},
               {"adgroup_type", std::numeric_limits<double>::infinity()}})},
      {"a text where a number goes", Bundle({{"adgroup_priority", std::string("7")}, {"publisher_revenue", std::string("1")}})},
      {"nothing", Bundle({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new recorder and relay for each row keep the expected count at one.
    auto recorder = std::make_shared<Recorder>();
    MaxImpressionRelay relay;
    relay.SetListener(recorder);
    relay.Notify(c.bundle);
    ASSERT_EQ(recorder->records.size(), 1u);
    const ImpressionData& got = recorder->records[0];
    // Writes the bundle as text and reads it back; the relay's record must match this even where a
    // value's kind does not fit its member.
    const ImpressionData expected = ImpressionData::FromJson(c.bundle.ToJson());
    EXPECT_EQ(got.ToJson(), expected.ToJson());
    // The payload is compared by itself, besides the JSON text of the record.
    EXPECT_EQ(got.Payload, expected.Payload);
    // Guards the row whose revenue is NaN: it must not come through to the listener as NaN.
    EXPECT_FALSE(std::isnan(got.PublisherRevenue));
  }
}

FRAMEWORK_TEST(MaxImpressionRelay, WithoutAListenerAnImpressionIsDropped) {
  MaxImpressionRelay relay;
  relay.Notify(Bundle({{"adunit_id", std::string("u1")}}));  // nothing to reach, nothing raised
  auto recorder = std::make_shared<Recorder>();
  relay.SetListener(recorder);
  relay.Notify(Bundle({{"adunit_id", std::string("u2")}}));
  // Only u2 is there: the impression sent before the listener was set is not kept and delivered
  // later.
  ASSERT_EQ(recorder->records.size(), 1u);
  EXPECT_EQ(recorder->records[0].UnitId, "u2");
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
