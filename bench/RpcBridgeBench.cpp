// The developer bridge's costs, each beside a bare reference run in the same process: the
// bridge's JSON reader against nlohmann::json's parse of the same texts; requests through the
// bridge (JSON-RPC peers, method registry, workers) against a bare echo over the same WebSocket
// library on the same loopback; and `SendLog` on the caller's thread while a level plays, with
// 1,000 lines a second going to a tool. Each prints the ratio its goal is stated in.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/GameBench.h"
#include "devtools/rpc/MiniJson.h"
#include "devtools/rpc/ServerWebsocketManager.h"
#include "devtools/rpc/WebSocketLibrary.h"
#include "devtools/rpc/WebsocketClientService.h"
#include "devtools/rpc/WebsocketServerService.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/LevelData.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"

namespace {

using namespace devtools;

// What the bridge reads: small requests and answers, an event line, and the larger answers of
// "client.remote.config" and "client.app.property".
std::vector<std::string> BridgeTexts() {
  // Four small texts first: two plain messages, one whose string is full of escaped quotes, and
  // one batch, an array of two requests.
  std::vector<std::string> texts{
      R"({"jsonrpc":"2.0","method":"client.remote.config","params":{"force":true},"id":3})",
      R"({"jsonrpc":"2.0","result":{"status":"success"},"id":41})",
      R"({"jsonrpc":"2.0","method":"server.getEvent","params":{"content":"12:00:00.123 [EVENT] <F-----> level_end {\"level\":12,\"result\":\"win\",\"time\":83.5,\"hints\":1}"},"id":1207})",
      R"([{"jsonrpc":"2.0","method":"client.logcat","id":1},{"jsonrpc":"2.0","method":"client.account.info","id":2}])"};
  std::string config = R"({"jsonrpc":"2.0","result":{)";
  for (int i = 0; i < 60; ++i) {
    if (i) config += ",";
    config += "\"remote_key_" + std::to_string(i) + " [Remote]\":\"" + std::to_string(i * 37) + "\"";
  }
  texts.push_back(config + R"(},"id":7})");
  std::string properties = R"({"jsonrpc":"2.0","result":[)";
  for (int i = 0; i < 40; ++i) {
    if (i) properties += ",";
    properties += "{\"mavo@property_" + std::to_string(i) + "\":\"value \\u00e9 " + std::to_string(i) + "\"}";
  }
  texts.push_back(properties + R"(],"id":8})");
  return texts;
}

// Runs the whole list the given number of times under a single clock and returns the time of one
// pass over all texts, not of one text: 200 rounds taking 10 ms give 50,000 ns. The number of
// rounds is the divisor, so it must be above zero.
template <class Parse>
double NanosecondsPerRound(const std::vector<std::string>& texts, int rounds, Parse parse) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r)
    for (const std::string& text : texts) parse(text);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Goal: the bridge reads its texts at least as fast as nlohmann::json parses them (ratio <= 1).
void BM_MiniJsonReadAgainstNlohmann(benchmark::State& state) {
  const std::vector<std::string> texts = BridgeTexts();
  double mini = 0, reference = 0;
  for (auto _ : state) {
    // The two readers take turns within an iteration, so a machine that slows down during the run
    // weighs on both sums. DoNotOptimize keeps the parsed value, and with it the parse, from being
    // dropped as unused.
    mini += NanosecondsPerRound(texts, 200, [](const std::string& t) { benchmark::DoNotOptimize(devtools::MiniJson::Deserialize(t)); });
    reference += NanosecondsPerRound(texts, 200, [](const std::string& t) { benchmark::DoNotOptimize(nlohmann::json::parse(t)); });
  }
  // The sum holds one per-round average for each iteration: 20 iterations of 50,000 ns add up to
  // 1,000,000 ns, which is 1,000 µs and so 50 µs per round.
  state.counters["minijson_us_per_round"] = mini / 1000 / static_cast<double>(state.iterations());
  state.counters["nlohmann_us_per_round"] = reference / 1000 / static_cast<double>(state.iterations());
  state.counters["ratio_to_nlohmann"] = mini / reference;
}
BENCHMARK(BM_MiniJsonReadAgainstNlohmann)->Iterations(20);

