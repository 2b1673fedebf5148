// The games sign-in's credential, its login body, its provider and its sign-in method: the body's
// form and bind strategy, equality by player id, the stored form, auth codes (never shown), the
// sign-in table and the login's error results.
#include "framework/gameservices/GamesCredential.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/storage/Json.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/gameservices/GamesCredentialDelegate.h"
#include "framework/gameservices/GooglePlayGamesCredentialProvider.h"
#include "framework/tests/gameservices/GamesSignInFixture.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using platform::gamesservice::Delivery;
using testing::GamesSignInTest;

// A valid credential of whatever type the test asks for. It has no login body, so it serves only
// where the type of a bound sign-in matters, not where a login is made with it.
class OutsideCredential final : public Credential {
 public:
  explicit OutsideCredential(AuthType type) : _type(type) {}
  AuthType Type() const override { return _type; }
  std::shared_ptr<IAuthBody> AuthBody() const override { return nullptr; }
  bool IsValid() const override { return true; }
  std::string ToJson() const override { return "{}"; }

 private:
  AuthType _type;
};

class GamesCredentialTest : public GamesSignInTest {
 protected:
  // Asks for the body anew on each call, so a change of the bound sign-ins between two calls shows
  // up for the same credential.
  static std::string BodyJson(const GamesCredential& credential) { return credential.AuthBody()->ToJson(); }
  // Needs a non-null error, as rethrowing a null one is undefined; callers check first that the
  // task or result failed. An exception of another kind comes back as -1 instead of leaving the
  // helper.
  static CredentialErrorCode CodeOf(const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const CredentialException& e) {
      return e.ErrorCode();
    } catch (...) {
      return static_cast<CredentialErrorCode>(-1);
    }
  }
};

// Compares the whole text of the body, so the order of the keys and the absence of spaces are part
// of what is checked, not just the values.
TEST_F(GamesCredentialTest, TheBodyIsCompactJsonWithTheStrategyTheBoundSignInsAllow) {
  // Without an outside sign-in bound the body carries the deployment's choice, whatever it is.
  GamesCredential credential("p1", "", "Ana");
  // Read from the deployment instead of being written down here, so the test still holds when that
  // setting changes.
  const int deployment = static_cast<int>(
      MavoSpecFactory::Create(MavoSpecFactory::Flavors::main)->Deployment().BindGameCredentialStrategy());
  const std::string own = R"({"playerId":"p1","authCode":"","bindStrategy":)" + std::to_string(deployment) + "}";
  EXPECT_EQ(BodyJson(credential), own) << "the deployment's";
  // An anonymous sign-in doesn't count as an outside one, so the body has to stay exactly as it
  // was.
  AccountDataStore::Instance().UpdateCredentials({{AuthType::Anonymous, std::make_shared<AnonymousCredential>("s")}});
  EXPECT_EQ(BodyJson(credential), own);
  AccountDataStore::Instance().UpdateCredentials({{AuthType::Google, std::make_shared<OutsideCredential>(AuthType::Google)}});
  EXPECT_EQ(BodyJson(credential), R"({"playerId":"p1","authCode":"","bindStrategy":2})") << "an outside sign-in is bound";

  // The code a"b\c has to be written as a\"b\\c in the body and parse back to the same five
  // characters; pasting it in unescaped would break the JSON.
  GamesCredential quoted("p\"1", "a\"b\\c", "Ana");
  const engine::Json parsed = engine::Json::parse(BodyJson(quoted));
  EXPECT_EQ(parsed["authCode"], "a\"b\\c");
  EXPECT_NE(BodyJson(quoted).find(R"("authCode":"a\"b\\c")"), std::string::npos);
  // Only the start of the code is searched for, so a printout that merely cut the code short would
  // be caught as well.
  EXPECT_EQ(quoted.AuthBody()->ToString().find("a\"b"), std::string::npos) << quoted.AuthBody()->ToString();
  EXPECT_EQ(quoted.ToString().find("a\"b"), std::string::npos) << quoted.ToString();

  // An empty player id makes the credential invalid, yet its body can still be built, so validity
  // has to be asked for separately.
  GamesCredential nobody("", "");
  EXPECT_FALSE(nobody.IsValid());
  EXPECT_EQ(engine::Json::parse(BodyJson(nobody))["playerId"], "");
}

// The first part compares credentials through their base type, the second takes them through their
// stored JSON and back, including text that can't be read.
TEST_F(GamesCredentialTest, CredentialsAreEqualByPlayerIdAndTheStoredFormReadsBack) {
  struct Case {
    std::shared_ptr<Credential> other;
    bool equal;
  } cases[] = {{std::make_shared<GamesCredential>("p1", "other-code", "Other name"), true},
               {std::make_shared<GamesCredential>("p2", "code", "Ana"), false},
               {std::make_shared<AnonymousCredential>("p1"), false}};
  const GamesCredential mine("p1", "code", "Ana");
  for (const Case& c : cases) {
    EXPECT_EQ(mine == *c.other, c.equal) << c.other->ToString();
    // Equal credentials must hash alike, so neither the auth code nor the player name, which
    // differ here, may enter the hash.
    if (c.equal) EXPECT_EQ(mine.GetHashCode(), c.other->GetHashCode());
  }
  EXPECT_FALSE(mine.AuthBody()->Equals(AnonymousLoginAuthBody("x")));

  auto stored = std::make_shared<GamesCredential>("p1", "code-1", "Ana");
  stored->SetIssueSource(CredentialIssuedSource::Bind);
  // The stored form has to keep the code in full, or it couldn't be read back; the masked form
  // checked below leaves it out.
  const auto back = GamesCredential::FromJson(stored->ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->PlayerId(), "p1");
  EXPECT_EQ(back->PlayerName(), "Ana");
  EXPECT_EQ(back->AuthCode(), "code-1");
  EXPECT_EQ(back->IssuedSource(), CredentialIssuedSource::Bind);
  EXPECT_EQ(stored->ToMaskedJson().find("code-1"), std::string::npos);
  // Here the code stands under "serverAuthCode" instead of "authCode". Dropping support for that
  // key would lose the code of credentials already stored on devices.
  const auto earlier = GamesCredential::FromJson(R"({"playerId":"p1","serverAuthCode":"old","playerName":"Ana"})");
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->AuthCode(), "old") << "as earlier builds stored it";
  // An empty object gives a credential without a player, not null, so a reader has to check both
  // the pointer and IsValid().
  const auto empty = GamesCredential::FromJson("{}");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->IsValid());
  // Neither failure throws; both give null and one log line. Broken text is reported as a JSON
  // error, while "[1]" parses but isn't an object and ends up under the unknown errors.
  EXPECT_EQ(GamesCredential::FromJson("{not json"), nullptr);
  EXPECT_EQ(Lines("GamesCredential", "JSON error occurred while deserializing game credential").size(), 1u);
  EXPECT_EQ(GamesCredential::FromJson("[1]"), nullptr);
  EXPECT_EQ(Lines("GamesCredential", "Unknown error occurred while deserializing game credential").size(), 1u);
}

