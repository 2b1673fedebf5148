/*
 * Turns a JSON description of test networks into a TestNetworkSetup and answers lookups on it.
 * FromFile reads the text and passes it to FromJson, which parses it and lets Read walk the fields
 * through small checking helpers. A helper that meets a fault throws with the field's path, and
 * FromJson turns that into an empty result and a message, so the first fault ends the reading and
 * no half-filled setup gets out. Optional fields left out keep the defaults of their structs.
 */
#include "platform/adnetwork/TestNetworkSetup.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

#include "engine/storage/FileSystem.h"

namespace platform::adnetwork {
namespace {

using Json = nlohmann::json;

// A fault at a field: its path and what is wrong with it.
struct FieldError : std::runtime_error {
  // Joins path and problem into the text the caller finally sees, such as "networks[0].name: is
  // missing".
  FieldError(const std::string& field, const std::string& problem) : std::runtime_error(field + ": " + problem) {}
};

// Keeps messages short: a dump of up to 40 characters appears whole, a longer one as its first 37
// and three dots, 40 again.
std::string Shown(const Json& value) {
  std::string text = value.dump();
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// The object's keys must all be known ones.
void OnlyKnown(const Json& object, const std::string& path, std::initializer_list<const char*> known) {
  for (const auto& [key, value] : object.items()) {
    bool found = false;
    for (const char* name : known) found = found || key == name;
    // Refusing unknown keys makes a misspelt field fail instead of quietly leaving its default in
    // place. At the root the path is empty, so the key stands alone without a leading dot.
    if (!found) throw FieldError(path.empty() ? key : path + "." + key, "unknown field");
  }
}

// Hands back the same reference so a check can wrap a lookup; it is valid as long as the parsed
// document.
const Json& ObjectAt(const Json& value, const std::string& path) {
  if (!value.is_object()) throw FieldError(path, Shown(value) + " is not an object");
  return value;
}

double NonNegative(const Json& value, const std::string& path) {
  if (!value.is_number()) throw FieldError(path, Shown(value) + " is not a number");
  const double number = value.get<double>();
  if (!(number >= 0)) throw FieldError(path, Shown(value) + " is negative");
  return number;
}

// Text made of spaces and tabs counts as empty, but accepted text is returned untrimmed: "A" and
// "A " are two different network names.
std::string Text(const Json& value, const std::string& path, bool allowEmpty = false) {
  if (!value.is_string()) throw FieldError(path, Shown(value) + " is not a text");
  std::string text = value.get<std::string>();
  if (!allowEmpty && text.find_first_not_of(" \t") == std::string::npos) throw FieldError(path, "is empty");
  return text;
}

FillRule Fill(const Json& value, const std::string& path) {
  if (!value.is_string()) throw FieldError(path, Shown(value) + " is not a text");
  auto rule = FillRule::Parse(value.get<std::string>());
  if (!rule) throw FieldError(path, Shown(value) + " is not on, off or a pattern of y and n");
  return *rule;
}

void ReadInit(const Json& init, TestNetworkSetup& setup) {
  ObjectAt(init, "init");
  OnlyKnown(init, "init", {"delay_s", "result", "country"});
  // The contains check has to come first here and in the readers below: on a const object, looking
  // up an absent key with [] is undefined behaviour in this library.
  if (init.contains("delay_s")) setup.initDelaySeconds = NonNegative(init["delay_s"], "init.delay_s");
  if (init.contains("result")) {
    const std::string result = Text(init["result"], "init.result");
    if (result == "success") {
      setup.initResult = InitResult::Success;
    } else if (result == "failure") {
      setup.initResult = InitResult::Failure;
    } else if (result == "silent") {
      setup.initResult = InitResult::Silent;
    } else {
      throw FieldError("init.result", Shown(init["result"]) + " is not success, failure or silent");
    }
  }
  if (init.contains("country")) {
    const std::string country = Text(init["country"], "init.country");
    // The two letters are kept as written, without a change of case or a lookup in a list of
    // countries. The cast matters because isalpha is undefined for negative char values.
    if (country.size() != 2 || !std::isalpha(static_cast<unsigned char>(country[0])) ||
        !std::isalpha(static_cast<unsigned char>(country[1])))
      throw FieldError("init.country", Shown(init["country"]) + " is not a two-letter country code");
    setup.country = country;
  }
}

// The name is the one required field. The path, such as "networks[1]", prefixes the field names in
// messages.
TestNetwork ReadNetwork(const Json& entry, const std::string& path) {
  ObjectAt(entry, path);
  OnlyKnown(entry, path, {"name", "fill", "latency_s", "failure", "revenue", "creative_ids"});
  TestNetwork network;
  if (!entry.contains("name")) throw FieldError(path + ".name", "is missing");
  network.name = Text(entry["name"], path + ".name");
  if (entry.contains("fill")) {
    const Json& fill = entry["fill"];
    const std::string at = path + ".fill";
    // Fill has two forms: one text sets all three formats alike, an object sets them singly. With
    // {"banner": "off"}, interstitial and rewarded keep their defaults.
    if (fill.is_string()) {
      network.interstitial = network.rewarded = network.banner = Fill(fill, at);
    } else {
      ObjectAt(fill, at);
      OnlyKnown(fill, at, {"interstitial", "rewarded", "banner"});
      if (fill.contains("interstitial")) network.interstitial = Fill(fill["interstitial"], at + ".interstitial");
      if (fill.contains("rewarded")) network.rewarded = Fill(fill["rewarded"], at + ".rewarded");
      if (fill.contains("banner")) network.banner = Fill(fill["banner"], at + ".banner");
    }
  }
  if (entry.contains("latency_s")) network.latencySeconds = NonNegative(entry["latency_s"], path + ".latency_s");
  if (entry.contains("failure")) {
    const Json& failure = ObjectAt(entry["failure"], path + ".failure");
    OnlyKnown(failure, path + ".failure", {"code", "message"});
    if (failure.contains("code")) {
      // A number written with a fraction is refused even when whole: 3 passes, 3.0 doesn't.
      if (!failure["code"].is_number_integer())
        throw FieldError(path + ".failure.code", Shown(failure["code"]) + " is not a whole number");
      network.failureCode = failure["code"].get<int>();
    }
    if (failure.contains("message")) network.failureMessage = Text(failure["message"], path + ".failure.message");
  }
  if (entry.contains("revenue")) network.revenue = NonNegative(entry["revenue"], path + ".revenue");
  if (entry.contains("creative_ids")) {
    const Json& ids = entry["creative_ids"];
    const std::string at = path + ".creative_ids";
    if (!ids.is_array() || ids.empty()) throw FieldError(at, Shown(ids) + " is not a list of texts");
    // The file's list replaces the default ids instead of adding to them.
    network.creativeIds.clear();
    for (std::size_t i = 0; i < ids.size(); ++i)
      network.creativeIds.push_back(Text(ids[i], at + "[" + std::to_string(i) + "]"));
  }
  return network;
}

TestNetworkSetup Read(const Json& root) {
  if (!root.is_object()) throw FieldError("(file)", "is not a JSON object");
  OnlyKnown(root, "", {"init", "networks", "waterfalls", "banner_refresh_s"});
  TestNetworkSetup setup;
  if (root.contains("init")) ReadInit(root["init"], setup);
  if (root.contains("banner_refresh_s")) {
    setup.bannerRefreshSeconds = NonNegative(root["banner_refresh_s"], "banner_refresh_s");
    // NonNegative lets 0 through, which is fine for a delay but not for a repeating period, so
    // zero is refused separately.
    if (setup.bannerRefreshSeconds <= 0) throw FieldError("banner_refresh_s", "is not above 0");
  }
  if (!root.contains("networks")) throw FieldError("networks", "is missing");
  const Json& networks = root["networks"];
  if (!networks.is_array() || networks.empty()) throw FieldError("networks", "is not a list of networks");
  std::set<std::string> names;
  for (std::size_t i = 0; i < networks.size(); ++i) {
    const std::string path = "networks[" + std::to_string(i) + "]";
    TestNetwork network = ReadNetwork(networks[i], path);
    // Unique names let a waterfall entry mean exactly one network, as Find returns the first
    // match.
    if (!names.insert(network.name).second) throw FieldError(path + ".name", "\"" + network.name + "\" is named twice");
    setup.networks.push_back(std::move(network));
  }
  // Must follow the networks, since the entries are checked against the names collected there.
  if (root.contains("waterfalls")) {
    const Json& waterfalls = ObjectAt(root["waterfalls"], "waterfalls");
    for (const auto& [unit, list] : waterfalls.items()) {
      const std::string path = "waterfalls." + unit;
      if (!list.is_array() || list.empty()) throw FieldError(path, Shown(list) + " is not a list of network names");
      std::vector<std::string> order;
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = path + "[" + std::to_string(i) + "]";
        std::string name = Text(list[i], at);
        // An unknown name is a fault at its own position, such as "waterfalls.u1[2]". Listing a
        // network twice in one waterfall is accepted, and both entries are kept in order.
        if (!names.count(name)) throw FieldError(at, "no network is named \"" + name + "\"");
        order.push_back(std::move(name));
      }
      setup.waterfalls[unit] = std::move(order);
    }
  }
  return setup;
}

}  // namespace

// Case matters, and the words are tried before the pattern. "yyn" is a pattern; "Yes", "yn " and
// an empty text give no rule.
std::optional<FillRule> FillRule::Parse(std::string_view text) {
  if (text == "on") return On();
  if (text == "off") return Off();
  if (text.empty() || text.find_first_not_of("yn") != std::string_view::npos) return std::nullopt;
  return FillRule(std::string(text));
}

std::string FillRule::Text() const {
  // The one-letter patterns are written as words, so a rule read from "y" comes back as "on";
  // Parse accepts either spelling.
  if (_pattern == "y") return "on";
  if (_pattern == "n") return "off";
  return _pattern;
}

const FillRule& TestNetwork::FillOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Rewarded: return rewarded;
    case AdFormat::Interstitial: return interstitial;
    case AdFormat::Banner: return banner;
  }
  return interstitial;
}

