/*
 * Exercises the saved account state through the account calls and compares it with what lies
 * underneath: the text the property store returns, or the raw row in the table. Values go in
 * through a setter when its output is under test, and are planted directly in the store or table
 * when the setter could not produce them. The property store caches, so a test that must see the
 * rows initialises it again over the same backend before loading.
 */
#include "framework/core/account/AppPropertyAccount.h"

#include <gtest/gtest.h>

#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/GamesCredentialDelegate.h"
#include "framework/tests/core/account/AccountTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::AccountTest;
using Names = std::set<std::string>;

TEST_F(AccountTest, TheAnonymousSecretIsOneUuidUntilClearedAndIsStoredSealed) {
  const std::string first = Run(AppPropertyAccount::GetAnonymousSecretKey()).Result();
  EXPECT_EQ(first.size(), 36u);
  // Index 14 comes after 8 digits, a hyphen, 4 digits and a hyphen (8+1+4+1), so it is the UUID's
  // version digit; 4 means randomly generated.
  EXPECT_EQ(first[14], '4');
  EXPECT_EQ(Run(AppPropertyAccount::GetAnonymousSecretKey()).Result(), first);
  const std::string stored = StoredText("mavo@anonymous_secret_key");
  // StoredText gives an empty string for a missing row, and the search below would then pass
  // without proving anything.
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find(first), std::string::npos) << "sealed at rest";
  Run(AppPropertyAccount::ClearAnonymousSecretKey());
  EXPECT_NE(Run(AppPropertyAccount::GetAnonymousSecretKey()).Result(), first);
}

TEST_F(AccountTest, HistoricalSignInsDropEmptyNamesAndGrowOncePerType) {
  Run(AppPropertyAccount::SetHistoricalSocialAuths({"Game", ""}));
  EXPECT_EQ(Run(storage::AppProperty::Instance().GetString(storage::PropertyKeys::HistoricalSocialAuths(), "")).Result(),
            "Game");
  // Written past the setter, which drops empty names, so that the reader itself has to skip the
  // empty piece between the two separators.
  Run(storage::AppProperty::Instance().SetString(storage::PropertyKeys::HistoricalSocialAuths(), "Game||Apple"));
  EXPECT_EQ(Run(AppPropertyAccount::GetHistoricalSocialAuths()).Result(), (Names{"Apple", "Game"}));
  // Empties the list so that the "Game" expected at the end can come from SaveCredential alone;
  // the second save must not make it "Game|Game".
  Run(AppPropertyAccount::SetHistoricalSocialAuths({}));
  auto games = std::make_shared<gameservices::GamesCredential>("player", "code", "Ana");
  Run(AppPropertyAccount::SaveCredential(games));
  Run(AppPropertyAccount::SaveCredential(games));
  EXPECT_EQ(Run(storage::AppProperty::Instance().GetString(storage::PropertyKeys::HistoricalSocialAuths(), "")).Result(),
            "Game");
}

TEST_F(AccountTest, BindStrategiesReadBackAndUnknownTextsAreNone) {
  struct Case {
    BindCredentialStrategy strategy;
    const char* text;
  } cases[] = {{BindCredentialStrategy::ForceBind, "replace"},
               {BindCredentialStrategy::PromptOnConflict, "conflict"},
               {BindCredentialStrategy::IgnoreOnConflict, "ignore"}};
  for (const Case& c : cases) {
    Run(AppPropertyAccount::SetCurrentBindCredentialStrategy(AuthType::Game, c.strategy));
    EXPECT_EQ(Run(storage::AppProperty::Instance().GetString(storage::PropertyKeys::BindCredentialStrategy("Game"), "")).Result(),
              c.text);
    EXPECT_EQ(Run(AppPropertyAccount::GetCurrentBindCredentialStrategy(AuthType::Game)).Result(), c.strategy);
  }
  // The setter takes an enum value and cannot write an unknown text, so this goes straight to the
  // store. Reading it must give no strategy instead of falling back to one of the three.
  Run(storage::AppProperty::Instance().SetString(storage::PropertyKeys::BindCredentialStrategy("Game"), "other"));
  EXPECT_FALSE(Run(AppPropertyAccount::GetCurrentBindCredentialStrategy(AuthType::Game)).Result());
}

TEST_F(AccountTest, TheSavedAccountLoadsWithItsCredentialsAndAUserStoredInTheClearByAnEarlierVersion) {
  Run(AuthCredentialManager::Initialize(
      {std::make_shared<AnonymousAuthCredentialDelegate>(), std::make_shared<gameservices::GamesCredentialDelegate>()}));
  const MavoUser user("u-legacy", "tok-secret-value", "fb", 42, "id2");
  PutRow("mavo@account_saas_user", user.ToJson());  // plain JSON, as written before sealing existed
  Run(AppPropertyAccount::SaveCredential(std::make_shared<gameservices::GamesCredential>("player", "code", "Ana")));
  Run(AppPropertyAccount::SaveDiscreteCredential(std::make_shared<gameservices::GamesCredential>("other", "", "")));
  // Asking for the secret creates it, which is why an anonymous credential is expected from the
  // load although none was saved.
  const std::string secret = Run(AppPropertyAccount::GetAnonymousSecretKey()).Result();
  // The cache would answer without reading the rows: start from the stored rows.
  Run(storage::AppProperty::Initialize(storageBackend, 256));

  auto loaded = Run(AppPropertyAccount::LoadAccount());
  ASSERT_TRUE(loaded.IsSucceeded()) << FailureOf(loaded);
  const Account& account = loaded.Result();
  ASSERT_TRUE(account.User);
  EXPECT_EQ(*account.User, user);
  // Game and Anonymous make two. The discrete credential is also of type Game, but it is kept
  // apart and must not replace "player".
  ASSERT_EQ(account.Credentials.size(), 2u);
  EXPECT_EQ(static_cast<const gameservices::GamesCredential&>(*account.Credentials.at(AuthType::Game)).PlayerId(), "player");
  EXPECT_EQ(static_cast<const AnonymousCredential&>(*account.Credentials.at(AuthType::Anonymous)).Secret(), secret);
  EXPECT_EQ(account.DiscreteCredentials.size(), 1u);
  EXPECT_FALSE(account.FirebaseUser);
  EXPECT_EQ(AllLines().find(secret), std::string::npos) << "the loaded credentials are logged masked";

  Run(AppPropertyAccount::SetAccountMavoUser(user));
  EXPECT_EQ(StoredText("mavo@account_saas_user").find("tok-secret-value"), std::string::npos) << "sealed at its next write";
  // Replaces the row just written, as the key is the same. Without the new initialisation the
  // cache could still answer with the good user.
  PutRow("mavo@account_saas_user", "{not json");
  Run(storage::AppProperty::Initialize(storageBackend, 256));
  // An unreadable user must fail the load, not pass for an account without a user.
  EXPECT_TRUE(Run(AppPropertyAccount::LoadAccount()).IsFaulted());
}

}  // namespace
}  // namespace mavo::sdk::framework
