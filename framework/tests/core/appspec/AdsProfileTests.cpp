// The ads profile's readers and masks: client bidders from remote JSON, the units without B2B,
// platform-keyed ids and copies with other bidders.
#include "framework/core/appspec/AdsProfile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mavo::sdk::framework {
namespace {

using json = nlohmann::ordered_json;

// Checks that the ads profile cleans its data on the way in and hides identifiers on the way out.
// Bidder lists run from JSON text through FromJsonList into profiles, and Read flattens these into
// plain Bidder records, with the config as text, so that whole lists can be compared field by
// field. Entries with a fault of their own are dropped or given defaults, while a text that yields
// no usable list gives no value at all. The later tests build values directly and check that
// copies leave their source alone, that printed ids are masked, and that JSON forms can be read
// back.
struct Bidder {
  std::string id;
  int timeout;
  std::string config;  // its JSON
};

// Keeps "no list" apart from a list with entries. The config becomes compact JSON in insertion
// order, so expected texts must have no spaces and must keep the order of the keys.
std::optional<std::vector<Bidder>> Read(const char* text) {
  auto profiles = ClientBidderProfile::FromJsonList(text);
  if (!profiles) return std::nullopt;
  std::vector<Bidder> bidders;
  for (const auto& p : *profiles) bidders.push_back({p.Id(), p.DefaultTimeoutMs(), p.Config().dump()});
  return bidders;
}

// An entry without a usable id is dropped, and the others stay in order. A time-out must be a
// positive whole number, given as a number or as text: 250 and "300" are taken, while "-3", 0,
// "soon", 2.5 and null become 10000. A config that is not an object becomes {}, and its null
// members and blank keys are left out. A numeric id is taken as text, so 42 reads "42".
TEST(AdsProfileTest, BidderListsKeepTheValidProfilesWithTrimmedIdsAndUsableTimeOuts) {
  // An expected value without bidders stands for a refused text. This includes valid arrays that
  // hold nothing usable, such as [] and [1, 2].
  struct Case {
    const char* text;
    std::optional<std::vector<Bidder>> bidders;
  } cases[] = {
      {R"([{"id": " FB ", "default_timeout_ms": "-3", "config": {"a": null, "b": [1, "x", {}]}}])",
       std::vector<Bidder>{{"FB", 10000, R"({"b":[1,"x",{}]})"}}},
      {R"([{"id": " b1 ", "default_timeout_ms": 0}, {"id": "  "}, {"default_timeout_ms": 5}, 7, "b3", null])",
       std::vector<Bidder>{{"b1", 10000, "{}"}}},
      {R"([{"id": "a", "default_timeout_ms": 250}, {"id": "b", "default_timeout_ms": "300"},
           {"id": "c", "default_timeout_ms": "soon"}, {"id": "d", "default_timeout_ms": 2.5},
           {"id": "e", "default_timeout_ms": null}, {"id": "f", "default_timeout_ms": -1}])",
       std::vector<Bidder>{{"a", 250, "{}"}, {"b", 300, "{}"}, {"c", 10000, "{}"}, {"d", 10000, "{}"},
                           {"e", 10000, "{}"}, {"f", 10000, "{}"}}},
      {R"([{"id": "a", "config": [1, 2]}, {"id": "b", "config": "text"}, {"id": "c", "config": {" ": 1, "k": true}}])",
       std::vector<Bidder>{{"a", 10000, "{}"}, {"b", 10000, "{}"}, {"c", 10000, R"({"k":true})"}}},
      {R"([{"id": 42}])", std::vector<Bidder>{{"42", 10000, "{}"}}},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"{}", std::nullopt},
      {"[]", std::nullopt},
      {"[1, 2]", std::nullopt},
      {"[{\"id\": \"a\"", std::nullopt},
      {R"({"id": "a"})", std::nullopt},
      // A time-out beyond 32 bits cannot be read: the list is unreadable.
      {R"([{"id": "a", "default_timeout_ms": 9999999999}])", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto bidders = Read(c.text);
    // Must stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(bidders.has_value(), c.bidders.has_value());
    if (!bidders) continue;
    // Checked before the loop, which uses one index for both lists.
    ASSERT_EQ(bidders->size(), c.bidders->size());
    for (std::size_t i = 0; i < bidders->size(); ++i) {
      EXPECT_EQ((*bidders)[i].id, (*c.bidders)[i].id);
      EXPECT_EQ((*bidders)[i].timeout, (*c.bidders)[i].timeout);
      EXPECT_EQ((*bidders)[i].config, (*c.bidders)[i].config);
    }
  }
}