// These are the words ReadInit accepts for init.result; keep both in step.
const char* InitResultName(InitResult result) {
  switch (result) {
    case InitResult::Success: return "success";
    case InitResult::Failure: return "failure";
    case InitResult::Silent: return "silent";
  }
  return "success";
}

// The pointer leads into the networks vector, so it dies with this setup or when that vector
// reallocates.
const TestNetwork* TestNetworkSetup::Find(const std::string& name) const {
  for (const TestNetwork& network : networks)
    if (network.name == name) return &network;
  return nullptr;
}

// Three steps: the unit's own list, else the list under AnyUnit, else all networks in their file
// order. The last two both carry the DefaultWaterfall name. The result holds pointers into this
// setup and mustn't outlive it.
TestNetworkSetup::Waterfall TestNetworkSetup::WaterfallOf(const std::string& unitId) const {
  Waterfall waterfall;
  auto listed = waterfalls.find(unitId);
  if (listed == waterfalls.end()) listed = waterfalls.find(AnyUnit);
  if (listed != waterfalls.end()) {
    waterfall.name = listed->first == AnyUnit ? DefaultWaterfall : listed->first;
    // A name without a network is skipped, which can leave the waterfall shorter or empty. Read
    // refuses such names, so this concerns setups filled in by other code.
    for (const std::string& name : listed->second)
      if (const TestNetwork* network = Find(name)) waterfall.networks.push_back(network);
    return waterfall;
  }
  waterfall.name = DefaultWaterfall;
  for (const TestNetwork& network : networks) waterfall.networks.push_back(&network);
  return waterfall;
}

std::optional<TestNetworkSetup> TestNetworkSetup::FromJson(std::string_view text, std::string* error) {
  try {
    // Syntax faults are caught first because their type also derives from std::exception; the
    // second handler takes field faults and the library's other errors.
    return Read(Json::parse(text));
  } catch (const Json::parse_error& e) {
    if (error) *error = std::string("not JSON: ") + e.what();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

std::optional<TestNetworkSetup> TestNetworkSetup::FromFile(const std::string& path, std::string* error) {
  auto text = engine::FileSystem::ReadText(path);
  if (!text) {
    // This message names the file; faults found later in its contents name just the field.
    if (error) *error = "cannot read '" + path + "': " + text.error;
    return std::nullopt;
  }
  return FromJson(*text, error);
}

}  // namespace platform::adnetwork