TEST_F(GamesCredentialTest, ARefreshFetchesANewCodeAndAFailedOneKeepsTheEarlier) {
  agent.SetPlayer("p1");
  auto credential = std::make_shared<GamesCredential>("p1", "Player p1");
  const auto refreshed = Run(credential->RefreshAsync());
  // The refresh changes the credential in place, so whoever already holds it sees the new code.
  EXPECT_EQ(refreshed.get(), credential.get()) << "the same credential";
  const std::string code = credential->AuthCode();
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(games.RedeemServerAuthCode(code), "p1");

  games.SignOut();  // no code from the service
  engine::Task<std::shared_ptr<Credential>> failed = credential->RefreshAsync();
  // Finish leaves the failure inside the task, where its code and message can be read afterwards.
  ASSERT_TRUE(Finish(failed));
  ASSERT_TRUE(failed.IsFaulted());
  EXPECT_EQ(CodeOf(failed.Exception()), CredentialErrorCode::AuthCodeRequestFailed);
  EXPECT_EQ(Failure(failed), "Could not retrieve server auth code");
  // The earlier code may be replaced only once a new one has arrived; clearing it at the start of
  // a refresh would lose it here.
  EXPECT_EQ(credential->AuthCode(), code);
  EXPECT_EQ(AllLines().find(code), std::string::npos) << "no line shows the code";
}

// An empty player stands for a device without an account, `signIn` for the answer given on the
// sheet, and an absent code for a sign-in that succeeds.
TEST_F(GamesCredentialTest, ThePlayersSignInFailsWithTheCodeOfItsStatus) {
  struct Case {
    const char* name;
    const char* player;
    bool signIn;
    std::optional<CredentialErrorCode> code;
    const char* message;
  } cases[] = {{"signs in", "P1", true, std::nullopt, ""},
               {"cancels", "P1", false, CredentialErrorCode::AuthenticationCancelled, "User canceled Play Games sign-in"},
               {"no account", "", false, CredentialErrorCode::AuthenticationFailed,
                "Play Games sign-in failed with status Failed"}};
  GooglePlayGamesCredentialProvider provider;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first row ends with P1 signed in, and the next one must not start from that state, so
    // the device is set up anew after each reset.
    engine::ResetRegistry::ResetAll();
    Device(c.player, "none");
    engine::Task<void> signIn = provider.SignInAsync();
    // The sign-in needs these frames to get as far as its sheet before the sheet is answered.
    Frames(2);
    SignInSheet(c.signIn);
    ASSERT_TRUE(Finish(signIn));
    EXPECT_EQ(signIn.IsFaulted(), c.code.has_value());
    if (c.code) {
      EXPECT_EQ(CodeOf(signIn.Exception()), *c.code);
      EXPECT_EQ(Failure(signIn), c.message);
    }
  }
  // A sheet nobody answers: an internal error after a minute.
  engine::ResetRegistry::ResetAll();
  Device("P1", "none");
  engine::Task<void> walkedAway = provider.SignInAsync();
  // One second past the minute. The code is the same as for a device without an account, so only
  // the message tells the two apart.
  Seconds(61);
  ASSERT_TRUE(walkedAway.IsFaulted());
  EXPECT_EQ(CodeOf(walkedAway.Exception()), CredentialErrorCode::AuthenticationFailed);
  EXPECT_EQ(Failure(walkedAway), "Internal error during authentication");
}

