// The development cloud server through the game's own client: accounts and tokens, the
// owner-only player documents, the checks on every body, queries, and verified TLS.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/auth/CloudSignIn.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/backend/SaasBackend.h"
#include "platform/firestore/RemoteDocumentBackend.h"
#include "tools/cloud-server/CloudServer.h"

namespace cloudserver {
namespace {

namespace fb = platform::firebase;
using engine::Json;

// A signed-up player: the uid the server gave out and a connection that already carries the
// matching token. The pointer is shared so that several document stores can send through the one
// connection.
struct Account {
  std::string uid;
  std::shared_ptr<fb::CloudConnection> connection;
};

// Gives each test a running server of its own, with fresh data and TLS folders, so no account or
// document carries over from one test to the next.
class CloudServerTest : public ::testing::Test {
 protected:
  CloudServerTest() : server({dir / "data", dir / "tls"}) {}

  // Signs up with no token, then sets the returned idToken on the same connection, so every later
  // request through it counts as this account. The status check does not stop the test, because
  // gtest's ASSERT macros need a function that returns void; a refused sign-up goes on to the
  // parsing below.
  Account SignUp() {
    auto connection = std::make_shared<fb::CloudConnection>(server.Url(), server.CaFile().string());
    const fb::CloudResponse response = connection->Send("POST", "/v1/accounts:signUp", "{}");
    EXPECT_EQ(response.status, 200);
    const Json answer = Json::parse(response.body);
    connection->SetToken(answer["idToken"].get<std::string>());
    return {answer["localId"].get<std::string>(), connection};
  }
  // Builds a new store around the account's own connection on each call, so Store(ben).Get sends
  // Ben's token and the server judges the request as Ben's.
  static fb::RemoteDocumentBackend Store(const Account& account) { return fb::RemoteDocumentBackend(account.connection); }