TEST(AdsProfileTest, ConfigValuesNestedPastTheLimitAreDropped) {
  // Ten objects deep still holds its number; one more level and the number is gone.
  auto nested = [](int depth) {
    json value = 1;
    // Each pass wraps the value once more: depth 2 gives {"n":{"n":1}}.
    for (int i = 0; i < depth; ++i) value = json{{"n", value}};
    return value;
  };
  // The config object itself is the first level, so nine nested objects below it make ten.
  const ClientBidderProfile kept("a", 1, json{{"k", nested(9)}});
  // The keys contain no digit, so a '1' in the text can only be the innermost number.
  EXPECT_EQ(kept.Config()["k"].dump().find('1') != std::string::npos, true) << kept.Config().dump();
  const ClientBidderProfile cut("a", 1, json{{"k", nested(10)}});
  EXPECT_EQ(cut.Config()["k"].dump().find('1'), std::string::npos) << cut.Config().dump();
  // A null has no normalized form at any depth, even at the top.
  EXPECT_FALSE(ClientBidderProfile::TryNormalizeValue(json(nullptr), 0));
  // Depth is checked before content: past level 10 even an empty object is refused.
  EXPECT_FALSE(ClientBidderProfile::TryNormalizeValue(json::object(), 11));
  EXPECT_EQ(ClientBidderProfile::NormalizeConfig(json::array({1})), json::object());
}

// Despite its name, SetClientBidderProfiles changes nothing in place; it returns a new profile.
// Its input is normalized like remote data: the blank id is dropped, " TP " is trimmed, and the
// time-out of 0 becomes 10000.
TEST(AdsProfileTest, ACopyWithOtherBiddersKeepsOnlyThoseWithAnIdAndLeavesTheOriginal) {
  AdsProfile profile;
  profile.BannerId = AdUnitId{"banner", ""};
  profile.ClientBidderProfiles = {ClientBidderProfile("FB", 5000)};
  const auto copy = profile.SetClientBidderProfiles(
      {ClientBidderProfile("  ", 1), ClientBidderProfile(" TP ", 0, json{{"k", "v"}})});
  ASSERT_EQ(copy->GetClientBidderProfiles().size(), 1u);
  EXPECT_EQ(copy->GetClientBidderProfiles()[0].Id(), "TP");
  EXPECT_EQ(copy->GetClientBidderProfiles()[0].DefaultTimeoutMs(), 10000);
  EXPECT_EQ(copy->GetBannerId(), profile.BannerId);
  EXPECT_EQ(copy->TypeName(), "AdsProfile");
  EXPECT_EQ(profile.ClientBidderProfiles[0].Id(), "FB") << "the original is unchanged";
  // When no bidder has an id, the copy gets an empty list and does not fall back to the original's
  // bidders.
  EXPECT_TRUE(profile.SetClientBidderProfiles({ClientBidderProfile(" ", 1)})->GetClientBidderProfiles().empty());
  EXPECT_FALSE(AdsProfile::NormalizeProfiles(std::nullopt));
  // For normalization an empty list counts the same as a missing one: both give no value.
  EXPECT_FALSE(AdsProfile::NormalizeProfiles(std::vector<ClientBidderProfile>{}));
  // The callback edits the copy, so clearing the banner id there leaves the original's id set.
  const auto changed = profile.CopyWith([](AdsProfile& p) { p.BannerId.reset(); });
  EXPECT_FALSE(changed.BannerId);
  EXPECT_TRUE(profile.BannerId);
}

