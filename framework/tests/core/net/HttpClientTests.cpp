/*
 * Runs requests through the HTTP client against a local HTTPS server and checks what comes back,
 * what the server saw and what was logged. A request is built with chained calls, passes the
 * interceptors in the order they were added, is sent or answered by a mock, and ends as a response
 * or as a failed task. The fixture makes the server's certificate acceptable to the web requests,
 * and its Run steps engine frames until a task ends, so results are read only after it. Address
 * building, query escaping and the exception's text need neither server nor engine and are tested
 * on their own.
 */
#include "framework/core/net/HttpClient.h"

#include <gtest/gtest.h>

#include "engine/net/WebRequest.h"
#include "engine/testing/HttpsTestServer.h"
#include "framework/core/net/HttpExtensions.h"
#include "framework/core/net/LogInterceptor.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::HttpTest;

// Records the order it is called in; a named one may change the request or fail.
class Step final : public IHttpInterceptor {
 public:
  // The trail is kept by reference, so the vector has to outlive the step and the client holding
  // it; the tests declare it before the client.
  Step(std::string name, std::vector<std::string>& trail, bool fail = false) : _name(std::move(name)), _trail(trail), _fail(fail) {}
  engine::Task<std::shared_ptr<HttpRequest>> OnRequest(std::shared_ptr<HttpRequest> request) override {
    // Recorded before the failure, so that a refusing step still shows that it was asked.
    _trail.push_back(_name + ".request");
    // This is no coroutine, so the exception leaves the call itself instead of arriving in a
    // failed task; the client has to turn it into one.
    if (_fail) throw std::runtime_error("refused");
    request->WithHeader("X-Step", _name);
    return engine::FromResult(std::move(request));
  }
  engine::Task<std::shared_ptr<HttpResponse>> OnResponse(std::shared_ptr<HttpResponse> response) override {
    _trail.push_back(_name + ".response");
    return engine::FromResult(std::move(response));
  }
  void OnError(const HttpRequest&, std::exception_ptr) override { _trail.push_back(_name + ".error"); }
  std::string TypeName() const override { return _name; }

 private:
  std::string _name;
  std::vector<std::string>& _trail;
  bool _fail;
};

class HttpClientTest : public HttpTest {
 protected:
  HttpClientTest() { engine::WebRequest::SetExtraCaFile(server.CaFile()); }
  // The setting is static and would otherwise carry this server's file over into later tests.
  ~HttpClientTest() override { engine::WebRequest::SetExtraCaFile(""); }
  engine::HttpsTestServer server;
};

// Paths resolve as relative references. "/x" replaces the base's whole path, "x" replaces only
// what follows the last slash (so "/root/" is kept and "/root" is lost), and a full address
// replaces the base altogether.
TEST(HttpClientUrl, CombinesTheBaseAndThePathAsAUri) {
  struct Case {
    std::string base, path, full;
  } cases[] = {
      {"", "/a/b", "/a/b"},
      {"https://h:1", "/auth/api/v1/x", "https://h:1/auth/api/v1/x"},
      {"https://h:1/root/", "/x", "https://h:1/x"},
      {"https://h:1/root/", "x", "https://h:1/root/x"},
      {"https://h:1/root", "x", "https://h:1/x"},
      {"https://h:1", "https://other/y", "https://other/y"},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpClient(c.base).GetFullUrl(c.path), c.full) << c.base << " + " << c.path;
}

TEST(HttpRequestBuild, QueryParametersAreEscapedAndRebuiltOnEachChange) {
  auto request = HttpRequest::Get("https://h/p");
  request->WithQueryParam("a b", "x&y=z").WithQueryParam("c", "é");
  // Escaping works on UTF-8 bytes, so é becomes the two escapes %C3%A9, and a space becomes %20
  // rather than a plus sign.
  EXPECT_EQ(request->Url(), "https://h/p?a%20b=x%26y%3Dz&c=%C3%A9");
  // Setting a known key again replaces its value in place: "a b" stays first and c is kept.
  request->WithQueryParams({{"a b", "1"}});
  EXPECT_EQ(request->Url(), "https://h/p?a%20b=1&c=%C3%A9");
  request->WithBody("{}");
  EXPECT_EQ(request->GetRequestHeaders()["Content-Type"], "application/json");
}