  // Must stay declared before the server: the server's constructor takes paths inside this folder,
  // and members are destroyed in reverse order, so the server goes first.
  engine::TempDir dir{"cloud-server-test"};
  CloudServer server;
};

// Reads, listings, queries and writes must all answer 401 when the sender is unknown. That differs
// from the 403 a known player gets for touching someone else's document.
TEST_F(CloudServerTest, EveryDocumentRequestNeedsAnIssuedToken) {
  const Account ana = SignUp();
  const Account ben = SignUp();
  EXPECT_NE(ana.uid, ben.uid);
  EXPECT_TRUE(fb::IsValidDocumentName(ana.uid));

  // One connection sends no token and the other a made-up one. They go through the same requests,
  // so a server that only looks for the presence of a token fails here.
  fb::CloudConnection anonymous(server.Url(), server.CaFile().string());
  fb::CloudConnection forged(server.Url(), server.CaFile().string());
  forged.SetToken("0123456789abcdef");
  // The query names a collection and keeps to a modest limit, so the refusal comes from the token
  // check and not from the body checks, which answer 400.
  const std::string query = R"({"from": "users", "orderBy": {"field": "_level"}, "limit": 100})";
  for (fb::CloudConnection* connection : {&anonymous, &forged}) {
    EXPECT_EQ(connection->Send("GET", "/v1/documents/users/" + ana.uid).status, 401);
    EXPECT_EQ(connection->Send("GET", "/v1/documents/users").status, 401);
    EXPECT_EQ(connection->Send("POST", "/v1/documents:runQuery", query).status, 401);
    EXPECT_EQ(connection->Send("PATCH", "/v1/documents/users/" + ana.uid + "?mode=merge", R"({"fields": {}})").status,
              401);
  }
}

// Covers ownership from both sides: what Ben may not write, and what he may still read. Ana's
// document is written first, so that any leak of Ben's level 99 would show in the final read.
TEST_F(CloudServerTest, APlayerWritesOnlyTheirOwnDocumentAndARefusalChangesNothing) {
  const Account ana = SignUp();
  const Account ben = SignUp();
  auto anaStore = Store(ana);
  anaStore.Set("users", ana.uid, {{"_level", 12}, {"_name", "Ana"}}, fb::SetOptions::MergeAll);
  // A second merge that names only the coins. It must leave the level and name of the first one in
  // place, which the full comparison further down confirms.
  anaStore.Set("users", ana.uid, {{"_gold", 40}}, fb::SetOptions::MergeAll);

  const std::string body = R"({"fields": {"_level": 99}})";
  // Tries every write mode, because the owner check must come before any difference between
  // merging, overwriting and updating.
  for (const char* mode : {"merge", "overwrite", "update"}) {
    EXPECT_EQ(ben.connection->Send("PATCH", "/v1/documents/users/" + ana.uid + "?mode=" + mode, body).status, 403)
        << mode;
  }
  // The same refusal through the document store: the 403 has to reach game code as an exception,
  // not as a write that quietly did nothing.
  EXPECT_THROW(Store(ben).Set("users", ana.uid, {{"_level", 99}}, fb::SetOptions::MergeAll), fb::FirestoreException);
  // Generated ids belong to nobody, so the player collection takes none.
  EXPECT_EQ(ben.connection->Send("POST", "/v1/documents/users", body).status, 403);

  // Reads are open to every signed-in player: the leaderboards read everyone.
  const fb::DocumentSnapshot seen = Store(ben).Get("users", ana.uid);
  ASSERT_TRUE(seen.exists);
  // Level 12 instead of 99 shows that no refused write got through, and the three fields together
  // show that the two merges added up.
  EXPECT_EQ(seen.data, (Json{{"_level", 12}, {"_name", "Ana"}, {"_gold", 40}}));
  // One document in the collection means the refused writes, the one with a generated id included,
  // created nothing beside Ana's.
  EXPECT_EQ(Store(ben).GetCollection("users").size(), 1u);
  EXPECT_FALSE(Store(ben).Get("users", ben.uid).exists);
  // Ben owns this id, so ownership is not what fails here: Update needs an existing document,
  // while Set with MergeAll creates one, as Ana's first write did.
  EXPECT_THROW(Store(ben).Update("users", ben.uid, {{"_level", 3}}), fb::FirestoreException) << "no document to update";
}

// Each row breaks one thing in a request and expects status 400 with a message that points at the
// fault. The reads at the end confirm that no row left a document behind.
TEST_F(CloudServerTest, MalformedOversizeAndWrongTypedBodiesGetAClear400) {
  const Account ana = SignUp();
  const std::string own = "/v1/documents/users/" + ana.uid;
  // One faulty request. The message is only a part of the expected error text, so the server may
  // word the rest freely.
  struct Case {
    const char* name;
    std::string method, path, body, message;
  };
  // Most writes go to Ana's own document, so a 403 cannot hide the check under test. The two rows
  // on notes/n1 go to a document she may not write, and their 400 shows that the body is checked
  // before the owner. The numbers sit just past different limits: 9999999999 does not fit 32 bits,
  // 2147483647 does but exceeds the game's bound, 70 * 1024 is 71680 bytes against 65536, and 40
  // brackets pass the depth of 32. The id a%2E%2Eb decodes to a..b.
  const std::vector<Case> cases = {
      {"not JSON", "PATCH", own + "?mode=merge", "{\"fields\": ", "not a JSON object"},
      {"no fields", "PATCH", own + "?mode=merge", R"({"level": 3})", "no \"fields\""},
      {"unknown field", "PATCH", own + "?mode=merge", R"({"fields": {"_admin": true}})", "unknown field _admin"},
      {"text level", "PATCH", own + "?mode=merge", R"({"fields": {"_level": "ten"}})", "field _level"},
      {"huge level", "PATCH", own + "?mode=merge", R"({"fields": {"_level": 9999999999}})", "field _level"},
      {"level no player reaches", "PATCH", own + "?mode=merge", R"({"fields": {"_level": 2147483647}})", "field _level"},
      {"negative level", "PATCH", own + "?mode=merge", R"({"fields": {"_level": -1}})", "field _level"},
      {"special level no player reaches", "PATCH", own + "?mode=merge", R"({"fields": {"_specialLevel": 1000001}})",
       "field _specialLevel"},
      {"negative coins", "PATCH", own + "?mode=merge", R"({"fields": {"_gold": -5}})", "field _gold"},
      {"coins past the game's bound", "PATCH", own + "?mode=merge", R"({"fields": {"_gold": 2147483647}})", "field _gold"},
      {"chest level past the game's bound", "PATCH", own + "?mode=merge",
       R"({"fields": {"_chestBonusFinishLevel": 2147483647}})", "field _chestBonusFinishLevel"},
      {"negative chest level", "PATCH", own + "?mode=merge", R"({"fields": {"_chestBonusFinishLevel": -2147483648}})",
       "field _chestBonusFinishLevel"},
      {"state out of range", "PATCH", own + "?mode=merge", R"({"fields": {"_specialLevelState": 9}})", "_specialLevelState"},
      {"number as name", "PATCH", own + "?mode=merge", R"({"fields": {"_name": 5}})", "field _name"},
      {"long name", "PATCH", own + "?mode=merge", R"({"fields": {"_name": ")" + std::string(300, 'x') + "\"}}", "field _name"},
      {"atlas of numbers", "PATCH", own + "?mode=merge", R"({"fields": {"_purchasedAtlas": [1]}})", "_purchasedAtlas"},
      {"bad field name", "PATCH", "/v1/documents/notes/n1?mode=merge", R"({"fields": {"a.b": 1}})", "invalid field name"},
      {"oversize", "PATCH", "/v1/documents/notes/n1?mode=merge",
       R"({"fields": {"text": ")" + std::string(70 * 1024, 'x') + "\"}}", "larger than 64 KiB"},
      {"bad mode", "PATCH", own + "?mode=replace", R"({"fields": {}})", "mode is"},
      {"bad id", "GET", "/v1/documents/users/a%2E%2Eb", "", "invalid document id"},
      {"limit too big", "POST", "/v1/documents:runQuery", R"({"from": "users", "limit": 5000})", "limit"},
      {"no collection", "POST", "/v1/documents:runQuery", R"({"limit": 5})", "\"from\""},
      {"object compared", "POST", "/v1/documents:runQuery",
       R"({"from": "users", "where": {"field": "_country", "equals": {"$ne": 1}}})", "\"equals\""},
      {"deep nesting", "PATCH", own + "?mode=merge",
       R"({"fields": {"_name": )" + std::string(40, '[') + std::string(40, ']') + "}}", "nested deeper than 32"},
      {"bad direction", "POST", "/v1/documents:runQuery",
       R"({"from": "users", "orderBy": {"field": "_level", "direction": "SIDEWAYS"}})", "direction"},
      // A direction that is not a text was a store failure (500).
      {"direction not a text", "POST", "/v1/documents:runQuery",
       R"({"from": "users", "orderBy": {"field": "_level", "direction": 1}})", "direction"},
  };
  for (const Case& c : cases) {
    // Names the row in every failure below, since many rows share the same method and path.
    SCOPED_TRACE(c.name);
    const fb::CloudResponse response = ana.connection->Send(c.method, c.path, c.body);
    EXPECT_EQ(response.status, 400);
    // Parsing with exceptions off turns an answer that is not JSON into a discarded value. The
    // object check then stops the test and prints the body, where a throw would lose it.
    const Json answer = Json::parse(response.body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << response.body;
    EXPECT_NE(answer["error"]["message"].get<std::string>().find(c.message), std::string::npos) << response.body;
  }
  // Both documents the rows aimed at must still be missing. A check that ran after the write, or a
  // body applied up to its faulty field, would have created one.
  EXPECT_FALSE(Store(ana).Get("users", ana.uid).exists);
  EXPECT_FALSE(Store(ana).Get("notes", "n1").exists);
}

// Only the player collection ties a document id to an owner. In any other collection even a
// signed-in player gets 403, for a chosen id as well as a generated one.
TEST_F(CloudServerTest, DocumentsOutsideThePlayersCollectionHaveNoOwnerSoNobodyWritesThem) {
  const Account ana = SignUp();
  const Account ben = SignUp();
  const std::string body = R"({"fields": {"text": "mine"}})";
  // Two players try, so the refusal cannot depend on who signed up first or who tried first.
  for (const Account* who : {&ana, &ben}) {
    EXPECT_EQ(who->connection->Send("PATCH", "/v1/documents/notes/n1?mode=merge", body).status, 403);
    EXPECT_EQ(who->connection->Send("PATCH", "/v1/documents/notes/n1?mode=overwrite", body).status, 403);
    EXPECT_EQ(who->connection->Send("POST", "/v1/documents/notes", body).status, 403);
  }
  // Reading stays allowed: a missing document and an empty collection come back as plain results,
  // not as errors.
  EXPECT_FALSE(Store(ana).Get("notes", "n1").exists);
  EXPECT_TRUE(Store(ana).GetCollection("notes").empty());
}

// The allowance works like a bucket: it starts with signUpBurst sign-ups, each one takes from it,
// and time refills it at signUpsPerMinute up to the burst again.
TEST_F(CloudServerTest, SignUpsFromOneAddressAreLimitedToABurstThenASteadyRate) {
  // The server's clock reads this variable by reference, so time moves only where the test adds to
  // it and the test needs no sleeps. It is declared before the server and therefore outlives it.
  auto now = std::chrono::steady_clock::now();
  // A data folder of its own keeps this server apart from the fixture's, which is running at the
  // same time; the TLS folder is shared by both.
  CloudServerOptions options{dir / "limited", dir / "tls"};
  options.signUpBurst = 3;
  // Sixty a minute is one a second, which makes the steps below easy to count.
  options.signUpsPerMinute = 60;
  options.clock = [&now] { return now; };
  CloudServer limited(options);
  fb::CloudConnection connection(limited.Url(), limited.CaFile().string());
  auto signUp = [&] { return connection.Send("POST", "/v1/accounts:signUp", "{}"); };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(signUp().status, 200) << i;
  const fb::CloudResponse refused = signUp();
  EXPECT_EQ(refused.status, 429);
  EXPECT_NE(refused.body.find("too many sign-ups"), std::string::npos) << refused.body;
  // One second refills exactly one sign-up, so the first request passes and the next is refused
  // again.
  now += std::chrono::seconds(1);
  EXPECT_EQ(signUp().status, 200) << "one a second comes back";
  EXPECT_EQ(signUp().status, 429);
  // Ten minutes at one a second would add 600, but the bucket stops at the burst of 3, so the
  // fourth request is refused.
  now += std::chrono::minutes(10);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(signUp().status, 200) << "no more than the burst builds up";
  EXPECT_EQ(signUp().status, 429);
}

// The account backend signs a token, and a cloud server that holds the same key accepts it for the
// same uid. An altered token, or a server without the key, signs nobody in.
TEST_F(CloudServerTest, TheAccountBackendsCustomTokenSignsItsUidInAndNothingElseDoes) {
  // The backend is called directly through Handle, without a network. Its folder also holds the
  // key file that is read below.
  platform::backend::SaasBackend backend({dir / "backend" / "backend.sqlite"});
  const auto answer = backend.Handle("POST", "/auth/api/v1/tokens/provider/secret", {{"X-APP-ID", "jix"}},
                                     R"({"secret":"device-secret"})");
  ASSERT_EQ(answer.status, 200) << answer.body;
  const Json user = Json::parse(answer.body)["data"];
  const std::string uid = user["uid"], token = user["firebaseToken"];
  std::string forged = token;
  // Swaps the last character for one that is sure to differ: 'A' becomes 'B', and anything else
  // becomes 'A'.
  forged.back() = forged.back() == 'A' ? 'B' : 'A';

  CloudServerOptions options{dir / "keyed", dir / "tls"};
  options.customTokenKey = platform::backend::SaasBackend::ReadSigningKey(dir / "backend" / "backend.key");
  // With an empty key the keyed server would be no different from the fixture's, so the test stops
  // here instead of failing later for an unclear reason.
  ASSERT_FALSE(options.customTokenKey.empty());
  CloudServer keyed(options);
  // The rows differ in one thing each from the first: the second alters the token, the third takes
  // the good token to a server that was given no key.
  struct Case {
    const char* name;
    CloudServer* server;
    std::string token;
    bool signedIn;
  } cases[] = {{"the backend's token", &keyed, token, true},
               {"a forged signature", &keyed, forged, false},
               {"a server without the key", &server, token, false}};
  for (const Case& c : cases) {
    auto connection = std::make_shared<fb::CloudConnection>(c.server->Url(), c.server->CaFile().string());
    // FirebaseAuth is one shared instance, so each case has to hook in its own connection before
    // it signs in; the token would otherwise go to the server of the case before.
    fb::CloudSignIn::AcceptCustomTokens(connection);
    auto signedIn = fb::FirebaseAuth::Instance().SignInWithCustomToken(c.token);
    EXPECT_EQ(signedIn.has_value(), c.signedIn) << c.name;
    if (!signedIn) continue;
    EXPECT_EQ(signedIn->userId, uid) << "the cloud user is the backend user";
    // The test never calls SetToken on this connection. A 200 therefore shows that the sign-in
    // itself put a working token on it.
    EXPECT_EQ(connection->Send("PATCH", "/v1/documents/users/" + uid + "?mode=merge", R"({"fields": {}})").status, 200)
        << "the player writes their own document";
  }

  // Two installations of one backend user: the later sign-in leaves the earlier one's token working.
  std::shared_ptr<fb::CloudConnection> installations[2];
  for (auto& connection : installations) {
    connection = std::make_shared<fb::CloudConnection>(keyed.Url(), keyed.CaFile().string());
    fb::CloudSignIn::AcceptCustomTokens(connection);
    ASSERT_TRUE(fb::FirebaseAuth::Instance().SignInWithCustomToken(token));
  }
  // Writes only once both have signed in. The first connection is the telling one, because its
  // token is older than the second sign-in.
  for (auto& connection : installations)
    EXPECT_EQ(connection->Send("PATCH", "/v1/documents/users/" + uid + "?mode=merge", R"({"fields": {}})").status, 200);
  // Clears the shared instance, so the user and the connection of this test do not reach the next
  // one.
  fb::FirebaseAuth::Instance().Reset();
}

// The third option is the port, here the one the fixture's server already holds. Construction has
// to throw, so a clash shows at start.
TEST_F(CloudServerTest, ASecondServerCannotBindTheSamePort) {
  EXPECT_THROW(CloudServer({dir / "data2", dir / "tls2", server.Port()}), std::runtime_error);
  // The 404 needs a sign-up, a valid token and a document lookup, so the first server is still
  // doing all of its work.
  EXPECT_EQ(SignUp().connection->Send("GET", "/v1/documents/users/nobody").status, 404) << "the first still answers";
}

// Each open connection held one of 16 workers until the server's 5 s read time-out, so a few idle
// clients stalled every request behind them. The client gives up well before an idle connection
// is let go, so only a server that serves past the idle ones answers.
TEST_F(CloudServerTest, TwoHundredIdleConnectionsDoNotHoldUpARequest) {
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    // Connects at TCP level only: no TLS handshake and not a single byte follows, so the server
    // has nothing to read from these clients.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
    idle.push_back(sock);
  }
  fb::CloudConnection connection(server.Url(), server.CaFile().string());
  // Sends from a second thread so that the wait can be limited. The future is declared after the
  // connection it uses by reference, and its destructor waits for the thread, so the connection
  // outlives the request.
  auto answer = std::async(std::launch::async, [&] { return connection.Send("POST", "/v1/accounts:signUp", "{}"); });
  // Three seconds is less than the 5 s read time-out named above, so an answer cannot come from
  // idle connections having expired.
  const bool answered = answer.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
  // Closes the sockets before the check, because a failed ASSERT returns at once and the future's
  // destructor would then wait for a request that is still stuck.
  for (int sock : idle) ::close(sock);
  ASSERT_TRUE(answered) << "the request waited behind the idle connections";
  EXPECT_EQ(answer.get().status, 200);
}