// Blocks the calling thread until the task completes, with no timeout, so it must not run on a
// thread the task needs in order to finish. The callback shares ownership of the promise, which
// therefore outlives set_value even when the waiter wakes and returns first.
template <class T>
T Wait(const engine::Task<T>& task) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ready = done->get_future();
  task.OnCompleted([done] { done->set_value(); });
  ready.wait();
  return task.Result();
}

// A WebSocket peer of the library that answers every text with `answer(text)` (none: no answer).
class LibraryPeer {
 public:
  using Answer = std::function<std::optional<std::string>(const std::string&)>;
  // Connects and then waits up to 10 seconds for the open event. A timeout is not reported here:
  // the constructor returns either way, and a caller that depends on the connection asks Open().
  LibraryPeer(const std::string& url, Answer answer) : _state(std::make_shared<State>()) {
    _state->answer = std::move(answer);
    websocket::ClientSocketEvents events;
    // The callbacks hold the state weakly, so an event that arrives after the peer is gone finds
    // nothing and returns.
    std::weak_ptr<State> weak = _state;
    events.onOpen = [weak] {
      if (auto state = weak.lock()) state->Opened();
    };
    events.onText = [weak](const std::string& text) {
      auto state = weak.lock();
      if (!state) return;
      // Counted before the answer is made, so Received() includes texts that get no reply.
      ++state->received;
      if (auto reply = state->answer(text))
        if (auto socket = state->socket.lock()) socket->SendText(*reply);
    };
    _socket = websocket::Connect(url, {}, std::move(events));
    _state->socket = _socket;
    std::unique_lock lock(_state->mutex);
    _state->wake.wait_for(lock, std::chrono::seconds(10), [&] { return _state->open; });
  }
  ~LibraryPeer() { _socket->Close(); }
  bool Open() const { return _state->open; }
  websocket::ClientSocket& Socket() { return *_socket; }
  int64_t Received() const { return _state->received.load(); }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    bool open = false;
    Answer answer;
    std::weak_ptr<websocket::ClientSocket> socket;
    std::atomic<int64_t> received{0};
    void Opened() {
      // The flag changes under the mutex so that the constructor cannot test it, miss the change
      // and then sleep through the notification.
      std::lock_guard lock(mutex);
      open = true;
      wake.notify_all();
    }
  };
  std::shared_ptr<State> _state;
  std::shared_ptr<websocket::ClientSocket> _socket;
};

// One request's answer over the bare library: the text sent, the same text echoed.
class EchoServer : public websocket::ServerConnectionHandler {
 public:
  // Kept because OnText is handed only the text and needs a connection to reply on; OnClose lets
  // it go.
  void OnOpen(const std::shared_ptr<websocket::ServerConnection>& connection) override { _connection = connection; }
  void OnText(const std::string& text) override { _connection->SendText(text); }
  void OnBinary(const websocket::Bytes&) override {}
  void OnError(const std::string&) override {}
  void OnClose(uint16_t, const std::string&) override { _connection = nullptr; }

 private:
  std::shared_ptr<websocket::ServerConnection> _connection;
};

constexpr int kRequests = 10000;
constexpr const char* kRequest =
    R"({"jsonrpc":"2.0","method":"bench.echo","params":{"level":12,"event":"level_end","time":83.5},"id":1})";