TEST_F(GamesCredentialTest, TheSignInMethodLogsInTheSignedInPlayerOrGivesARefusedResult) {
  auto delegate = std::make_shared<GamesCredentialDelegate>();
  EXPECT_TRUE(delegate->CanRegisterDelegate()) << "not iOS: supported without a version";
  Device("P1", "none");
  // Nobody answers a sheet here, and the login still ends: it takes a player who is already signed
  // in or refuses. The refusal is a normal result, not a failed task, so callers have to look at
  // IsSuccess().
  const AuthResult refused = Run(delegate->Login());
  EXPECT_FALSE(refused.IsSuccess());
  EXPECT_EQ(CodeOf(refused.ErrorCause), CredentialErrorCode::RequestRefused);
  EXPECT_EQ(Lines("GamesDelegate", "Games authentication refused during login.").size(), 1u);
  EXPECT_FALSE(delegate->IsLogin());

  // The same delegate notices the player at once, so it asks for the current state instead of
  // keeping the one it met first.
  agent.SetPlayer("P1");
  EXPECT_TRUE(delegate->IsLogin());
  const AuthResult ok = Run(delegate->Login());
  ASSERT_TRUE(ok.IsSuccess());
  auto credential = std::dynamic_pointer_cast<GamesCredential>(ok.Credential);
  ASSERT_TRUE(credential);
  EXPECT_EQ(credential->PlayerId(), "P1");
  EXPECT_EQ(credential->PlayerName(), "Player P1");
  EXPECT_EQ(credential->AuthCode(), "") << "a login fetches no code";

  // Changed: by player id only; another kind of credential never.
  EXPECT_FALSE(Run(delegate->IsAuthChanged(std::make_shared<GamesCredential>("P1", "stored-code", "Ana"))));
  EXPECT_TRUE(Run(delegate->IsAuthChanged(std::make_shared<GamesCredential>("P9", "stored-code", "Ana"))));
  EXPECT_EQ(Lines("GamesDelegate", "Authentication state has changed.").size(), 1u);
  EXPECT_FALSE(Run(delegate->IsAuthChanged(std::make_shared<AnonymousCredential>("s"))));
  EXPECT_EQ(AllLines().find("stored-code"), std::string::npos);

  // Empty text gets a log line of its own, and broken JSON gives null too, so a caller needs just
  // the null check.
  EXPECT_EQ(delegate->DeserializeCredential(""), nullptr);
  EXPECT_EQ(Lines("GamesDelegate", "Deserializing game credential failed: data is empty").size(), 1u);
  EXPECT_EQ(delegate->DeserializeCredential("{oops"), nullptr);
  // The exception leaves the call itself and isn't held in the returned task, so a caller has to
  // guard the call and not only the wait.
  EXPECT_THROW((void)delegate->Logout(), std::logic_error);

  // P1 is still signed in at this point, yet the unsupported delegate reports no login, refuses to
  // log in and sees no change even for P9, where the supported one did.
  GamesCredentialDelegate unsupported(false);
  EXPECT_FALSE(unsupported.CanRegisterDelegate());
  EXPECT_FALSE(unsupported.IsLogin());
  const AuthResult unavailable = Run(unsupported.Login());
  EXPECT_EQ(CodeOf(unavailable.ErrorCause), CredentialErrorCode::RequestRefused);
  EXPECT_FALSE(Run(unsupported.IsAuthChanged(std::make_shared<GamesCredential>("P9", "Ana"))));
}

TEST_F(GamesCredentialTest, TheProvidersStartRegistersAPreparationAndSignsInInTheBackground) {
  Device("P1", "success");
  GooglePlayGamesCredentialProvider provider;
  EXPECT_TRUE(Run(provider.Initialize()));
  EXPECT_EQ(Lines("PlayGamesCredential", "Initializing Google Play Games...").size(), 1u);
  // A true result from Initialize doesn't yet mean that a player is signed in; the background
  // sign-in gets these frames to finish before the agent is asked.
  Frames(5);
  EXPECT_TRUE(agent.IsAuthenticated());
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
