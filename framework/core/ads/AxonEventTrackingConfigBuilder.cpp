/*
 * Builds a table of event rules once and wraps it in a configuration with a single sink type. Each
 * rule pairs an optional name convertor with an optional parameter convertor, both closures made
 * by the helpers above the builder. Nothing is converted while the table is built: the closures
 * run later, when a rule is applied to an event, so they own what they capture and share no
 * mutable state.
 */
#include "framework/core/ads/AxonEventTrackingConfigBuilder.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/analytics/EventTransmitStrategy.h"
#include "framework/core/utils/DictionaryExtensions.h"

namespace mavo::sdk::framework {
namespace {

// The incoming name is ignored, so two events given the same target become indistinguishable by
// name.
EventNameConvertor Rename(std::string to) {
  return [to = std::move(to)](const std::string&) { return to; };
}

// {"value": parameters[key]}, 0 for a null; {} without the key. `map` turns the value found.
EventParamsConvertor ValueOf(std::string key, std::function<ObjectValue(const ObjectValue&)> map) {
  return [key = std::move(key), map = std::move(map)](const std::optional<ObjectMap>& parameters) {
    ObjectMap out;
    // Absent parameters and a missing key both give an empty map rather than nullopt, and `map` is
    // not called.
    if (!parameters) return std::optional<ObjectMap>(out);
    auto found = parameters->find(key);
    if (found == parameters->end()) return std::optional<ObjectMap>(out);
    // Only this entry is copied out; the event's other parameters are dropped.
    out.emplace("value", map(found->second));
    return std::optional<ObjectMap>(out);
  };
}

ObjectValue OrZero(const ObjectValue& value) { return IsNull(value) ? ObjectValue(int32_t{0}) : value; }

// An invariant integer text (blanks around it and a sign allowed, 32 bits); none otherwise.
std::optional<int32_t> ParseInteger(const ObjectValue& value) {
  if (IsNull(value)) return std::nullopt;
  const std::string text = DictionaryExtensions::TextOf(value);
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  // `from_chars` accepts a leading minus but not a plus, so the plus is skipped here.
  if (begin < end && text[begin] == '+') ++begin;
  int32_t number = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  if (first == last) return std::nullopt;
  auto [stop, error] = std::from_chars(first, last, number);
  // The whole text must be consumed: "12.5" stops at the point and gives none, as does
  // "3000000000", which overflows 32 bits.
  if (error != std::errc() || stop != last) return std::nullopt;
  return number;
}

// Flips the sign: "30" becomes −30, "-5" becomes 5 and "abc" becomes 0. The result is 32-bit
// except for −2147483648, which widens to 64 bits.
ObjectValue Spent(const ObjectValue& value) {
  const std::optional<int32_t> number = ParseInteger(value);
  if (!number) return int32_t{0};
  // The smallest integer has no 32-bit opposite.
  if (*number == std::numeric_limits<int32_t>::min()) return -static_cast<int64_t>(*number);
  return static_cast<int32_t>(-*number);
}

}  // namespace

AdsEventTrackingConfig AxonEventTrackingConfigBuilder::Create() {
  const EventParamsConvertor level = ValueOf("level", OrZero);
  // Spending and earning share one target name, so the sign of "value" is what separates them.
  std::vector<EventDefinition> definitions{
      EventDefinition::Define("level_start", EventRule::Create(nullptr, level)),
      EventDefinition::Define("level_end", EventRule::Create(Rename("level_complete"), level)),
      EventDefinition::Define("tutorial_complete", EventRule::Default()),
      EventDefinition::Define("product_review", EventRule::Default()),
      EventDefinition::Define("iap_imp", EventRule::Create(Rename("game_shop_enter"), nullptr)),
      EventDefinition::Define("spend_virtual_currency",
                              EventRule::Create(Rename("virtual_resource_transaction"), ValueOf("value", Spent))),
      EventDefinition::Define("earn_virtual_currency",
                              EventRule::Create(Rename("virtual_resource_transaction"), ValueOf("value", OrZero))),
  };
  auto strategy = std::make_shared<const EventTransmitStrategy>(EventTransmitStrategy::Create(definitions, std::vector<PriorityEventRule>{}));
  return AdsEventTrackingConfig::FromDictionary({{AdsEventTrackingType::Axon, strategy}});
}

}  // namespace mavo::sdk::framework
