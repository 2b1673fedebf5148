// The download queue draining 200 small files from the local content server: both workers,
// one frame per step, the bodies written to disk; beside it, in the same iterations, plain
// curl fetching the same files one after another on one handle (its connection and TLS
// session kept where the server allows), and the same again writing each body to a file that is
// fsynced and renamed into place. Goal: 400 files a second and
// "share_of_plain_curl" at least 0.7.
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/CoroutineTools.h"
#include "tools/content-server/ContentServer.h"

namespace {

constexpr int kFiles = 200;

struct ScratchDir {
  explicit ScratchDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  const std::filesystem::path& Path() const { return path; }
  std::filesystem::path path;
};

// Seconds plain curl takes for the 200 files on one handle, the bodies kept in memory, or (with
// `folder`) each written to a file there, flushed and renamed into place.
double PlainCurlSeconds(const contentserver::ContentServer& server, const std::filesystem::path& folder = {}) {
  CURL* easy = curl_easy_init();
  if (!easy) return 0;
  std::string body;
  curl_easy_setopt(easy, CURLOPT_CAINFO, server.CaFile().string().c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
  });
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFiles; ++i) {
    body.clear();
    const std::string url = server.Url("/files/f" + std::to_string(i));
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_perform(easy);
    if (!folder.empty()) {
      const std::string target = (folder / std::to_string(i)).string(), temp = target + ".part";
      const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd >= 0) {
        const bool written = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
        if (::fsync(fd) == 0 && ::close(fd) == 0 && written) ::rename(temp.c_str(), target.c_str());
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  curl_easy_cleanup(easy);
  return seconds;
}

void BM_DownloadQueueDrain200(benchmark::State& state) {
  ScratchDir content{"bench-content"};
  ScratchDir tls{"bench-tls"};
  ScratchDir device{"bench-device"};
  for (int i = 0; i < kFiles; ++i) {
    engine::FileSystem::WriteFileAtomic(content.Path() / "files" / ("f" + std::to_string(i)), std::string(2048, 'x'));
  }
  contentserver::ContentServerOptions options;
  options.root = content.Path();
  options.certFolder = tls.Path();
  contentserver::ContentServer server(options);
  engine::ResetRegistry::ResetAll();
  engine::Log::SetStderrEnabled(false);  // one line per download would swamp the figure
  engine::WebRequest::SetExtraCaFile(server.CaFile().string());
  game::FirebaseConst::SetCDNRoot(server.Url());
  engine::Engine engine;
  engine::GameObject::Create("GameRoot")->AddComponent<game::CoroutineTools>();
  long frames = 0;
  int round = 0;
  double queueSeconds = 0, curlSeconds = 0, flushedCurlSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    curlSeconds += PlainCurlSeconds(server);
    const auto flushedFolder = device.Path() / ("curl-" + std::to_string(round));
    std::filesystem::create_directories(flushedFolder);
    flushedCurlSeconds += PlainCurlSeconds(server, flushedFolder);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const auto folder = device.Path() / std::to_string(round++);
    int finished = 0;
    for (int i = 0; i < kFiles; ++i) {
      auto task = std::make_shared<game::DownLoadTask>((folder / std::to_string(i)).string(),
                                                       server.Url("/files/f" + std::to_string(i)), 0, "", 0, 2);
      task->succeedCallBack.Add([&](const std::shared_ptr<game::DownLoadTask>&) { ++finished; });
      task->failCallBack.Add([&](const std::shared_ptr<game::DownLoadTask>&, const std::string&) { ++finished; });
      game::NetworkTools::AddTask(task);
    }
    while (finished < kFiles) {
      engine.Step(1.0f / 60);
      ++frames;
      // A frame leaves the transfer thread the core, as a paced game loop does.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    queueSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["plain_curl_per_s"] = curlSeconds > 0 ? kFiles * static_cast<double>(state.iterations()) / curlSeconds : 0;
  state.counters["share_of_plain_curl"] = queueSeconds > 0 ? curlSeconds / queueSeconds : 0;
  state.counters["share_of_flushed_curl"] = queueSeconds > 0 ? flushedCurlSeconds / queueSeconds : 0;
  state.counters["frames_per_drain"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["downloads_per_s"] =
      benchmark::Counter(static_cast<double>(kFiles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  engine::ResetRegistry::ResetAll();
  engine::WebRequest::SetExtraCaFile("");
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_DownloadQueueDrain200)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
