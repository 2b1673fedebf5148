// The leaderboard queries over 100,000 stored players: the store's own cost (the server side,
// on the "_level" and "_country" indexes) and the client's whole round trip through the
// development cloud server over loopback HTTPS. Goal: a board of 100 in well under 50 ms
// either way, so the board screen's one query per day never shows as a wait.
// A request also answers within 100 ms while 200 idle connections are open on the server.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/Json.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/firestore/DocumentBackend.h"
#include "platform/firestore/EmbeddedDocumentBackend.h"
#include "platform/firestore/RemoteDocumentBackend.h"
#include "tools/cloud-server/CloudServer.h"

namespace {

namespace fb = platform::firebase;
constexpr int kPlayers = 100000;
const char* const kCountries[] = {"BR", "US", "JP", "DE", "FR", "IN", "SA", "EG", "CN", "KR",
                                  "PT", "ES", "IT", "MX", "AR", "TR", "RU", "PL", "NL", "SE"};

struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cloud-bench-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("no scratch folder");
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path operator/(const char* name) const { return path / name; }
};

// One seeded store for every benchmark of the run.
struct SeededCloud {
  ScratchDir dir;
  std::unique_ptr<fb::EmbeddedDocumentBackend> store;
  std::unique_ptr<cloudserver::CloudServer> server;
  std::shared_ptr<fb::CloudConnection> connection;

  SeededCloud() {
    std::filesystem::create_directories(dir / "server");
    store = std::make_unique<fb::EmbeddedDocumentBackend>(dir / "server" / "documents.sqlite");
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(1, 5000), country(0, std::size(kCountries) - 1);
    std::vector<std::pair<std::string, engine::Json>> batch;
    for (int i = 0; i < kPlayers; ++i) {
      const std::string uid = "player" + std::to_string(i);
      batch.emplace_back(uid, engine::Json{{"_udid", uid}, {"_name", "Player"}, {"_country", kCountries[country(random)]},
                                           {"_gold", 10}, {"_chestBonusFinishLevel", 0}, {"_level", level(random)},
                                           {"_specialLevel", 0}, {"_specialLevelState", 0}, {"_noAD", false},
                                           {"_hasBuyProp", false}, {"_playLevel", 0},
                                           {"_purchasedAtlas", engine::Json::array()}});
      if (batch.size() == 10000) {
        store->SetMany("users", batch);
        batch.clear();
      }
    }
    server = std::make_unique<cloudserver::CloudServer>(
        cloudserver::CloudServerOptions{dir / "server", dir / "server-tls"});
    connection = std::make_shared<fb::CloudConnection>(server->Url(), server->CaFile().string());
    const auto answer = engine::Json::parse(connection->Send("POST", "/v1/accounts:signUp", "{}").body);
    connection->SetToken(answer["idToken"].get<std::string>());
  }
};

SeededCloud& Cloud() {
  static SeededCloud cloud;
  return cloud;
}

fb::DocumentQuery Board(bool country) {
  fb::DocumentQuery query;
  query.collection = "users";
  if (country) {
    query.whereField = "_country";
    query.whereValue = "BR";
  }
  query.orderByField = "_level";
  query.descending = true;
  query.limit = 100;
  return query;
}

void BM_LeaderboardQueryServerSide(benchmark::State& state) {
  auto& store = *Cloud().store;
  const fb::DocumentQuery query = Board(state.range(0) != 0);
  for (auto _ : state) {
    auto result = store.RunQuery(query);
    if (result.size() != 100) state.SkipWithError("a board of 100 was expected");
    benchmark::DoNotOptimize(result);
  }
  state.SetLabel(state.range(0) ? "country board" : "world board");
}
BENCHMARK(BM_LeaderboardQueryServerSide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LeaderboardRoundTripClient(benchmark::State& state) {
  fb::RemoteDocumentBackend remote(Cloud().connection);
  const fb::DocumentQuery query = Board(state.range(0) != 0);
  for (auto _ : state) {
    auto result = remote.RunQuery(query);
    if (result.size() != 100) state.SkipWithError("a board of 100 was expected");
    benchmark::DoNotOptimize(result);
  }
  state.SetLabel(state.range(0) ? "country board" : "world board");
}
BENCHMARK(BM_LeaderboardRoundTripClient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Connections that were opened and never spoke: each one holds a server worker while it lasts.
struct IdleConnections {
  std::vector<int> sockets;
  IdleConnections(int port, int count) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
      const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
      if (sock < 0) break;
      if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        break;
      }
      sockets.push_back(sock);
    }
  }
  ~IdleConnections() {
    for (int sock : sockets) ::close(sock);
  }
};

// A player's read of its own document while 200 other clients hold connections open without a
// word: the idle ones are opened afresh for every round, so none has timed out yet.
void BM_RequestBesideTwoHundredIdleConnections(benchmark::State& state) {
  ScratchDir dir;
  cloudserver::CloudServer server(cloudserver::CloudServerOptions{dir / "server", dir / "server-tls"});
  fb::CloudConnection connection(server.Url(), server.CaFile().string());
  const auto answer = engine::Json::parse(connection.Send("POST", "/v1/accounts:signUp", "{}").body);
  connection.SetToken(answer["idToken"].get<std::string>());
  const std::string path = "/v1/documents/users/" + answer["localId"].get<std::string>();
  double totalMs = 0;
  for (auto _ : state) {
    IdleConnections idle(server.Port(), 200);
    if (idle.sockets.size() != 200) {
      state.SkipWithError("200 idle connections could not be opened");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    try {
      status = connection.Send("GET", path).status;
    } catch (const fb::FirestoreException&) {
      // The client gave up: the request waited behind the idle connections.
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 200 && status != 404) {
      state.SkipWithError("the request got no answer");
      break;
    }
    state.SetIterationTime(seconds);
    totalMs += seconds * 1000;
  }
  const double ms = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0;
  state.counters["ms_per_request"] = ms;
  state.counters["ratio_to_100ms_goal"] = ms / 100;
}
BENCHMARK(BM_RequestBesideTwoHundredIdleConnections)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