TEST_F(HttpClientTest, StatusOutside2xxArrivesAsHttpExceptionWithItsCodeAndBody) {
  struct Case {
    int status;
    bool ok;
  } cases[] = {{200, true}, {204, true}, {409, false}, {404, false}, {500, false}};
  HttpClient client(server.Url(""));
  for (const Case& c : cases) {
    server.Route("/s", engine::TestRoute(c.status, c.status == 204 ? "" : "answer " + std::to_string(c.status)));
    // Run returns a reference to the temporary task it was given, so the task is copied here;
    // binding a reference to it would dangle after this statement. WithBody returns the request
    // itself, hence shared_from_this to get the pointer that SendRequest takes.
    auto task = Run(client.SendRequest(client.Post("/s")->WithBody("{}").shared_from_this()));
    if (c.ok) {
      ASSERT_TRUE(task.IsSucceeded()) << c.status << FailureOf(task);
      EXPECT_EQ(task.Result()->StatusCode(), c.status);
      continue;
    }
    ASSERT_TRUE(task.IsFaulted()) << c.status;
    try {
      // Reading the result of a failed task rethrows its exception, which is how the HttpException
      // is reached.
      task.Result();
    } catch (const HttpException& e) {
      EXPECT_EQ(e.StatusCode(), c.status);
      EXPECT_EQ(e.ResponseBody(), "answer " + std::to_string(c.status));
      EXPECT_EQ(e.RequestBody(), "{}");
    }
  }
}

TEST_F(HttpClientTest, InterceptorsRunInOrderAndAFailingOneFailsTheRequestForAll) {
  server.Route("/s", engine::TestRoute(200, "{}"));
  std::vector<std::string> trail;
  HttpClient client(server.Url(""));
  client.AddInterceptor(std::make_shared<Step>("A", trail));
  client.AddInterceptor(std::make_shared<Step>("B", trail));
  ASSERT_TRUE(Run(client.SendRequest(client.Get("/s"))).IsSucceeded());
  // Responses pass the steps in the same order as requests, not in reverse.
  EXPECT_EQ(trail, (std::vector<std::string>{"A.request", "B.request", "A.response", "B.response"}));
  EXPECT_EQ(server.Requests().back().Header("X-Step"), "B");  // the later step's change holds

  // Both clients write to the same trail, so the first one's entries must go before the second is
  // checked.
  trail.clear();
  HttpClient failing(server.Url(""));
  failing.AddInterceptor(std::make_shared<Step>("A", trail));
  failing.AddInterceptor(std::make_shared<Step>("Bad", trail, true));
  auto task = Run(failing.SendRequest(failing.Get("/s")));
  EXPECT_TRUE(task.IsFaulted());
  // Every step hears of the error, also A, which had let the request through, and no step sees a
  // response.
  EXPECT_EQ(trail, (std::vector<std::string>{"A.request", "Bad.request", "A.error", "Bad.error"}));
  EXPECT_NE(AllLines().find("Error in request interceptor Bad: refused"), std::string::npos);
  EXPECT_EQ(server.RequestCount(), 1u);  // the failed one never left
}

// A hostile answer nested a hundred thousand deep reads as no JSON instead of overflowing the stack
// (here, or in a later dump of it); a sound one still reads.
TEST_F(HttpClientTest, AnAnswerNestedTooDeepReadsAsNoJsonInsteadOfOverflowingTheStack) {
  const std::size_t depth = 100000;
  server.Route("/deep", engine::TestRoute(200, "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"));
  server.Route("/sound", engine::TestRoute(200, "{\"a\":[[1]]}"));
  HttpClient client(server.Url(""));
  auto deep = Run(client.SendRequest(client.Get("/deep")));
  // An unreadable body does not fail the request; only the parsed data is missing.
  ASSERT_TRUE(deep.IsSucceeded());
  EXPECT_FALSE(deep.Result()->JsonData().has_value());
  auto sound = Run(client.SendRequest(client.Get("/sound")));
  ASSERT_TRUE(sound.IsSucceeded());
  ASSERT_TRUE(sound.Result()->JsonData().has_value());
  EXPECT_EQ(sound.Result()->JsonData()->dump(), "{\"a\":[[1]]}");
}

