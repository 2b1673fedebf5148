// [AbExperiment] experiment assignments from remote values: names, the value grammar, and the
// one report of refused names per extraction.
#include "framework/core/remoteconfig/AbExperimentAssignment.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/crashlytics/Crashlytics.h"

namespace mavo::sdk::framework {
namespace {

// The text is split at "|" and both sides are trimmed, so " B | level_start " gives B and
// level_start. A separator with nothing on one side is refused and not read as a missing event.
TEST(AbExperiment, AssignmentValuesParseAsVariantAndOptionalActivationEvent) {
  struct Case {
    const char* raw;
    bool ok;
    const char* variant;
    std::optional<std::string> event;
  } cases[] = {
      {"B", true, "B", std::nullopt},
      {"  B ", true, "B", std::nullopt},
      {"B|level_start", true, "B", "level_start"},
      {" B | level_start ", true, "B", "level_start"},
      {"|level_start", false, "", std::nullopt},
      {"B|", false, "", std::nullopt},
      {"B| ", false, "", std::nullopt},
      {" |x", false, "", std::nullopt},
      {"   ", false, "", std::nullopt},
      {"", false, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    // Both outputs start with leftover text, so the row "B" passes only if the parser resets the
    // event to nullopt. After a refusal their contents are not checked.
    std::string variant = "stale";
    std::optional<std::string> event = "stale";
    EXPECT_EQ(TryParseAbAssignmentValue(c.raw, variant, event), c.ok);
    if (c.ok) {
      EXPECT_EQ(variant, c.variant);
      EXPECT_EQ(event, c.event);
    }
  }
}

class AbExtractionTest : public FrameworkTest {
 protected:
  // Collection is switched on before any extraction, because the test reads the reports that were
  // delivered.
  AbExtractionTest() { standIns.crash.SetCrashlyticsCollectionEnabled(true); }
  // Takes the remote entries as name and raw text, makes them the active configuration and then
  // extracts, so each call works on the entries it was given.
  std::map<std::string, AbExperimentAssignment> Extract(std::map<std::string, std::string, std::less<>> entries) {
    standIns.remote.SetActiveEntries(std::move(entries));
    return RemoteConfigManager::Instance().GetAbExperimentAssignments();
  }
  engine::LogCapture log;
};

TEST_F(AbExtractionTest, PrefixedMembersBecomeAbPropertiesAndBadNamesAreReportedOnce) {
  // 25 characters, five more than the 20 that are kept of a name.
  const std::string longName(25, 'x');
  // The prefix counts only in member names of a JSON entry: "plain" has it in a value and yields
  // nothing, while "broken" contains it but does not parse and is logged.
  const auto found = Extract({
      {"ab_doc", R"({"mavo_ab_colour":"B|level_start","mavo_ab_)" + longName +
                     R"(":"C","mavo_ab_has-hyphen":"D","mavo_ab_empty":"|x","other":"E"})"},
      {"ab_more", R"({"mavo_ab_shape":"round"})"},
      {"broken", "mavo_ab_ but not json"},
      {"plain", R"({"x":"mavo_ab_colour"})"},
  });
  // What remains is colour, shape and the shortened long name. The hyphenated name, the value "|x"
  // and the member without the prefix drop out.
  ASSERT_EQ(found.size(), 3u);
  // mavo_ab_colour loses "mavo_" and becomes ab_colour.
  EXPECT_EQ(found.at("ab_colour"), (AbExperimentAssignment{"ab_colour", "B", "level_start"}));
  EXPECT_TRUE(found.at("ab_colour").RequiresActivation());
  EXPECT_EQ(found.at("ab_shape").Variant, "round");
  EXPECT_FALSE(found.at("ab_shape").RequiresActivation());
  EXPECT_EQ(found.at("ab_" + std::string(20, 'x')).Variant, "C");
  EXPECT_TRUE(log.Contains("abName(has-hyphen) length is invalid! has-hyphen"));
  EXPECT_TRUE(log.Contains("ignore invalid AB assignment. key=empty, value=|x"));
  EXPECT_TRUE(log.Contains("decode json error! "));
  int reports = 0;
  for (const auto& report : standIns.crash.DeliveredReports()) {
    if (report.message.find("InvalidABPropertyKeysException: ") == std::string::npos) continue;
    ++reports;
    // The report gives the long name in full although its shortened form is still used, so being
    // reported does not mean being dropped.
    EXPECT_NE(report.message.find("has-hyphen, " + longName), std::string::npos) << report.message;
  }
  EXPECT_EQ(reports, 1) << "one report for both names";
  // The properties hold just the variants. ab_colour is among them even though its assignment
  // still requires activation.
  EXPECT_EQ(RemoteConfigManager::Instance().GetAbProperties(),
            (std::map<std::string, std::string>{{"ab_colour", "B"}, {"ab_shape", "round"}, {"ab_" + std::string(20, 'x'), "C"}}));
}

}  // namespace
}  // namespace mavo::sdk::framework
