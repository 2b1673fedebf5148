// [AxonEventTrackingConfigBuilder] the ready-made configuration's events and what each becomes.
#include "framework/core/ads/AxonEventTrackingConfigBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/analytics/EventTransmitStrategy.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Checks the configuration as a table: every listed event must be accepted, then its rule's two
// converters give the name and parameters sent. The table uses seven different event names, so
// together with the size check it covers the whole list.
FRAMEWORK_TEST(AxonEventTrackingConfigBuilder, SevenEventsRenamedAndReducedToTheirValue) {
  const AdsEventTrackingConfig config = AxonEventTrackingConfigBuilder::Create();
  ASSERT_EQ(config.Strategies.size(), 1u);
  const auto& strategy = config.Strategies.at(AdsEventTrackingType::Axon);
  ASSERT_TRUE(strategy);
  EXPECT_EQ(strategy->ExplicitEvents.size(), 7u);
  EXPECT_TRUE(strategy->PriorityRules.empty());
  // An event outside the explicit list is refused, and the empty priority rules leave no second
  // way in.
  EXPECT_FALSE(strategy->IsValidEvent("level_fail"));

  struct Case {
    std::string name;
    std::optional<ObjectMap> in;
    std::string sentAs;
    std::optional<ObjectMap> out;
  };
  // An empty map is not the same as no parameters: level_end without input is sent with this empty
  // map, while product_review without input stays without one.
  const ObjectMap none;
  // Values compare by type as well as content, so the level "12" must stay a string. Spending
  // turns the sign and yields a number: "25" gives -25 and " +7 " gives -7, while 2.5, "lots" and
  // null give 0. The lowest 32-bit value becomes 2147483648, which needs 64 bits. A missing key
  // gives the empty map, not 0.
  const Case cases[] = {
      {"level_start", ObjectMap{{"level", 3}, {"mode", std::string("x")}}, "level_start", ObjectMap{{"value", 3}}},
      {"level_start", ObjectMap{{"level", ObjectValue()}}, "level_start", ObjectMap{{"value", 0}}},
      {"level_start", ObjectMap{{"mode", std::string("x")}}, "level_start", none},
      {"level_end", std::nullopt, "level_complete", none},
      {"level_end", ObjectMap{{"level", std::string("12")}}, "level_complete", ObjectMap{{"value", std::string("12")}}},
      {"tutorial_complete", ObjectMap{{"step", 2}}, "tutorial_complete", ObjectMap{{"step", 2}}},
      {"product_review", std::nullopt, "product_review", std::nullopt},
      {"iap_imp", ObjectMap{{"item", std::string("coins")}}, "game_shop_enter", ObjectMap{{"item", std::string("coins")}}},
      {"spend_virtual_currency", ObjectMap{{"value", std::string("25")}}, "virtual_resource_transaction", ObjectMap{{"value", -25}}},
      {"spend_virtual_currency", ObjectMap{{"value", 12}}, "virtual_resource_transaction", ObjectMap{{"value", -12}}},
      {"spend_virtual_currency", ObjectMap{{"value", std::string(" +7 ")}}, "virtual_resource_transaction", ObjectMap{{"value", -7}}},
      {"spend_virtual_currency", ObjectMap{{"value", 2.5}}, "virtual_resource_transaction", ObjectMap{{"value", 0}}},
      {"spend_virtual_currency", ObjectMap{{"value", std::string("lots")}}, "virtual_resource_transaction", ObjectMap{{"value", 0}}},
      {"spend_virtual_currency", ObjectMap{{"value", ObjectValue()}}, "virtual_resource_transaction", ObjectMap{{"value", 0}}},
      {"spend_virtual_currency", ObjectMap{{"value", std::string("-2147483648")}}, "virtual_resource_transaction",
       ObjectMap{{"value", int64_t{2147483648}}}},
      {"spend_virtual_currency", ObjectMap{{"amount", 5}}, "virtual_resource_transaction", none},
      {"earn_virtual_currency", ObjectMap{{"value", 40}}, "virtual_resource_transaction", ObjectMap{{"value", 40}}},
      {"earn_virtual_currency", ObjectMap{{"value", ObjectValue()}}, "virtual_resource_transaction", ObjectMap{{"value", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(strategy->IsValidEvent(c.name));
    const std::optional<EventRule> rule = strategy->GetRule(c.name);
    ASSERT_TRUE(rule);
    // A rule may leave out either converter; the name or the parameters then go through unchanged,
    // and the table expects the input itself.
    EXPECT_EQ(rule->NameConvertor ? rule->NameConvertor(c.name) : c.name, c.sentAs);
    EXPECT_EQ(rule->ParamsConvertor ? rule->ParamsConvertor(c.in) : c.in, c.out);
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
