/*
 * Checks how the registry picks one delegate per sign-in type and passes calls on to it, and how
 * credentials compare, serialise and hide their secret. Counting delegates show which
 * registrations were really initialised, while the log shows what was skipped or failed. The
 * anonymous delegate is also driven directly, without the registry, on the storage the fixture
 * opens. The last test needs neither and runs without the fixture.
 */
#include <gtest/gtest.h>

#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/tests/core/account/AccountTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::AccountTest;

// A sign-in method that counts its initialisations; it may say it is unavailable or fail its init.
class CountingDelegate final : public IAuthCredentialDelegate, public IAuthCredentialDelegateAvailability {
 public:
  CountingDelegate(AuthType type, bool available = true, bool failInit = false)
      : _type(type), _available(available), _failInit(failInit) {}
  AuthType Type() const override { return _type; }
  bool CanRegisterDelegate() const override { return _available; }
  bool IsLogin() const override { return true; }
  // Counts before it may throw, so a failed init still shows as one attempt. As this is a
  // coroutine, the exception is handed to its promise and not thrown straight at the caller.
  engine::Task<void> Init() override {
    ++inits;
    if (_failInit) throw std::runtime_error("no platform");
    co_return;
  }
  // A fixed true lets the registry test see that the answer came from the delegate.
  engine::Task<bool> IsAuthChanged(std::shared_ptr<Credential>) override { return engine::FromResult(true); }
  engine::Task<AuthResult> Login() override { return engine::FromResult(AuthResult::Error(nullptr)); }
  engine::Task<void> Logout() override { return engine::CompletedTask(); }
  std::shared_ptr<Credential> DeserializeCredential(const std::string&) override { return nullptr; }
  int inits = 0;

 private:
  AuthType _type;
  bool _available, _failInit;
};

TEST_F(AccountTest, TheRegistryKeepsTheFirstOfATypeSkipsTheUnavailableAndSurvivesAFailedInit) {
  // Has to run before Initialize below: asking for the registry too early throws.
  EXPECT_THROW(AuthCredentialManager::Instance(), std::logic_error);
  auto first = std::make_shared<CountingDelegate>(AuthType::Game);
  auto duplicate = std::make_shared<CountingDelegate>(AuthType::Game);
  auto unavailable = std::make_shared<CountingDelegate>(AuthType::Facebook, false);
  auto failing = std::make_shared<CountingDelegate>(AuthType::Google, true, true);
  auto anonymous = std::make_shared<AnonymousAuthCredentialDelegate>();
  // The order matters: first precedes duplicate, so first is the one kept for Game. One delegate
  // whose init throws must not fail the whole call.
  ASSERT_TRUE(Run(AuthCredentialManager::Initialize({anonymous, first, duplicate, unavailable, failing})).IsSucceeded());
  AuthCredentialManager& manager = AuthCredentialManager::Instance();
  // Google stays listed although its init threw, whereas Facebook, which declined registration, is
  // absent.
  EXPECT_EQ(manager.SupportedAuthTypes(), (std::vector<AuthType>{AuthType::Anonymous, AuthType::Game, AuthType::Google}));
  EXPECT_EQ(first->inits, 1);
  // Zero shows that the duplicate was dropped before its init, not initialised and then discarded.
  EXPECT_EQ(duplicate->inits, 0);
  EXPECT_EQ(unavailable->inits, 0);
  EXPECT_EQ(failing->inits, 1);
  const std::string logged = AllLines();
  for (const char* line : {"Warning: Duplicate delegate found for Game", "Skip unsupported AuthCredentialDelegate[Facebook]",
                           "Delegate init error! ", "AuthCredentialDelegate[Game] init completed!"}) {
    EXPECT_NE(logged.find(line), std::string::npos) << line;
  }

  // Unregistered types: an error result, a failed sign-out, no change, nothing parsed.
  auto apple = Run(manager.LoginWith(AuthType::Apple));
  // The task itself succeeds and the failure travels inside the AuthResult, so a caller has to
  // check both. Logout below reports the same problem by failing its task.
  ASSERT_TRUE(apple.IsSucceeded());
  EXPECT_FALSE(apple.Result().IsSuccess());
  EXPECT_NE(apple.Result().ToString().find("Delegate not found"), std::string::npos);
  EXPECT_EQ(FailureOf(Run(manager.Logout(AuthType::Apple))), "Delegate not found");
  EXPECT_FALSE(manager.IsLogin(AuthType::Apple));
  // A registered type's delegate decides whether the sign-in changed.
  EXPECT_TRUE(Run(manager.IsAuthChanged(std::make_shared<gameservices::GamesCredential>("p", "", ""))).Result());
}

