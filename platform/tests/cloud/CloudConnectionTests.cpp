// [CloudConnection] the HTTPS road to the cloud server: what each request carries, answers of any
// status handed back, and every failure to get one raised as FirestoreException naming the address
// and never the token.
#include "platform/cloud/CloudConnection.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/testing/HttpsTestServer.h"
#include "platform/cloud/FirestoreException.h"

namespace platform::firebase {
namespace {

// The server records what reached it, so the checks look at the requests as received and not at
// the connection's own view. One send comes before SetToken and one after, so a single connection
// shows both the missing and the present Authorization header.
TEST(CloudConnection, ARequestCarriesItsMethodBodyAndTheTokenOnceSetAndAnyStatusComesBack) {
  engine::HttpsTestServer server;
  server.Route("/v1/docs", engine::TestRoute(201, R"({"ok":true})"));
  server.Route("/v1/missing", engine::TestRoute(404, R"({"error":"none"})"));
  // The base address ends in a slash on purpose, since the paths given to Send begin with one; the
  // CA file is what lets the server's own certificate be verified.
  CloudConnection connection(server.Url("/"), server.CaFile());
  EXPECT_EQ(connection.BaseUrl(), server.Url("")) << "trailing slashes are dropped";

  EXPECT_FALSE(connection.HasToken());
  CloudResponse created = connection.Send("POST", "/v1/docs", R"({"a":1})");
  connection.SetToken("secret-token");
  EXPECT_TRUE(connection.HasToken());
  CloudResponse missing = connection.Send("GET", "/v1/missing");

  EXPECT_EQ(created.status, 201);
  EXPECT_EQ(created.body, R"({"ok":true})");
  EXPECT_EQ(missing.status, 404) << "a refusal is an answer, not a failure of the road";
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, R"({"a":1})");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].Header("Authorization"), "");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].Header("Authorization"), "Bearer secret-token");
}

TEST(CloudConnection, NoAnswerIsAFirestoreExceptionNamingTheAddressAndNotTheToken) {
  engine::HttpsTestServer untrusted(engine::HttpsTestServer::Mode::Untrusted);
  engine::HttpsTestServer big;
  // One byte past the bound is the smallest body that has to be refused.
  big.Route("/big", engine::TestRoute(200, std::string(CloudConnection::kMaxAnswerBytes + 1, 'x')));
  engine::HttpsTestServer stopped;
  // The address is read while the server still runs; after Stop it names a port where nothing
  // answers.
  const std::string stoppedUrl = stopped.Url("");
  stopped.Stop();
  // The first case passes no CA file, so its certificate cannot be verified, while the other two
  // fail for reasons that have nothing to do with trust.
  struct Case {
    const char* what;
    std::string url, caFile, path;
  } cases[] = {
      {"a certificate nobody vouches for", untrusted.Url(""), "", "/"},
      {"an answer too large", big.Url(""), big.CaFile(), "/big"},
      {"nobody listening", stoppedUrl, big.CaFile(), "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloudConnection connection(c.url, c.caFile);
    connection.SetToken("secret-token");
    try {
      connection.Send("GET", c.path);
      // A non-fatal failure lets the remaining cases run, where FAIL would leave the test at the
      // first one.
      ADD_FAILURE() << "no failure";
    } catch (const FirestoreException& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(c.url), std::string::npos) << text;
      EXPECT_EQ(text.find("secret-token"), std::string::npos) << text;
    }
  }
  // These addresses are refused by the constructor, before a request exists: plain http, https
  // without a host, and another scheme.
  for (const char* url : {"http://127.0.0.1:1", "https://", "ftp://example.org"})
    EXPECT_THROW(CloudConnection(url, ""), std::invalid_argument) << url;
}

}  // namespace
}  // namespace platform::firebase