// Goal: 10,000 requests through the bridge (all sent at once, each answered by the app's server
// through its method registry) complete at least half as fast as 10,000 texts echoed over the same
// library and loopback (ratio >= 0.5).
void BM_BridgeRequestsAgainstBareEcho(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Log::SetStderrEnabled(false);
  double echoSeconds = 0, bridgeSeconds = 0;
  for (auto _ : state) {
    {
      // Port 0 lets the system choose a free port, and the client's address is built from the one
      // the server reports.
      auto server = websocket::Listen("127.0.0.1", 0, "/", [] { return std::make_shared<EchoServer>(); });
      std::mutex mutex;
      std::condition_variable wake;
      int64_t answered = 0;
      // Declared after the mutex, condition and counter that its callback captures by reference,
      // so it is destroyed before them.
      LibraryPeer client("ws://127.0.0.1:" + std::to_string(server->Port()), [&](const std::string&) {
        std::lock_guard lock(mutex);
        if (++answered == kRequests) wake.notify_all();
        return std::nullopt;
      });
      // Started only once the peer has been set up, so the figure covers sending and answering but
      // no handshake.
      const auto start = std::chrono::steady_clock::now();
      for (int i = 1; i <= kRequests; ++i) client.Socket().SendText(kRequest);
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return answered >= kRequests; });
      echoSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    {
      WebsocketServerService& server = WebsocketServerService::Instance();
      // The registry's own wrapper over a handler that gives the parameters back.
      server.RegisterMethods().RegisterLogcat([](const JsonObject& params) { return JsonRpcResult(JsonValue(params)); });
      // The handler is registered before the server starts and the client connects, so the first
      // request already finds its method.
      server.StartServer(0, 8080, 100, "/");
      WebsocketClientService& client = WebsocketClientService::Instance();
      if (!Wait(client.ConnectAsync("ws://127.0.0.1:" + server.port(), 5000))) {
        state.SkipWithError("the bridge's client did not connect");
        break;
      }
      const JsonObject params{{"level", 12}, {"event", "level_end"}, {"time", 83.5}};
      std::vector<engine::Task<JsonObject>> answers;
      answers.reserve(kRequests);
      const auto start = std::chrono::steady_clock::now();
      // All requests are sent before the first wait, as on the echo side; waiting after each would
      // measure single round trips instead.
      for (int i = 0; i < kRequests; ++i) answers.push_back(client.SendMethods().SendMethod("client.logcat", params, 0));
      for (const auto& answer : answers) (void)Wait(answer);
      bridgeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      engine::ResetRegistry::ResetAll();
    }
  }
  // Two iterations make 20,000 requests over the summed seconds, so 0.5 s reads 40,000 a second.
  // The counts cancel in the ratio: 0.5 s of echo against 0.8 s of bridge gives 0.625, which meets
  // the goal.
  const double echoRate = kRequests * static_cast<double>(state.iterations()) / echoSeconds;
  const double bridgeRate = kRequests * static_cast<double>(state.iterations()) / bridgeSeconds;
  state.counters["echo_requests_per_s"] = echoRate;
  state.counters["bridge_requests_per_s"] = bridgeRate;
  state.counters["ratio_to_bare_echo"] = bridgeRate / echoRate;
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_BridgeRequestsAgainstBareEcho)->Unit(benchmark::kMillisecond)->Iterations(2);

// Null until the manager exists, which lets a polling condition call it during start-up.
game::ViewMgr* Views() { return game::ViewMgr::InstanceExists() ? game::ViewMgr::Instance() : nullptr; }

// Writes an input script with one tap per difference. The level view must already be up, because
// its board is what turns picture positions into screen positions.
std::string TapScript(const game::LevelData& data) {
  game::LevelRectPictureWidget* board = game::LevelManager::Instance().View->Board();
  std::ostringstream script;
  script << "units screen\nwait 10\n";
  for (int n = 1; n <= data.GetDiffCount(); ++n) {
    // Taps alternate between the two pictures: n = 1 uses index 1, n = 2 index 0, n = 3 index 1.
    // DiffPos counts from zero, hence n - 1.
    const engine::Vector2 p = board->PictureToScreen(n % 2, data.DiffPos[static_cast<std::size_t>(n - 1)]);
    script << "tap " << p.x << " " << p.y << "\nwait 20\n";
  }
  return script.str();
}