// Checks the queries the leaderboards send: the whole world and one country, from the top or from
// the bottom, with the limit applied after sorting.
TEST_F(CloudServerTest, TheBoardQueriesOrderFilterAndLimit) {
  struct Player {
    const char* country;
    int level;
  };
  // The levels are out of order on purpose, so a server that returns documents in the order they
  // were written fails.
  const std::vector<Player> players = {{"BR", 5}, {"PT", 40}, {"BR", 30}, {"BR", 12}, {"JP", 7}};
  std::vector<std::string> uids;
  for (const Player& p : players) {
    const Account account = SignUp();
    Store(account).Set("users", account.uid, {{"_country", p.country}, {"_level", p.level}}, fb::SetOptions::MergeAll);
    uids.push_back(account.uid);
  }
  // Reduces a result to its levels in the order received, so one comparison covers the filter, the
  // order and the limit.
  auto levels = [](const std::vector<fb::DocumentSnapshot>& result) {
    std::vector<int> out;
    for (const auto& s : result) out.push_back(s.data["_level"].get<int>());
    return out;
  };
  // The reader signs up but writes no document, so it cannot appear on the board it reads.
  const Account reader = SignUp();
  // An empty filter field means no filter, true sorts from the highest level down, and the last
  // number is the limit: 40, 30 and 12 stay, 7 and 5 fall away.
  fb::DocumentQuery world{"users", "", nullptr, "_level", true, 3};
  EXPECT_EQ(levels(Store(reader).RunQuery(world)), (std::vector<int>{40, 30, 12}));
  fb::DocumentQuery country{"users", "_country", "BR", "_level", true, 100};
  EXPECT_EQ(levels(Store(reader).RunQuery(country)), (std::vector<int>{30, 12, 5}));
  // Brazil holds 5, 12 and 30. Sorting upwards and then cutting at 2 leaves 5 and 12; cutting
  // before sorting could keep 30.
  fb::DocumentQuery ascending{"users", "_country", "BR", "_level", false, 2};
  EXPECT_EQ(levels(Store(reader).RunQuery(ascending)), (std::vector<int>{5, 12}));
  // A country without players gives an empty result, not an exception.
  EXPECT_EQ(Store(reader).RunQuery({"users", "_country", "FR", "_level", true, 100}).size(), 0u);
}