TEST_F(AccountTest, AnonymousLoginsOfOneInstallationAreEqualAndNeverShowTheSecret) {
  AnonymousAuthCredentialDelegate delegate;
  auto a = Run(delegate.Login());
  auto b = Run(delegate.Login());
  ASSERT_TRUE(a.Result().IsSuccess());
  // These references point into credentials held by a and b, which therefore have to stay alive to
  // the end of the test.
  const auto& first = *a.Result().Credential;
  const auto& second = *b.Result().Credential;
  EXPECT_TRUE(first == second);
  // Equal credentials must hash alike, or hashed containers would treat them as different.
  EXPECT_EQ(first.GetHashCode(), second.GetHashCode());
  const std::string secret = static_cast<const AnonymousCredential&>(first).Secret();
  EXPECT_EQ(secret.size(), 36u);
  // The JSON form carries the real secret, while the ToString forms checked next must leave it out
  // because such text can end up in logs.
  EXPECT_EQ(first.AuthBody()->ToJson(), "{\"secret\":\"" + secret + "\"}");
  for (const std::string& text : {first.ToString(), first.AuthBody()->ToString(), a.Result().ToString()}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
  }
  EXPECT_NE(first.ToString().find("authType: Anonymous"), std::string::npos);
  // Parsing: the stored form back, nothing for empty or unreadable texts.
  auto parsed = delegate.DeserializeCredential(first.ToJson());
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(*parsed == first);
  EXPECT_FALSE(delegate.DeserializeCredential(""));
  // Truncated JSON gives a null pointer, as the empty text does, and not an exception.
  EXPECT_FALSE(delegate.DeserializeCredential("{\"secret\":"));
  // The bytes FF and FE never occur in UTF-8, so this secret has no valid JSON form; serialising
  // must throw instead of emitting damaged text.
  EXPECT_THROW(AnonymousLoginAuthBody(std::string("\xff\xfe")).ToJson(), std::logic_error);
}

TEST(CredentialModel, ThirdPartyTypesAndLogoutBodies) {
  struct Case {
    AuthType type;
    const char* name;
    bool thirdPart;
  } cases[] = {{AuthType::Apple, "Apple", true},
               {AuthType::Google, "Google", true},
               {AuthType::Facebook, "Facebook", true},
               {AuthType::Game, "Game", false},
               {AuthType::Anonymous, "Anonymous", false}};
  class Typed final : public Credential {
   public:
    explicit Typed(AuthType type) : _type(type) {}
    AuthType Type() const override { return _type; }
    // With no auth body here, the logout body checked below has to come from the type alone, for
    // example {"provider":"Game"}.
    std::shared_ptr<IAuthBody> AuthBody() const override { return nullptr; }
    bool IsValid() const override { return true; }
    std::string ToJson() const override { return "{}"; }

   private:
    AuthType _type;
  };
  for (const Case& c : cases) {
    const Typed credential(c.type);
    EXPECT_EQ(credential.IsThirdPart(), c.thirdPart) << c.name;
    EXPECT_EQ(AuthUtils::GetAuthName(c.type), c.name);
    EXPECT_EQ(credential.GetLogoutBody().ToJson(), std::string("{\"provider\":\"") + c.name + "\"}");
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
