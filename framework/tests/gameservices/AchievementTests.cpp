// [Achievement] definitions and their bindings: creation rules, lookup by provider id (exact)
// and alias (ignoring case), points from a binding's metadata, verified marks shared by copies;
// and the generated table of 35 definitions with its two bindings each.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/gameservices/Achievement.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServiceErrors.h"

namespace mavo::sdk::framework::gameservices {
namespace {

// The metadata object is made even when nothing goes into it. The std::any keeps the type it was
// given, so 15 is held as an int and std::string("15") as text, a difference the points test
// relies on.
ServiceBinding Bound(const char* provider, const char* remote, const char* alias = "", std::any points = {}) {
  auto metadata = std::make_shared<ServiceBinding::Metadata>();
  // An empty any leaves the key out, and GetPoints then falls back to the definition's default. An
  // any that holds 0 has a value and is stored.
  if (points.has_value()) metadata->emplace("points", points);
  return ServiceBinding::Create(provider, remote, alias, metadata, "");
}

// Gives a refusal as "message (parameter)", so one comparison checks both the text and the
// argument it blames. An empty string means the creation went through; an exception of another
// type is not caught here and fails the calling test.
std::string CreateError(std::string id, std::vector<ServiceBinding> bindings) {
  try {
    (void)Achievement::Create(std::move(id), AchievementRecordType::Single, 1, std::move(bindings), "", "", "");
  } catch (const ArgumentError& e) {
    return std::string(e.what()) + " (" + e.ParamName() + ")";
  }
  return "";
}

TEST(AchievementTest, CreationRefusesAnEmptyIdOrNoBindingAndClampsTargetAndPoints) {
  EXPECT_EQ(CreateError("", {Bound("local", "x")}), "Achievement id can not be null or empty (id)");
  EXPECT_EQ(CreateError("A", {}), "Achievement requires at least one provider binding (bindings)");
  // Numbers out of range are corrected, not refused: a target of 0 becomes 1 and points of -3
  // become 0.
  const Achievement a =
      Achievement::Create("A", AchievementRecordType::Incremental, 0, {Bound("p", "r")}, "g", "T", "D", -3);
  EXPECT_EQ(a.Target(), 1);
  EXPECT_EQ(a.DefaultPoints(), 0);
  EXPECT_EQ(a.GroupId(), "g");
  EXPECT_TRUE(a.IsIncremental());
}

TEST(AchievementTest, BindingsAreFoundByExactProviderIdOrByAliasIgnoringCase) {
  const Achievement a = Achievement::Create("A", AchievementRecordType::Single, 1,
                                            {Bound("local", "first", "Foo"), Bound("other", "o"),
                                             Bound("local", "second", "Foo")},
                                            "", "", "");
  // Three bindings go in and two come out: the second "local" takes slot 0 from the first, and
  // "other" stays in slot 1.
  const std::vector<ServiceBinding> bindings = a.Bindings();
  ASSERT_EQ(bindings.size(), 2u) << "the later binding of a provider replaces the earlier one";
  EXPECT_EQ(bindings[0].RemoteId(), "second") << "in the earlier one's place";
  EXPECT_EQ(bindings[1].ProviderId(), "other");
  // Differs from the bound id only in its capital letter, so a provider id has to match letter for
  // letter.
  EXPECT_FALSE(a.TryGetBinding("Local"));
  EXPECT_FALSE(a.TryGetBinding(""));
  ASSERT_TRUE(a.TryGetBindingByAlias("foo"));
  // Both "local" bindings carried the alias, so its entry has to lead to the later one too, not to
  // the replaced "first".
  EXPECT_EQ(a.TryGetBindingByAlias("foo")->RemoteId(), "second");
  try {
    (void)a.GetBinding("missing");
    // Reached only if GetBinding returns. It throws for an unknown provider, where TryGetBinding
    // answers that there is none.
    ADD_FAILURE() << "no binding, no answer";
  } catch (const KeyNotFoundError& e) {
    EXPECT_STREQ(e.what(), "Achievement A does not contain binding for provider: missing");
  }
}

TEST(AchievementTest, PointsComeFromTheBindingElseTheDefault) {
  const Achievement a = Achievement::Create(
      "A", AchievementRecordType::Single, 1,
      {Bound("with", "r", "", 15), Bound("without", "r"), Bound("text", "r", "", std::string("15"))}, "", "", "", 4);
  // The binding's 15 wins over the default 4. The default serves both a binding without points and
  // a provider with no binding at all.
  EXPECT_EQ(a.GetPoints("with"), 15);
  EXPECT_EQ(a.GetPoints("without"), 4);
  EXPECT_EQ(a.GetPoints("unbound"), 4);
  EXPECT_THROW((void)a.GetPoints("text"), std::bad_any_cast) << "a plain cast, no conversion";
}

TEST(AchievementTest, VerifiedMarksChangeOnceAndAreSharedByCopies) {
  const Achievement a =
      Achievement::Create("A", AchievementRecordType::Single, 1, {Bound("p", "r", "Alias")}, "", "", "");
  const Achievement copy = a;
  // The mark calls answer whether they changed anything, so an unknown provider gives false, the
  // first mark true and the repeated one false.
  EXPECT_FALSE(a.MarkBindingVerified("unknown"));
  EXPECT_TRUE(a.MarkBindingVerified("p"));
  EXPECT_FALSE(a.MarkBindingVerified("p"));
  EXPECT_TRUE(copy.IsBindingVerified("p"));
  EXPECT_TRUE(a.TryGetBindingByAlias("alias")->IsVerified()) << "the alias entry follows";
  // Unmarking through the copy leaves nothing for the next call through a to change, which is why
  // that one answers false.
  EXPECT_TRUE(copy.MarkBindingUnverified("p"));
  EXPECT_FALSE(a.MarkBindingUnverified("p"));
  EXPECT_FALSE(a.IsBindingVerified("p"));
}

TEST(AchievementsTest, EveryDefinitionIsBoundToBothServicesWithItsTierPoints) {
  const auto& all = Achievements::AllAchievements();
  ASSERT_EQ(all.size(), 35u);
  std::set<std::string> playIds;
  // The first 16 of an id's 18 characters are the same throughout the table, so two ids differ
  // only in their last two. The prefix is taken from the first definition, not written out here.
  const std::string prefix = all.front()->GetBinding(Achievements::PlayGamesProviderId).RemoteId().substr(0, 16);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Achievement& a = *all[i];
    SCOPED_TRACE(a.Id());
    const std::vector<ServiceBinding> bindings = a.Bindings();
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].ProviderId(), "google_play_games");
    EXPECT_EQ(bindings[1].ProviderId(), "apple_game_center");
    EXPECT_EQ(bindings[1].RemoteId(), "Quorrel_" + a.Id());
    const std::string& play = bindings[0].RemoteId();
    EXPECT_EQ(play.size(), 18u);
    EXPECT_EQ(play.substr(0, 16), prefix);
    playIds.insert(play);
    // Holds only while the table lists each family's five tiers in order: index 0 gives 5, index 3
    // gives 20, index 4 gives 25, and index 5 starts the next family at 5 again.
    const int points = 5 * (static_cast<int>(i % 5) + 1);
    EXPECT_EQ(a.GetPoints("google_play_games"), points);
    EXPECT_EQ(a.GetPoints("apple_game_center"), points);
    // No definition is bound to "local", so the answer is the default of 0 and not the tier's
    // points.
    EXPECT_EQ(a.GetPoints("local"), 0);
    EXPECT_EQ(a.DefaultPoints(), 0);
    // Compared as text, so the order of the two keys and the lack of spaces count as well.
    EXPECT_EQ(bindings[0].MetadataJson(), R"({"remote_id":")" + play + R"(","points":)" + std::to_string(points) + "}");
    // Compares addresses: the lookup gives the table's own object, not an equal copy.
    EXPECT_EQ(Achievements::GetAchievement(a.Id()), &a);
  }
  EXPECT_EQ(playIds.size(), 35u) << "distinct games-service ids";
  EXPECT_EQ(Achievements::Object_Seeker_I.GetBinding("apple_game_center").MetadataJson(),
            R"({"remote_id":"Quorrel_Object_Seeker_I","points":5})");
  EXPECT_EQ(Achievements::Treasure_Hunter_IV.GetPoints("google_play_games"), 20);
  EXPECT_EQ(Achievements::GetAchievement("Search_Master_III")->Target(), 500);
  EXPECT_EQ(Achievements::GetAchievement("search_master_iii"), nullptr);
  EXPECT_EQ(Achievements::GetAchievement("Unknown"), nullptr);
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
