/*
 * Checks the account's data model and the store that holds it, without a sign-in. The first test
 * covers the user record alone: its JSON form, copies and comparisons. The others drive the store
 * through its shared instance, changing the user, credentials or status and then reading what
 * follows from that: whether the account counts as anonymous, what observers hear and which
 * headers a request gets. Observers are told with a delay, so that test steps the engine's clock
 * by hand.
 */
#include "framework/core/account/AccountDataStore.h"

#include <gtest/gtest.h>

#include "framework/core/account/AnonymousCredential.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/tests/core/account/AccountTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::AccountTest;

// The three token values contain "secret" so that the masking test can search the text form for
// them. The timestamp and uid are values that may appear there.
MavoUser SomeUser(std::string uid = "u1") { return MavoUser(std::move(uid), "tok-secret", "fb-secret", 1700000000000, "uid2-secret"); }

TEST(MavoUserModel, JsonCopiesSamenessAndAMaskedTextForm) {
  MavoUser user = SomeUser();
  user.NewUser = true;
  const auto back = MavoUser::FromJson(user.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, user);
  // Position 1 means that "uid" comes right after the opening brace, as the first key of the
  // object.
  EXPECT_EQ(user.ToJson().find("\"uid\""), 1u);
  EXPECT_TRUE(user.IsValid());
  EXPECT_FALSE(MavoUser("u", "", "f", 0, "").IsValid());
  // An absent argument keeps the old value, so only the token changes here. NewUser is not carried
  // over: it was true on the source and is false on the copy.
  const MavoUser copy = user.CopyWith(std::nullopt, std::string("tok2"), std::nullopt);
  EXPECT_EQ(copy.Token, "tok2");
  EXPECT_EQ(copy.FirebaseToken, user.FirebaseToken);
  EXPECT_FALSE(copy.NewUser);
  EXPECT_FALSE(copy.IsSame(user));
  // Differs from the original in NewUser and Uid2Identity and still counts as the same user, while
  // the copy above with another token did not.
  MavoUser other = user;
  other.NewUser = false;
  other.Uid2Identity = "x";
  EXPECT_TRUE(other.IsSame(user));
  EXPECT_FALSE(user.IsSame(std::nullopt));
  const std::string text = user.ToString();
  for (const char* secret : {"tok-secret", "fb-secret", "uid2-secret"}) EXPECT_EQ(text.find(secret), std::string::npos);
  EXPECT_NE(text.find("uid: u1"), std::string::npos);
  EXPECT_NE(text.find("createdAtTimestamp: 1700000000000"), std::string::npos);
  // A JSON array is valid JSON but no user, and gives an empty result.
  EXPECT_FALSE(MavoUser::FromJson("[1]"));
}

TEST_F(AccountTest, AnonymousUntilASecondSignInMethodIsBound) {
  AccountDataStore& store = AccountDataStore::Instance();
  EXPECT_TRUE(store.IsAnonymous());
  EXPECT_FALSE(store.HasUid());
  EXPECT_FALSE(store.Uid());
  store.UpdateMavoUser(SomeUser());
  EXPECT_FALSE(store.IsAnonymous()) << "a user without the anonymous sign-in bound";
  store.BindCredential(std::make_shared<AnonymousCredential>("s"));
  EXPECT_TRUE(store.IsAnonymous());
  const CredentialMap before = store.Credentials();
  // The anonymous sign-in stays bound next to this one. The account stops being anonymous because
  // a second method exists, so unbinding the games one below makes it anonymous again.
  store.BindCredential(std::make_shared<gameservices::GamesCredential>("p", "c", "n"));
  EXPECT_FALSE(store.IsAnonymous());
  EXPECT_EQ(before.size(), 1u) << "a published map never changes";
  store.UnbindCredential(AuthType::Game);
  EXPECT_TRUE(store.IsAnonymous());
  const auto rows = store.ToKvData();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"User Id", "u1"}));
  EXPECT_EQ(rows.back(), (std::pair<std::string, std::string>{"Socials", "Anonymous"}));
}

TEST_F(AccountTest, TransitionsHonourTheExpectedStatus) {
  struct Case {
    AccountDataStatus current;
    std::optional<AccountDataStatus> expected;
    bool moves;
  } cases[] = {
      {AccountDataStatus::Waiting, AccountDataStatus::Initializing, false},
      {AccountDataStatus::Initializing, AccountDataStatus::Initializing, true},
      {AccountDataStatus::Waiting, std::nullopt, true},
  };
  AccountDataStore& store = AccountDataStore::Instance();
  // The cases share one store. The first call passes no expected status and so moves
  // unconditionally, which clears what the previous case left. The second moves only if the
  // expected status matches or is absent: Waiting with Initializing expected stays put.
  for (const Case& c : cases) {
    store.TransitionTo(c.current);
    EXPECT_EQ(store.TransitionTo(AccountDataStatus::Initialized, c.expected), c.moves);
    EXPECT_EQ(store.Initialized(), c.moves);
  }
}

TEST_F(AccountTest, TheAccountIsToldAtMostOncePerTenthOfASecondOfUnscaledTime) {
  AccountDataStore& store = AccountDataStore::Instance();
  std::vector<std::string> seen;
  auto subscription = store.ObservableAccount().Subscribe([&](const Account& account) { seen.push_back(account.Uid()); });
  engine.SetTimeScale(0);  // a paused game still hears of the account
  store.UpdateMavoUser(SomeUser("a"));
  store.UpdateMavoUser(SomeUser("b"));
  // At 0.05 s the tenth of a second is not over, so nothing is heard. The next steps bring the
  // total to 0.12 s, and of the three users set by then only the latest, "c", is delivered.
  engine.Step(0.05f);
  EXPECT_TRUE(seen.empty());
  store.UpdateMavoUser(SomeUser("c"));
  engine.Step(0.06f);
  engine.Step(0.01f);
  EXPECT_EQ(seen, (std::vector<std::string>{"c"}));
  // Another 0.2 s without a change brings no repeat.
  engine.Step(0.2f);
  EXPECT_EQ(seen.size(), 1u);
  subscription.Dispose();
}

TEST_F(AccountTest, ApiHeadersCarryAnEmptyTokenWithoutAUserAndTheDeviceRecordEscaped) {
  AccountDataStore& store = AccountDataStore::Instance();
  auto headers = Run(store.GenerateApiHeaders());
  ASSERT_TRUE(headers.IsSucceeded()) << FailureOf(headers);
  EXPECT_EQ(headers.Result().at("X-ACCESS-TOKEN"), "");
  const std::string device = headers.Result().at("X-DEVICE-INFO");
  EXPECT_EQ(device.find(';'), std::string::npos) << "URI-escaped";
  // %3D is the escaped equals sign after the field's name, so the record's key=value form is kept
  // inside the escaping.
  EXPECT_NE(device.find("appIdentifier%3D"), std::string::npos);
  store.UpdateMavoUser(SomeUser());
  EXPECT_EQ(Run(store.GenerateApiHeaders()).Result().at("X-ACCESS-TOKEN"), "tok-secret");
}

}  // namespace
}  // namespace mavo::sdk::framework
