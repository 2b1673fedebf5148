/*
 * Runs a ContentServer inside the test process and talks to it over HTTPS with the engine's own
 * web requests. The fixture builds a one-picture tree, Start serves it and makes the engine trust
 * the server's CA, and Get steps the engine until the answer arrives. The trusted CA and the CDN
 * root are process-wide settings, so they are cleared after each test. The tests of idle clients
 * also open plain sockets beside these requests, to occupy the server without ever sending one.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/PicConfig.h"
#include "tools/content-server/ContentServer.h"
#include "tools/tests/ContentTreeFixture.h"

namespace contentserver {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace content = game::content;

constexpr float kFrame = 1.0f / 60.0f;

// Transfers are real I/O: frames are stepped with a short real wait between them.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, int maxFrames = 5000) {
  // Nobody notifies this condition variable; waiting on it is just a pause of about 2 ms. 5000
  // frames therefore allow at least some 10 s of real time, and about 83 s of engine time.
  std::mutex mutex;
  std::condition_variable never;
  for (int i = 0; i < maxFrames; ++i) {
    engine.Step(kFrame);
    if (done()) return true;
    std::unique_lock lock(mutex);
    never.wait_for(lock, 2ms);
  }
  return false;
}

// A server made by Start is a local of the test body, so it is gone before TearDown runs and
// before the tree and certificate folders are removed.
class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fifteen differences put the picture in the served list, so WriteLists creates the
    // kLibrary15Release file that many tests fetch as a small, known document.
    tree.AddPicture({"15_176_meadow", 15, true}, "1732");
    tree.WriteLists();
  }
  void TearDown() override {
    engine::WebRequest::SetExtraCaFile("");
    game::FirebaseConst::SetCDNRoot("");
  }

  // Root and certificate folder are overwritten whatever the caller passed; a test that needs
  // others must construct ContentServer itself. The CA file can be set only after construction,
  // because the server names it.
  std::unique_ptr<ContentServer> Start(ContentServerOptions options = {}) {
    options.root = tree.Root();
    options.certFolder = tls.Path();
    auto server = std::make_unique<ContentServer>(std::move(options));
    engine::WebRequest::SetExtraCaFile(server->CaFile().string());
    return server;
  }

  // GET through the engine's web requests; the response once it has arrived.
  engine::WebResponse Get(const std::string& url, const std::string& downloadFile = {}) {
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(30);
    if (!downloadFile.empty()) request->SetDownloadFile(downloadFile);
    // The callback shares ownership of the result, so an answer that comes after StepUntil has
    // given up still writes to live memory. The optional tells "no answer yet" from an empty
    // response; without an answer the caller gets a default one.
    auto response = std::make_shared<std::optional<engine::WebResponse>>();
    request->Send([response](const engine::WebResponse& r) { *response = r; });
    EXPECT_TRUE(StepUntil(engine, [&] { return response->has_value(); })) << url;
    return response->value_or(engine::WebResponse{});
  }

  contentcheck::testing::ContentTree tree;
  engine::TempDir tls{"content-tls"};
  engine::TempDir device{"content-device"};
  engine::Engine engine;
};

TEST_F(ContentServerTest, ABundleDownloadedOverHttpsOpensAsABundle) {
  auto server = Start();
  game::FirebaseConst::SetCDNRoot(server->Url());
  game::PicConfig pic{"15_176_meadow", "1732", "", 15};
  // The game's own link, query and all.
  const std::string link = pic.GetStorageLinkUrl();
  // The query is part of the link but not of the file's path in the tree, so the 200 below also
  // shows that the server looks the file up without it.
  ASSERT_NE(link.find("?generation=1732&alt=media"), std::string::npos);

  const fs::path local = device / "LevelAssets" / "15_176_meadow-1732";
  fs::create_directories(local.parent_path());
  auto response = Get(link, local.string());
  ASSERT_TRUE(response.Succeeded()) << response.error;
  EXPECT_EQ(response.status, 200);

  auto bundle = engine::AssetBundle::LoadFromFile(local);
  ASSERT_TRUE(bundle);
  auto text = bundle->LoadAsset<engine::TextAsset>(std::string(content::kDataAsset));
  ASSERT_TRUE(text);
  auto data = game::LevelData::Parse(text->Text());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->ID, "15_176_meadow");
  EXPECT_EQ(data->GetDiffCount(), 15);
  // The picture was planned with frames, so the fifteenth and last difference must have its frame
  // sprite too.
  EXPECT_TRUE(bundle->Contains("mix_15_frame"));
  bundle->Unload(true);
}

TEST_F(ContentServerTest, TheCaIsKeptAcrossStartsAndWithoutItTheServerIsNotTrusted) {
  auto first = Start();
  const std::string ca = *engine::FileSystem::ReadText(first->CaFile());
  // The first server is gone before the second starts, so the CA can only have come from the
  // shared certificate folder.
  first.reset();
  auto second = Start();
  EXPECT_EQ(*engine::FileSystem::ReadText(second->CaFile()), ca);
  EXPECT_TRUE(Get(second->Url("/" + std::string(content::kLibrary15Release))).Succeeded());

  // The same server has just answered a request. The certificate error is expected all the same,
  // so a connection kept from before must not carry the old trust over.
  engine::WebRequest::SetExtraCaFile("");
  auto untrusted = Get(second->Url("/" + std::string(content::kLibrary15Release)));
  EXPECT_EQ(untrusted.errorKind, engine::WebError::Certificate) << untrusted.error;
}

TEST_F(ContentServerTest, NothingOutsideTheTreeIsServed) {
  engine::FileSystem::WriteFileAtomic(tree.Root().parent_path() / "outside-secret.txt", "secret");
  // A link inside the tree that leads to its parent: the path has no dots in it, and only
  // following the link shows that it leaves the root.
  fs::create_directory_symlink(tree.Root().parent_path(), tree.Root() / "escape");
  auto server = Start();
  // %2E%2E decodes to two dots and %5C to a backslash. The second path climbs from PicAssets to
  // the root and then out of it. The doubled slash and the backslashes would name a real bundle if
  // tidied up, yet they must give 404 like a folder does.
  for (const char* path : {"/%2E%2E/outside-secret.txt", "/PicAssets/%2E%2E/%2E%2E/outside-secret.txt",
                           "/escape/outside-secret.txt", "/PicAssets/Android", "/PicAssets//Android/15_176_meadow",
                           "/PicAssets%5CAndroid%5C15_176_meadow", "/"}) {
    auto response = Get(server->Url(path));
    EXPECT_EQ(response.status, 404) << path << " " << response.error << " " << response.body.substr(0, 80);
    EXPECT_EQ(response.body.find("secret"), std::string::npos) << path;
  }
  // In canonical form any links in the scratch path itself are already resolved, so the expected
  // path below compares equal.
  const fs::path root = fs::canonical(tree.Root());
  EXPECT_FALSE(ContentServer::ResolveUnder(root, "/../outside-secret.txt"));
  EXPECT_FALSE(ContentServer::ResolveUnder(root, "/escape/outside-secret.txt"));
  fs::remove(tree.Root().parent_path() / "outside-secret.txt");

  EXPECT_EQ(ContentServer::ResolveUnder(root, "/PicAssets/Android/15_176_meadow"),
            root / "PicAssets" / "Android" / "15_176_meadow");
  EXPECT_FALSE(ContentServer::ResolveUnder(root, "/PicAssets/./Android/15_176_meadow"));
}

TEST_F(ContentServerTest, InjectedFailuresAndDelays) {
  ContentServerOptions options;
  options.failEvery = 3;
  // Patterns are relative to the root, without the leading slash that the request has.
  options.failPaths = {"PicAssets/Android/*"};
  options.delay = 50ms;
  auto server = Start(options);
  const std::string list = server->Url("/" + std::string(content::kLibrary15Release));
  const std::string bundle = server->Url("/" + content::BundlePath("15_176_meadow"));

  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(list).status, 200);  // request 1
  // Only a lower bound is checked, so a busy machine cannot fail it.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
  // A request failed by its path still counts. That makes the next list request number 3, the one
  // failEvery hits, and number 4 succeeds again.
  auto failedByPath = Get(bundle);   // request 2
  EXPECT_EQ(failedByPath.status, 503);
  EXPECT_EQ(failedByPath.errorKind, engine::WebError::HttpStatus);
  EXPECT_EQ(Get(list).status, 503);  // request 3: every third
  EXPECT_EQ(Get(list).status, 200);  // request 4
  EXPECT_EQ(server->RequestCount(), 4u);
}

// Hundreds of clients that connect and say nothing, or begin a handshake and stall, hold no worker
// a real request needs: it is served long before any of them times out.
TEST_F(ContentServerTest, IdleAndStalledConnectionsDoNotHoldUpARequest) {
  ContentServerOptions options;
  options.idleTimeout = 120s;  // far past the request's own time-out: no closing comes to the rescue
  auto server = Start(options);
  std::vector<int> held;
  for (int i = 0; i < 300; ++i) {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server->Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Every other one starts a TLS record and never finishes it.
    if (i % 2) ASSERT_EQ(::send(socket, "\x16\x03\x01", 3, MSG_NOSIGNAL), 3);
    held.push_back(socket);
  }
  EXPECT_TRUE(Get(server->Url("/" + std::string(content::kLibrary15Release))).Succeeded());
  // Closed only after the request has been answered, so all 300 are open while it is served.
  for (int socket : held) ::close(socket);
}

// Clients that connect and say nothing must not hold every worker: they are closed after the
// idle time, and a real request behind them is served.
TEST_F(ContentServerTest, IdleConnectionsAreClosedAndRequestsBehindThemServed) {
  ContentServerOptions options;
  options.workers = 2;
  options.idleTimeout = 1s;
  auto server = Start(options);
  std::vector<int> idle;
  // Six silent clients for two workers: even if each held a worker for its full second, three
  // rounds would free them after about 3 s, well inside the 30 s that Get allows.
  for (int i = 0; i < 6; ++i) {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server->Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    idle.push_back(socket);
  }
  EXPECT_TRUE(Get(server->Url("/" + std::string(content::kLibrary15Release))).Succeeded());
  for (int socket : idle) ::close(socket);
}

// A queue of files pays one handshake: the connection stays open between requests, and Stop ends
// it at once however far its idle limit is.
TEST_F(ContentServerTest, ConnectionsAreKeptBetweenRequestsAndStopEndsThem) {
  ContentServerOptions options;
  options.idleTimeout = 1h;
  auto server = Start(options);
  const std::string list = server->Url("/" + std::string(content::kLibrary15Release));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Get(list).Succeeded());
  EXPECT_EQ(server->RequestCount(), 3u);
  // Three requests over one handshake: the client reused its connection and the server did not
  // close it in between.
  EXPECT_EQ(server->HandshakeCount(), 1u);
  // Stop has to end the open connection itself; waiting for the idle limit would hold the test for
  // an hour.
  server->Stop();  // with the client's connection still open
}

TEST_F(ContentServerTest, RefusesACertificateFolderInsideTheTree) {
  ContentServerOptions options;
  options.root = tree.Root();
  options.certFolder = tree.Root() / "tls";
  // Built directly, since Start would replace the folder. Certificate files under the root would
  // be among the files served, so the constructor throws before any server exists.
  EXPECT_THROW(ContentServer{options}, std::runtime_error);
}

}  // namespace
}  // namespace contentserver
