/*
 * Drives the account API from the call down to the answer, once over HTTPS against a local test
 * server and once against a backend running in the process. The HTTPS tests first register a
 * route, then run the call until its task settles, and read the outcome from three places: the
 * task, the request the server recorded, and the captured log. AccountDataStore is the state
 * shared between calls: the user stored there is the one whose token later requests present, so
 * the tests store a user before the calls that need one.
 */
#include "framework/core/account/MavoSaaSApi.h"

#include <gtest/gtest.h>

#include "engine/testing/HttpsTestServer.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/account/LocalSaaSApiBuilder.h"
#include "framework/core/account/MavoApi.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/tests/core/account/AccountTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::AccountTest;

// The token text is distinctive on purpose of the log check, which searches the captured lines for
// "new-token" and must not find it.
constexpr const char* kUserJson =
    R"({"uid":"u1","token":"new-token","newUser":true,"firebaseToken":"fb","createdAtTimestamp":5,"uid2Identity":"i"})";

class MavoSaaSApiTest : public AccountTest {
 protected:
  // The server member is already constructed when this body runs, so its address and CA file are
  // available to the builder.
  MavoSaaSApiTest() {
    MavoSaaSApiBuilder::Configure({server.Url(""), server.Url(""), server.CaFile()});
  }
  // This body runs before the server member is destroyed, so the builder stops pointing at the
  // server while it still exists.
  ~MavoSaaSApiTest() override { MavoSaaSApiBuilder::Configure({}); }
  MavoApi& Api() { return MavoApi::Instance(); }
  engine::HttpsTestServer server;
};

TEST_F(MavoSaaSApiTest, TheEnvelopeCarriesThePayloadAndEveryFailureHasItsKind) {
  const std::string bind = "/auth/api/v1/bindings/provider/google-play-gaming";
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string failure;  // "" for success
    // Zero marks a failure that comes from the content of a 200 answer; it is expected as a
    // std::logic_error and not as an HttpException.
    int httpStatus = 0;
  } cases[] = {
      {"user", 200, std::string(R"({"code":0,"data":)") + kUserJson + "}", ""},
      {"no data", 200, R"({"code":0})", "响应体为空"},
      {"empty data", 200, R"({"code":0,"data":""})", "响应体为空"},
      {"null data", 200, R"({"code":0,"data":null})", "响应体为空"},
      {"unreadable user", 200, R"({"code":0,"data":5})", "无法解析MavoUser数据"},
      {"conflict", 409, R"({"code":409,"message":"taken"})", "HTTP错误", 409},
      {"server error", 500, "", "HTTP错误", 500},
      // A sign-in answer with a huge token is refused, so nothing of it is kept for later starts.
      {"oversized answer", 200,
       std::string(R"({"code":0,"data":{"uid":"u1","token":")") + std::string(100 * 1024, 't') + R"(","newUser":true}})",
       "响应过大"},
  };
  for (const Case& c : cases) {
    // The same path is routed again for each case, so the one bind call meets that case's status
    // and body.
    server.Route(bind, engine::TestRoute(c.status, c.body));
    auto credential = std::make_shared<gameservices::GamesCredential>("player", "code", "n");
    auto task = Run(Api().AssociateCredential(credential));
    // Checked before the success and failure paths part: the credential is marked as used for
    // binding whatever the server answers.
    EXPECT_EQ(credential->IssuedSource(), CredentialIssuedSource::Bind);
    if (c.failure.empty()) {
      ASSERT_TRUE(task.IsSucceeded()) << c.name << ": " << FailureOf(task);
      EXPECT_EQ(task.Result().Uid, "u1");
      EXPECT_TRUE(task.Result().NewUser);
      continue;
    }
    ASSERT_TRUE(task.IsFaulted()) << c.name;
    EXPECT_NE(FailureOf(task).find(c.failure), std::string::npos) << c.name << ": " << FailureOf(task);
    // Reading the result of a faulted task throws its failure. An HttpException has to carry the
    // case's status, 409 for the conflict, while a logic_error is accepted only where httpStatus
    // is 0. An exception of another type leaves this block and fails the test.
    try {
      task.Result();
    } catch (const HttpException& e) {
      EXPECT_EQ(e.StatusCode(), c.httpStatus) << c.name;
    } catch (const std::logic_error&) {
      EXPECT_EQ(c.httpStatus, 0) << c.name << " is an HttpException";
    }
  }
  EXPECT_NE(FailureOf(Run(Api().ReportDevice(std::nullopt))).find("请求体不能为 null"), std::string::npos);
}