TEST_F(HttpClientTest, AMockAnswerIsReturnedWithoutATransfer) {
  HttpClient client(server.Url(""));
  auto ok = Run(client.SendRequest(client.Post("/x")->WithMockResponse({200, "mocked"}).shared_from_this()));
  ASSERT_TRUE(ok.IsSucceeded());
  EXPECT_EQ(ok.Result()->Body(), "mocked");
  // A mock's status is judged like a real one, so 409 fails the task although nothing was sent.
  auto refused = Run(client.SendRequest(client.Post("/x")->WithMockResponse({409, "taken"}).shared_from_this()));
  EXPECT_NE(FailureOf(refused).find("状态码: 409"), std::string::npos);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, LogsShowNoBodyAndMaskTheTokenAndDeviceHeaders) {
  server.Route("/s", engine::TestRoute(200, "{\"data\":{\"token\":\"answer-secret\"}}"));
  HttpClient client(server.Url(""));
  client.AddInterceptor(std::make_shared<LogInterceptor>());
  auto request = client.Post("/s");
  // Each secret has a text of its own, so a failure names the one that leaked. The lower-case
  // "authorization" shows that masking does not hang on the spelling of the header's name.
  request->WithBody("{\"secret\":\"body-secret\"}")
      .WithHeader("X-ACCESS-TOKEN", "tok-secret")
      .WithHeader("authorization", "Bearer auth-secret")
      .WithHeader("X-DEVICE-INFO", "android-id-secret")
      .WithHeader("X-APP-ID", "jix");
  ASSERT_TRUE(Run(client.SendRequest(request)).IsSucceeded());
  const std::string logged = AllLines();
  for (const char* secret : {"body-secret", "tok-secret", "auth-secret", "android-id-secret", "answer-secret"}) {
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
  }
  // Masked headers are still listed and harmless ones keep their value. Together with the response
  // line this shows that the request was really logged, so the searches above did not pass on an
  // empty log.
  EXPECT_NE(logged.find("  X-ACCESS-TOKEN: ******"), std::string::npos);
  EXPECT_NE(logged.find("  X-APP-ID: jix"), std::string::npos);
  EXPECT_NE(logged.find("Http Response:"), std::string::npos);
}

TEST(HttpExceptionMessage, MasksSecretHeadersAndCutsLongBodies) {
  auto request = HttpRequest::Post("https://h/p");
  request->WithBody("12345").WithHeader("X-ACCESS-TOKEN", "tok");
  const HttpException e(request, "boom", 500, std::string(600, 'x'), "ProtocolError");
  const std::string text = e.what();
  EXPECT_EQ(text.rfind("HTTP错误 - boom", 0), 0u);
  // The request body appears only as its length, 5 for "12345".
  EXPECT_NE(text.find("请求数据: 5"), std::string::npos);
  EXPECT_NE(text.find("  X-ACCESS-TOKEN: ******"), std::string::npos);
  // Of the 600 characters, 500 are kept and followed by dots; the next check makes sure that there
  // is no 501st.
  EXPECT_NE(text.find("响应体: " + std::string(500, 'x') + "...\0"), std::string::npos);
  EXPECT_EQ(text.find(std::string(501, 'x')), std::string::npos);
}

TEST_F(HttpClientTest, DownloadStringFailsOnAnEmptyAddressAndLogsARefusedOne) {
  server.Route("/t", engine::TestRoute(200, "text"));
  auto ok = Run(HttpExtensions::DownloadString(server.Url("/t")));
  ASSERT_TRUE(ok.IsSucceeded());
  EXPECT_EQ(ok.Result(), "text");
  // The empty address is reported through the task, like any other failure, and not thrown at the
  // caller.
  EXPECT_EQ(FailureOf(Run(HttpExtensions::DownloadString(""))), "url cannot be null or empty.");
  auto missing = Run(HttpExtensions::DownloadBytes(server.Url("/missing")));
  EXPECT_TRUE(missing.IsFaulted());
  EXPECT_NE(AllLines().find("下载文件失败，状态码: 404"), std::string::npos);
}

}  // namespace
}  // namespace mavo::sdk::framework