// Up to four ids are printed in full number; beyond that the first two and last two stay and the
// rest are counted, so six ids show "(2 items omitted)". An id of six characters keeps two at each
// end, while one of five or fewer is printed as it is.
TEST(AdsProfileTest, UnitsWithoutB2BPrintMaskedAndShortened) {
  using Ids = std::optional<std::vector<std::string>>;
  struct Case {
    Ids ids;
    const char* text;
  } cases[] = {
      {std::nullopt, "<null>"},
      {std::vector<std::string>{}, "<empty>"},
      {std::vector<std::string>{"abcdef", "12"}, "[ab**ef, 12]"},
      {std::vector<std::string>{"abcdef", "12", "ghijkl", "mnopqr", "stuvwx", "yz0123"},
       "[ab**ef, 12, (2 items omitted), st**wx, yz**23]"},
      {std::vector<std::string>{"a", "b", "c", "d", "e"}, "[a, b, (1 items omitted), d, e]"},
      {std::vector<std::string>{"abcde", "a", "b", "c"}, "[abcde, a, b, c]"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaxDisabledB2BAdUnitIds::OmittedFormat(c.ids), c.text);

  const MaxDisabledB2BAdUnitIds ids({"ios-unit-1"}, {"android-unit-1"});
  // The constructor takes the iOS list first, yet the Android list is printed here. The mask has
  // two stars for a 14-character id, so the text does not give away its length.
  EXPECT_EQ(ids.ToString(), "MaxDisabledB2BAdUnitIds:[an**-1]");
  EXPECT_EQ(MaxDisabledB2BAdUnitIds::FromJson(ids.ToJson()), ids);
  EXPECT_NE(MaxDisabledB2BAdUnitIds({}, {}), MaxDisabledB2BAdUnitIds()) << "an empty list is not a none list";
  // Lists that are none must still be none after a round trip, not turn into empty lists.
  EXPECT_EQ(MaxDisabledB2BAdUnitIds::FromJson(MaxDisabledB2BAdUnitIds().ToJson()), MaxDisabledB2BAdUnitIds());
  // A member of the wrong type makes the whole text invalid, just as a broken or blank text does.
  for (const char* bad : {"", " ", "[1]", "{\"Ios\": 3}", "{"}) EXPECT_FALSE(MaxDisabledB2BAdUnitIds::FromJson(bad)) << bad;
}

// A missing member reads as an empty id for that platform and does not make the whole value
// invalid.
TEST(AdsProfileTest, PlatformKeyedIdsReadTheirTwoMembersAndAnythingElseIsInvalid) {
  struct Case {
    const char* text;
    AdUnitId id;
  } cases[] = {
      {R"({"Android": "a-1", "Ios": "i-1"})", {"a-1", "i-1"}},
      {R"({"Android": "a-1"})", {"a-1", ""}},
      {"", AdUnitId::Invalid()},
      {"null", AdUnitId::Invalid()},
      {"not json", AdUnitId::Invalid()},
      {R"(["a", "b"])", AdUnitId::Invalid()},
  };
  for (const Case& c : cases) EXPECT_EQ(AdUnitId::FromJson(c.text), c.id) << c.text;
  // Id() picks the member of the running platform, which is Android here.
  EXPECT_EQ(AdUnitId::FromJson(R"({"Android": "a-1", "Ios": "i-1"})").Id(), "a-1");
  EXPECT_EQ((AdSlotId{"a", "i"}).ToString(), "AdSlotId{Android: a, Ios: i, Id: a}");
  // Unlike the unit lists, this mask keeps the length: 13 characters print as two, nine stars and
  // two.
  EXPECT_EQ((MaxSdkKey{"sdkkey-secret", ""}).ToString(), "MaxSdkKey{Android: sd*********et, Ios: , Id: sd*********et}")
      << "the SDK key is a secret";
}

}  // namespace
}  // namespace mavo::sdk::framework
