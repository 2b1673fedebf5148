// The backend's handlers called directly: accounts by secret and by player id, bindings and their
// conflicts, renewals, deletion, device records, the refusals, and what the file keeps.
#include "platform/backend/SaasBackend.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"

namespace platform::backend {
namespace {

using engine::Json;

// Calls the backend's handler without a network, over a database in a temporary folder. The
// fixture also plays the games service: CodeFor hands out codes, and the backend asks the callback
// from Options whether a code belongs to a player.
class SaasBackendTest : public ::testing::Test {
 protected:
  // The answer's status and its "data" (null when there is none).
  std::pair<int, Json> Call(const std::string& path, const Json& body, const std::string& token = {},
                            const std::string& app = "jix") {
    engine::WebHeaders headers{{"X-APP-ID", app}};
    // An empty token leaves the header out altogether, whereas an empty app id is still sent as an
    // empty header.
    if (!token.empty()) headers["X-ACCESS-TOKEN"] = token;
    // A null body is sent as no text at all, not as the word "null".
    const BackendAnswer answer = backend.Handle("POST", path, headers, body.is_null() ? "" : body.dump());
    const Json envelope = Json::parse(answer.body);
    return {answer.status, envelope.contains("data") ? envelope["data"] : Json()};
  }
  Json SignIn(const std::string& secret) {
    auto [status, data] = Call("/auth/api/v1/tokens/provider/secret", {{"secret", secret}});
    EXPECT_EQ(status, 200);
    return data;
  }
  std::string FileBytes() {
    std::string all;
    // SQLite in write-ahead mode keeps recent commits in the "-wal" file until they are moved
    // over, so the main file alone could lack the newest rows. A file that is not there adds
    // nothing.
    for (const char* suffix : {"", "-wal"}) {
      std::ifstream in(file.string() + suffix, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      all += bytes.str();
    }
    return all;
  }

  // The games service's side: each code it hands out stands for one player.
  std::string CodeFor(const std::string& player) {
    // Codes are never removed from the map, so its size gives a new number each time.
    const std::string code = "code-" + std::to_string(codes.size());
    codes[code] = player;
    return code;
  }
  SaasBackendOptions Options() {
    SaasBackendOptions options;
    options.databaseFile = file;
    options.gamesServiceVouches = [this](const std::string& code, const std::string& player) {
      // Uses find and not the index operator, which would add an entry for each unknown code and
      // so change the numbers CodeFor gives.
      auto it = codes.find(code);
      return it != codes.end() && it->second == player;
    };
    return options;
  }

  engine::TempDir dir{"saas-backend-test"};
  std::filesystem::path file = dir / "backend.sqlite";
  std::map<std::string, std::string> codes;
  // Declared last because Options reads the file path and its callback uses the codes: both must
  // exist before the backend and outlive it.
  SaasBackend backend{Options()};
};

TEST_F(SaasBackendTest, OneSecretIsOneAccountAndOnlyItsFirstSignInIsNew) {
  const Json first = SignIn("secret-a");
  const Json again = SignIn("secret-a");
  const Json other = SignIn("secret-b");
  EXPECT_EQ(first["uid"], again["uid"]);
  EXPECT_NE(first["uid"], other["uid"]);
  EXPECT_TRUE(first["newUser"].get<bool>());
  EXPECT_FALSE(again["newUser"].get<bool>());
  // The account is the same but the token is new. The first one is refused further down, so a
  // sign-in ends the token given before it.
  EXPECT_NE(first["token"], again["token"]);
  EXPECT_EQ(first["createdAtTimestamp"], again["createdAtTimestamp"]);
  const std::string uid = first["uid"];
  EXPECT_TRUE(backend.VerifyFirebaseToken(first["firebaseToken"], uid));
  // A sound token still fails when it is checked against another account's uid.
  EXPECT_FALSE(backend.VerifyFirebaseToken(first["firebaseToken"], other["uid"]));
  EXPECT_FALSE(backend.VerifyFirebaseToken(std::string(first["firebaseToken"]) + "x", uid));
  // A renewed token replaces the old one.
  EXPECT_EQ(Call("/auth/api/v1/renewals/token", Json(), first["token"]).first, 401);
  auto [status, renewed] = Call("/auth/api/v1/renewals/token", Json(), again["token"]);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(renewed["uid"], uid);
  // This renewal is asked for with the token just received, which shows that the renewed token
  // works in its turn.
  auto [firebaseStatus, firebase] = Call("/auth/api/v1/renewals/firebase", Json(), renewed["token"]);
  EXPECT_EQ(firebase["uid"], uid);
  EXPECT_TRUE(backend.VerifyFirebaseToken(firebase["firebaseToken"], uid));
}

TEST_F(SaasBackendTest, RequestsAreRefusedWithoutTheAppOrAKnownTokenOrWithABadBody) {
  const Json user = SignIn("s");
  const std::string token = user["token"];
  struct Case {
    const char* name;
    std::string path;
    Json body;
    std::string token, app;
    // The status expected from the backend. Each row has one thing wrong with it, so the number
    // shows which check refused the request.
    int status;
  } cases[] = {
      {"wrong app", "/auth/api/v1/tokens/provider/secret", {{"secret", "s"}}, "", "other", 403},
      {"no app", "/auth/api/v1/tokens/provider/secret", {{"secret", "s"}}, "", "", 403},
      {"no secret", "/auth/api/v1/tokens/provider/secret", Json::object(), "", "jix", 400},
      {"secret not text", "/auth/api/v1/tokens/provider/secret", {{"secret", 5}}, "", "jix", 400},
      {"no token", "/auth/api/v1/renewals/token", Json(), "", "jix", 401},
      {"forged token", "/device/api/v1/devices", {{"deviceId", "d"}}, "forged", "jix", 401},
      {"device without id", "/device/api/v1/devices", Json::object(), token, "jix", 400},
      {"unknown provider", "/auth/api/v1/bindings/provider/unbind", {{"provider", "Other"}}, token, "jix", 400},
      {"method not offered", "/auth/api/v1/tokens/provider/apple", Json::object(), "", "jix", 501},
      {"no endpoint", "/auth/api/v1/other", Json::object(), token, "jix", 404},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.path, c.body, c.token, c.app).first, c.status) << c.name;
  // No token is sent, yet the answer is 405 and not 401: the method is judged before the sign-in.
  EXPECT_EQ(backend.Handle("GET", "/device/api/v1/devices", {{"X-APP-ID", "jix"}}, "").status, 405);
  // The body breaks off in the middle of the JSON. The answer must itself be sound JSON, with an
  // error status and no data.
  const BackendAnswer malformed = backend.Handle("POST", "/auth/api/v1/tokens/provider/secret", {{"X-APP-ID", "jix"}}, "{\"secret\":");
  EXPECT_EQ(malformed.status, 400);
  EXPECT_FALSE(Json::parse(malformed.body).contains("data"));
}

// Follows the player id "p1" from ana to ben and then to a new account. Strategies 1 and 2 are
// refused with 409 while another account holds the id; strategy 0 moves it.
TEST_F(SaasBackendTest, APlayerIdBelongsToOneAccountUnlessTheBindingForcesIt) {
  const Json ana = SignIn("ana"), ben = SignIn("ben");
  const std::string bind = "/auth/api/v1/bindings/provider/google-play-gaming";
  const std::string signIn = "/auth/api/v1/tokens/provider/google-play-gaming";
  EXPECT_EQ(Call(bind, {{"playerId", "p1"}, {"authCode", CodeFor("p1")}, {"bindStrategy", 1}}, ana["token"]).first, 200);
  // A sign-in with the player id finds ana's account.
  auto [status, games] = Call(signIn, {{"playerId", "p1"}, {"authCode", CodeFor("p1")}});
  EXPECT_EQ(games["uid"], ana["uid"]);
  EXPECT_FALSE(games["newUser"].get<bool>());
  // ben may not take it, unless he forces it over.
  const Json benNow = SignIn("ben");
  EXPECT_EQ(Call(bind, {{"playerId", "p1"}, {"authCode", CodeFor("p1")}, {"bindStrategy", 1}}, benNow["token"]).first, 409);
  EXPECT_EQ(Call(bind, {{"playerId", "p1"}, {"authCode", CodeFor("p1")}, {"bindStrategy", 2}}, benNow["token"]).first, 409);
  // The same request as the two refused above, with strategy 0 as the one difference that matters.
  auto [forced, moved] = Call(bind, {{"playerId", "p1"}, {"authCode", CodeFor("p1")}, {"bindStrategy", 0}}, benNow["token"]);
  EXPECT_EQ(forced, 200);
  auto [again, games2] = Call(signIn, {{"playerId", "p1"}, {"authCode", CodeFor("p1")}});
  EXPECT_EQ(games2["uid"], ben["uid"]);
  // Unbound, the player id makes a new account.
  EXPECT_EQ(Call("/auth/api/v1/bindings/provider/unbind", {{"provider", "Game"}}, games2["token"]).second, true);
  // The id now belongs to nobody, so the sign-in makes an account of its own and does not fall
  // back to ben or ana.
  auto [fresh, games3] = Call(signIn, {{"playerId", "p1"}, {"authCode", CodeFor("p1")}});
  EXPECT_TRUE(games3["newUser"].get<bool>());
  EXPECT_NE(games3["uid"], ben["uid"]);
}

// Knowing a player's id is not enough: without an auth code the games service vouches for, neither
// a sign-in nor a binding (forced or not) reaches the account, and the owner stays signed in.
TEST_F(SaasBackendTest, APlayerIdWithoutTheGamesServicesProofSignsNobodyInAndTakesNothing) {
  const Json owner = SignIn("owner");
  const std::string bind = "/auth/api/v1/bindings/provider/google-play-gaming";
  const std::string signIn = "/auth/api/v1/tokens/provider/google-play-gaming";
  // No strategy is named here: an id that nobody holds can be bound without one.
  ASSERT_EQ(Call(bind, {{"playerId", "P"}, {"authCode", CodeFor("P")}}, owner["token"]).first, 200);
  // Signed in again before the attempts, so that the token checked at the end is the owner's
  // current one.
  const Json ownerNow = SignIn("owner");
  const Json thief = SignIn("thief");
  struct Case {
    const char* name;
    std::string path;
    Json body;
    // Whether the request carries the thief's token. That token is sound, so a 401 in those rows
    // comes from the auth code and not from the sign-in.
    bool signedIn;
    int status;
  } cases[] = {
      {"sign-in without a code", signIn, {{"playerId", "P"}}, false, 401},
      {"sign-in with an empty code", signIn, {{"playerId", "P"}, {"authCode", ""}}, false, 401},
      {"sign-in with an unknown code", signIn, {{"playerId", "P"}, {"authCode", "guessed"}}, false, 401},
      {"sign-in with another player's code", signIn, {{"playerId", "P"}, {"authCode", CodeFor("Q")}}, false, 401},
      {"forced binding without a code", bind, {{"playerId", "P"}, {"bindStrategy", "replace"}}, true, 401},
      {"forced binding with another player's code", bind,
       {{"playerId", "P"}, {"authCode", CodeFor("Q")}, {"bindStrategy", 0}}, true, 401},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(c.path, c.body, c.signedIn ? thief["token"].get<std::string>() : "").first, c.status) << c.name;
  }
  // The owner's token still works and the player id still finds the owner.
  EXPECT_EQ(Call("/auth/api/v1/renewals/firebase", Json(), ownerNow["token"]).first, 200);
  // Signing in as "P" comes after the check of the owner's token, because a new sign-in could end
  // that token.
  EXPECT_EQ(Call(signIn, {{"playerId", "P"}, {"authCode", CodeFor("P")}}).second["uid"], owner["uid"]);
}

TEST_F(SaasBackendTest, DeletionEndsTheAccountAndItsTokenAndDevicesAreKeptPerUser) {
  const Json user = SignIn("gone");
  auto [reported, ok] = Call("/device/api/v1/devices", {{"deviceId", "dev-1"}, {"model", "X"}}, user["token"]);
  EXPECT_EQ(reported, 200);
  // The same device may be reported again with other details: the second report is accepted and
  // not refused as a duplicate.
  EXPECT_EQ(Call("/device/api/v1/devices", {{"deviceId", "dev-1"}, {"model", "Y"}}, user["token"]).first, 200);
  auto [deleted, text] = Call("/auth/api/v1/tokens/delete", Json(), user["token"]);
  EXPECT_EQ(deleted, 200);
  // Here the data is the text "true", unlike the unbinding, which answers with a JSON boolean.
  EXPECT_EQ(text, "true");
  EXPECT_EQ(Call("/auth/api/v1/renewals/firebase", Json(), user["token"]).first, 401);
  // The secret no longer leads to the deleted account, so using it again starts a new one.
  EXPECT_TRUE(SignIn("gone")["newUser"].get<bool>());
}

TEST_F(SaasBackendTest, SecretsPlayerIdsAndTokensAreKeptOnlyAsHashes) {
  const Json user = SignIn("very-secret-device-key");
  ASSERT_EQ(Call("/auth/api/v1/bindings/provider/google-play-gaming",
                 {{"playerId", "player-id-4242"}, {"authCode", CodeFor("player-id-4242")}}, user["token"])
                .first,
            200);
  // A second sign-in, so that the search covers a token already replaced as well as the current
  // one.
  const Json renewed = SignIn("very-secret-device-key");
  const std::string bytes = FileBytes();
  // Without this an empty or unread file would pass, since nothing can be found in no bytes.
  ASSERT_FALSE(bytes.empty());
  for (std::string secret : {std::string("very-secret-device-key"), std::string("player-id-4242"), renewed["token"].get<std::string>(),
                             user["token"].get<std::string>()}) {
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
  }
}

// The signing key as the file holds it: a sound key signs on across a restart; anything else is kept
// aside with a warning (tokens it signed stop verifying) and replaced, without hanging on a FIFO or
// reading a device without end.
TEST(SaasBackendKeyTest, ADamagedKeyIsKeptAsideWithALineAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& key)> plant;
    // Also decides the other results: with a kept key there is no warning and no copy set aside,
    // and otherwise there is one of each.
    bool kept;  // the earlier key still verifies its tokens
  };
  const std::vector<Case> cases = {
      {"sound", [](const std::filesystem::path&) {}, true},
      {"cut short", [](const std::filesystem::path& key) { engine::FileSystem::WriteFileAtomic(key, std::string_view("abc\n")); }, false},
      {"fifo", [](const std::filesystem::path& key) { std::filesystem::remove(key); ::mkfifo(key.c_str(), 0600); }, false},
      {"link to a device", [](const std::filesystem::path& key) {
         std::filesystem::remove(key);
         std::filesystem::create_symlink("/dev/zero", key);
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TempDir dir{"saas-backend-key"};
    const auto database = dir / "backend.sqlite", key = dir / "backend.key";
    std::string token;
    {
      // Lives in a block of its own, so that it has closed the database and let go of its files
      // before the key is changed. The second backend then stands for a restart.
      SaasBackend first{{database}};
      const BackendAnswer answer = first.Handle("POST", "/auth/api/v1/tokens/provider/secret", {{"X-APP-ID", "jix"}},
                                                R"({"secret":"s"})");
      token = Json::parse(answer.body)["data"]["firebaseToken"].get<std::string>();
    }
    struct stat info {};
    // Checked before the key is damaged, while it is still the file the backend made: its owner
    // may read and write it, and others may do neither.
    ASSERT_EQ(::stat(key.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    c.plant(key);
    // Set up before the second backend, whose constructor may already write the warning.
    engine::LogCapture log;
    SaasBackend second{{database}};
    // The token was signed with the first key, so it gives a uid only if that key is still in use.
    EXPECT_EQ(second.FirebaseTokenUid(token).has_value(), c.kept);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "no longer verify"), !c.kept);
    // Holds in each case: whatever was planted, a key of 64 characters must be in place
    // afterwards.
    EXPECT_EQ(SaasBackend::ReadSigningKey(key).size(), 64u);
    int aside = 0;
    // Adds one for each name that begins with the prefix: rfind from position 0 can match only at
    // the start.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      aside += entry.path().filename().string().rfind("backend.key.corrupt-", 0) == 0;
    EXPECT_EQ(aside, c.kept ? 0 : 1);
  }
}

}  // namespace
}  // namespace platform::backend