TEST_F(MavoSaaSApiTest, RequestsCarryTheAccountHeadersButADeletionTheSavedOnes) {
  // Neither answer here has a "code" member, and both must still count as successes. The
  // deletion's data is the text "true", which has to come out as a true result.
  server.Route("/auth/api/v1/tokens/provider/secret", engine::TestRoute(200, std::string(R"({"data":)") + kUserJson + "}"));
  server.Route("/auth/api/v1/tokens/delete", engine::TestRoute(200, R"({"data":"true"})"));
  auto signIn = Run(Api().LoginMavoWithCredential(std::make_shared<AnonymousCredential>("device-secret-value")));
  ASSERT_TRUE(signIn.IsSucceeded()) << FailureOf(signIn);
  // The request is copied, and it has to be read straight after its call, because back() is simply
  // the latest one recorded.
  const auto first = server.Requests().back();
  EXPECT_EQ(first.Header("X-ACCESS-TOKEN"), "") << "no user yet";
  EXPECT_EQ(first.body, R"({"secret":"device-secret-value"})");
  EXPECT_FALSE(first.Header("X-DEVICE-INFO").empty());

  // From here on a signed-in user with "new-token" is stored. The deletion must still send the
  // "old-account-token" it was handed, since the account being deleted need not be the current
  // one.
  AccountDataStore::Instance().UpdateMavoUser(signIn.Result());
  auto deleted = Run(Api().DeleteAccount({{"X-ACCESS-TOKEN", "old-account-token"}, {"X-APP-ID", "old-app"}}));
  ASSERT_TRUE(deleted.IsSucceeded()) << FailureOf(deleted);
  EXPECT_TRUE(deleted.Result());
  const auto deletion = server.Requests().back();
  EXPECT_EQ(deletion.Header("X-ACCESS-TOKEN"), "old-account-token");
  EXPECT_EQ(deletion.Header("X-APP-ID"), "old-app");

  // The three secrets travelled by different ways: in a request body, in an answer, and in a
  // header passed by the caller. The masked header line has to be present as well, which shows
  // that requests were logged and that the secrets are not absent just because nothing was
  // written.
  const std::string logged = AllLines();
  for (const char* secret : {"device-secret-value", "new-token", "old-account-token"}) {
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(logged.find("X-ACCESS-TOKEN: ******"), std::string::npos);
}

TEST_F(AccountTest, InProcessTheBackendSignsInAnonymouslyAndTakesTheDeviceRecord) {
  MavoApi::SetMockSaaSApi(std::make_shared<LocalSaaSApiBuilder>());
  // The refused null must leave the builder set above in place, as the calls that follow run
  // against it.
  EXPECT_THROW(MavoApi::SetMockSaaSApi(nullptr), std::invalid_argument);
  auto credential = std::make_shared<AnonymousCredential>("local-secret");
  auto first = Run(MavoApi::Instance().LoginMavoWithCredential(credential));
  ASSERT_TRUE(first.IsSucceeded()) << FailureOf(first);
  EXPECT_EQ(credential->IssuedSource(), CredentialIssuedSource::Auth);
  EXPECT_TRUE(first.Result().NewUser);
  EXPECT_TRUE(first.Result().IsValid());
  // The renewal below presents the stored user's token, so the user has to be saved first.
  AccountDataStore::Instance().UpdateMavoUser(first.Result());
  DeviceInfo device;
  device.DeviceId = "device-1";
  EXPECT_TRUE(Run(MavoApi::Instance().ReportDevice(device)).IsSucceeded());
  auto renewed = Run(MavoApi::Instance().RenewFirebaseToken());
  EXPECT_EQ(renewed.Result().Uid, first.Result().Uid);
  // The same secret leads back to the same account: the uid is unchanged and NewUser turns false.
  auto again = Run(MavoApi::Instance().LoginMavoWithCredential(credential));
  EXPECT_EQ(again.Result().Uid, first.Result().Uid);
  EXPECT_FALSE(again.Result().NewUser);
  EXPECT_TRUE(std::filesystem::exists(dataDir.Path() / "backend" / "backend.sqlite"));
  // A token the backend does not know is refused as a server would refuse it.
  AccountDataStore::Instance().UpdateMavoUser(again.Result().CopyWith(std::nullopt, std::string("forged"), std::nullopt));
  // The call is the one that succeeded above; only the stored token differs, and that alone must
  // turn it into a 401.
  auto refused = Run(MavoApi::Instance().RenewFirebaseToken());
  EXPECT_NE(FailureOf(refused).find("状态码: 401"), std::string::npos) << FailureOf(refused);
}

}  // namespace
}  // namespace mavo::sdk::framework