TEST_F(CloudServerTest, TheClientTrustsOnlyTheGivenCaAndSpeaksOnlyHttps) {
  // Without a CA file only the system's certificates count, and the development server's own CA is
  // not among them. The constructor accepts this; the failure comes with the first request.
  fb::CloudConnection systemStoreOnly(server.Url(), "");
  EXPECT_THROW(systemStoreOnly.Send("POST", "/v1/accounts:signUp", "{}"), fb::FirestoreException);
  // A plain http address is refused at construction, before anything is sent, so it does not
  // matter whether that port listens.
  EXPECT_THROW(fb::CloudConnection("http://127.0.0.1:1", ""), std::invalid_argument);
}

// Goes through three starts of the game: the first signs up and stores the account, the second
// reuses it, and the third has neither an account nor a server.
TEST_F(CloudServerTest, AnInstallationSignsUpOnceAndKeepsItsTokenSealed) {
  // The data path is global to the process, so it is kept here and put back at the end of the
  // test.
  const auto previous = engine::Paths::PersistentDataPath();
  engine::Paths::SetPersistentDataPath(dir / "player");
  std::string error;
  std::string uid;
  {
    fb::CloudConnection connection(server.Url(), server.CaFile().string());
    ASSERT_TRUE(fb::CloudSignIn::SignInInstallation(&connection, &error)) << error;
    uid = fb::FirebaseAuth::Instance().CurrentUser()->userId;
    EXPECT_EQ(connection.Send("GET", "/v1/documents/users/" + uid).status, 404) << "signed in: a missing document";
  }
  const std::string stored = *engine::FileSystem::ReadText(dir / "player" / fb::CloudSignIn::kAccountFile);
  // The account file is a JSON object keyed by server address, which lets one installation hold an
  // account for each server it has used.
  const engine::Json account = Json::parse(stored)[server.Url()];
  EXPECT_EQ(account["uid"], uid);
  // rfind with position 0 matches only at the start of the text, so this asks whether the stored
  // token begins with the "v1:" mark.
  EXPECT_EQ(account["token"].get<std::string>().rfind("v1:", 0), 0u) << "sealed, not in the clear";

  // The next start signs in with the stored account, without a new sign-up.
  fb::FirebaseAuth::Instance().SignOut();
  fb::CloudConnection again(server.Url(), server.CaFile().string());
  ASSERT_TRUE(fb::CloudSignIn::SignInInstallation(&again, &error)) << error;
  EXPECT_EQ(fb::FirebaseAuth::Instance().CurrentUser()->userId, uid);
  // An accepted write shows that the stored token was unsealed correctly; the matching uid alone
  // could have been read from the file.
  EXPECT_EQ(again.Send("PATCH", "/v1/documents/users/" + uid + "?mode=merge", R"({"fields": {"_level": 2}})").status, 200);

  // Without a reachable server nobody is signed in, and the failure says so.
  fb::FirebaseAuth::Instance().SignOut();
  // A fresh folder holds no stored account, so this sign-in would need a new sign-up from the
  // server that is stopped next.
  engine::Paths::SetPersistentDataPath(dir / "other");
  server.Stop();
  fb::CloudConnection down(server.Url(), server.CaFile().string());
  EXPECT_FALSE(fb::CloudSignIn::SignInInstallation(&down, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fb::FirebaseAuth::Instance().CurrentUser());
  fb::FirebaseAuth::Instance().SignOut();
  engine::Paths::SetPersistentDataPath(previous);
}

}  // namespace
}  // namespace cloudserver