// Goal: `SendLog` costs at most 20 µs on the caller's thread while a downloaded level plays in
// 1/60 s frames and 1,000 lines a second (17 a frame) go to a connected tool that answers each;
// every line reaches it.
void BM_SendLogWhileALevelPlays(benchmark::State& state) {
  const auto data = bench::StartGameRun("rpc-sendlog");
  double callerMicros = 0;
  int64_t lines = 0, delivered = 0;
  const std::string line = ServerWebsocketManager::SampleLogLine();
  for (auto _ : state) {
    bench::ResetProcessState(data);
    engine::Random::SetRunSeed(5);
    // The level's content comes from a local folder through a file URL, so network speed does not
    // enter the run.
    game::FirebaseConst::SetCDNRoot(std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR);
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    // Written before the first scene loads, so the game starts on the home screen, where the tap
    // below opens a level.
    game::testing::SeedReturningPlayer(engine, 5);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    WebsocketServerService& server = WebsocketServerService::Instance();
    server.StartServer(0, 8080, 100, "/");
    LibraryPeer tool("ws://127.0.0.1:" + server.port(), [](const std::string& text) -> std::optional<std::string> {
      const JsonValue request = MiniJson::Deserialize(text);
      const JsonValue* id = request.Find("id");
      // A message without an id is a JSON-RPC notification and gets no answer; any other is
      // answered with a null result under its own id.
      if (!id) return std::nullopt;
      return MiniJson::Serialize(JsonObject{{"jsonrpc", "2.0"}, {"result", JsonValue()}, {"id", *id}});
    });
    engine.FlushMainQueue();
    if (!tool.Open() || server.ConnectedClientsCount() != 1) {
      state.SkipWithError("the tool did not connect");
      break;
    }
    int64_t sent = 0;
    double micros = 0;
    // Seventeen lines a frame at 60 frames a second make 1,020 a second of game time. Each call is
    // timed by itself, so the game's own frame work stays out of the sum.
    const int hook = engine.AddFrameHook(engine::FramePhase::Update, [&] {
      for (int i = 0; i < 17; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ServerWebsocketManager::Instance().SendLog(line);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++sent;
      }
    });
    // Taken before any frame is stepped with the hook in place, so texts that arrived earlier are
    // not counted as delivered lines.
    const int64_t before = tool.Received();
    bool played = bench::StepUntil(engine, [] { return Views() && Views()->IsViewShow<game::MainView>(); });
    engine.RunFrames(2, 1.0f / 60);
    engine::InputInjector::Tap({540, 630});
    std::optional<game::LevelData> level;
    // Both the view and the manager's pointer to it are awaited, because TapScript goes through
    // that pointer. If the home screen was not reached, the short circuit skips this wait, whose
    // condition uses Views() without a null check.
    played = played && bench::StepUntil(engine, [&] {
      if (!Views()->IsViewShow<game::LevelView>() || !game::LevelManager::Instance().View) return false;
      level = game::LevelManager::Instance().GetLevelData();
      return level.has_value();
    });
    if (played) {
      auto player = engine::InputScriptPlayer::Play(std::move(*engine::InputScript::Parse(TapScript(*level)).script));
      played = bench::StepUntil(engine, [] { return Views()->IsViewShow<game::SuccessView>(); });
    }
    // Removed before the wait for delivery, so the number of lines sent is final, and on the
    // failing path too, since the hook captures locals of this iteration.
    engine.RemoveFrameHook(hook);
    if (!played) {
      state.SkipWithError("the level did not play to its win");
      break;
    }
    websocket::FlushWrites(std::chrono::seconds(5));
    // Delivery lags behind sending, so the tool gets up to 5 seconds to catch up. After that the
    // run goes on, and a shortfall shows in delivered_fraction instead of hanging the benchmark.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (tool.Received() - before < sent && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    callerMicros += micros;
    lines += sent;
    delivered += tool.Received() - before;
    engine::ResetRegistry::ResetAll();
    engine.Quit();
  }
  game::FirebaseConst::SetCDNRoot("");
  std::filesystem::remove_all(data);
  const double perLine = lines ? callerMicros / static_cast<double>(lines) : 0;
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["us_per_sendlog"] = perLine;
  // A mean of 5 µs gives 0.25; anything up to 1 meets the goal.
  state.counters["ratio_to_20us_goal"] = perLine / 20;
  state.counters["delivered_fraction"] = lines ? static_cast<double>(delivered) / static_cast<double>(lines) : 0;
}
BENCHMARK(BM_SendLogWhileALevelPlays)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
