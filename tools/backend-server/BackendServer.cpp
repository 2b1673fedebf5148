/*
 * Runs an HTTPS server on the loopback address that plays three services: a robot webhook taking
 * files, the collection of analytics batches, and the game backend. The constructor prepares
 * folders, keys, databases and certificates before it opens the listener, and throws when a step
 * it checks fails. POST and GET requests go through Impl::Serve, which takes the first branch that
 * fits and hands what is left to SaasBackend. Handlers run on pool threads, so the robot's state
 * is guarded by robotMutex, while stopMutex and its condition let Stop cut short a write that is
 * being held back.
 */
#include "tools/backend-server/BackendServer.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

#include "engine/storage/Json.h"

#include "engine/testing/LoopbackListener.h"
#include "platform/backend/SaasBackend.h"
#include "platform/gamesservice/ServerAuthCode.h"
#include "tools/backend-server/CollectionStore.h"
#include "tools/content-server/DevCertificates.h"
#include "tools/content-server/ServerGuards.h"

namespace backendserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppTokenName = "collect-app.token";
constexpr const char* kReaderTokenName = "collect-reader.token";

// The key of a key file, made (mode 600) when there is none. A file that is there but holds no key
// is the operator's to mend: replacing it would quietly stop every client that reads it.
std::string KeyOf(const fs::path& file, const std::string& what) {
  std::string why;
  std::string key = platform::gamesservice::ReadServerAuthKey(file, &why);
  if (!key.empty()) return key;
  // symlink_status looks at the link itself, so a link whose target is gone counts as present and
  // is reported, not taken for a missing file that may be created.
  if (fs::exists(fs::symlink_status(file))) throw std::runtime_error(what + " " + file.string() + " is unusable: " + why);
  return platform::gamesservice::CreateServerAuthKey(file);
}

bool SameSecret(const std::string& given, const std::string& secret) {
  // An empty secret matches nothing, so a missing header, which reads as an empty string, cannot
  // pass against it. The sizes must agree first because CRYPTO_memcmp reads given.size() bytes
  // from both; its time does not depend on where they differ.
  return !secret.empty() && given.size() == secret.size() && CRYPTO_memcmp(given.data(), secret.data(), given.size()) == 0;
}

}  // namespace

// Members are destroyed in reverse order, so the listener and the server go before the stores,
// keys and deadlines their handlers use. The handlers and backend callbacks hold a reference to
// this object, which stays at one heap address.
struct BackendServer::Impl {
  BackendServerOptions options;
  contentserver::DevCertificates certificates;
  std::unique_ptr<platform::backend::SaasBackend> backend;
  std::unique_ptr<platform::gamesservice::ServerAuthCodeVerifier> gamesCodes;
  std::string collectAppToken, collectReaderToken;
  std::unique_ptr<CollectionStore> collection;  // the analytics uploader's batches
  devserver::ConnectionDeadlines deadlines;  // outlives the server, whose handlers mark it
  std::unique_ptr<httplib::SSLServer> server;
  std::unique_ptr<engine::LoopbackListener> listener;

  std::mutex stopMutex;
  std::condition_variable stopped;
  bool stopping = false;

  // The development robot's state.
  mutable std::mutex robotMutex;
  std::set<std::string> robotKeys;
  std::map<std::string, RobotMessage> robotMedia;  // media id -> the file kept
  std::vector<RobotMessage> robotMessages;
  // The generator is not thread-safe: callers of RandomHex must hold robotMutex.
  std::mt19937_64 robotRandom{std::random_device{}()};

  static constexpr const char* kUploadPath = "/cgi-bin/webhook/upload_media";
  static constexpr const char* kSendPath = "/cgi-bin/webhook/send";

  std::string RandomHex(std::size_t digits) {
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < digits; ++i) text += hex[robotRandom() % 16];
    return text;
  }
  fs::path MediaFolder() const { return options.dataFolder / "robot-media"; }

  // Robot failures travel in errcode while the HTTP status stays 200. media_id is left out when
  // empty, so only a finished upload carries one.
  static std::string RobotAnswer(int errcode, const std::string& errmsg, const std::string& mediaId = {}) {
    engine::Json body = {{"errcode", errcode}, {"errmsg", errmsg}};
    if (!mediaId.empty()) body["media_id"] = mediaId;
    return engine::DumpJson(body);
  }

  // errcode 0 and the answer, or the robot's error answer.
  std::string ServeRobot(const httplib::Request& request) {
    // Held for the whole request, the file write included, so uploads and sends run one at a time.
    std::lock_guard lock(robotMutex);
    if (!robotKeys.count(request.get_param_value("key"))) return RobotAnswer(93000, "invalid webhook url");
    if (request.path == kUploadPath) {
      if (request.get_param_value("type") != "file") return RobotAnswer(40004, "invalid media type");
      const auto media = request.files.find("media");
      if (media == request.files.end() || media->second.content.empty()) return RobotAnswer(40005, "no media file");
      // The kept file is named by this generated id. The client's file name is only remembered,
      // cut to its last part: "a/b.txt" becomes "b.txt".
      const std::string mediaId = RandomHex(32);
      std::error_code ec;
      fs::create_directories(MediaFolder(), ec);
      std::ofstream out(MediaFolder() / mediaId, std::ios::binary);
      out.write(media->second.content.data(), static_cast<std::streamsize>(media->second.content.size()));
      // A stream that failed to open or write stays failed, so this one check also covers a folder
      // that could not be made. The id is registered only afterwards, so a known id has had its
      // file written.
      if (!out.flush()) return RobotAnswer(-1, "media not kept");
      robotMedia[mediaId] = {mediaId, fs::path(media->second.filename).filename().string()};
      return RobotAnswer(0, "ok", mediaId);
    }
    const std::optional<engine::Json> message = engine::ParseJson(request.body);
    if (!message || !message->is_object() || message->value("msgtype", "") != "file" ||
        !message->contains("file") || !(*message)["file"].is_object()) {
      return RobotAnswer(40008, "invalid message type");
    }
    // Ids are kept in memory only, so one from before a restart is unknown even if its file is
    // still in the folder.
    const auto media = robotMedia.find((*message)["file"].value("media_id", ""));
    if (media == robotMedia.end()) return RobotAnswer(40007, "invalid media_id");
    // The upload is copied, not used up: sending the same media_id twice records two messages.
    robotMessages.push_back(media->second);
    return RobotAnswer(0, "ok");
  }

  void Log(const std::string& line) {
    if (options.log) options.log(line);
  }

  // True when the write may be committed; false when the server stopped during the hold.
  bool Hold() {
    if (options.delay.count() <= 0) return true;
    std::unique_lock lock(stopMutex);
    // wait_for returns the predicate's value. With a delay of 200 ms and no stop it returns false
    // after 200 ms, and Hold returns true; a stop wakes it early with true, and Hold returns
    // false.
    return !stopped.wait_for(lock, options.delay, [this] { return stopping; });
  }

  // Batches come with the app's token; reads with the reader's credential, which the app has not.
  bool CollectionAllows(const httplib::Request& request) const {
    if (request.method == "POST") return SameSecret(request.get_header_value("X-APP-TOKEN"), collectAppToken);
    const std::string authorization = request.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // rfind from position 0 tests for the prefix alone; a missing header is an empty string and
    // fails here.
    return authorization.rfind(kBearer, 0) == 0 &&
           SameSecret(authorization.substr(kBearer.size()), collectReaderToken);
  }

  void Serve(const httplib::Request& request, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    platform::backend::BackendAnswer answer;
    // Injected failures come before the other branches, so they hit robot and collection paths
    // too, without a credential check. An empty failPath fails every path.
    if (options.failStatus > 0 && (options.failPath.empty() || options.failPath == request.path)) {
      answer = {options.failStatus, platform::backend::SaasBackend::ErrorBody(options.failStatus, "injected failure")};
    } else if (request.method == "POST" && (request.path == kUploadPath || request.path == kSendPath)) {
      answer = {200, ServeRobot(request)};
    } else if (CollectionStore::Owns(request.path) && !CollectionAllows(request)) {
      answer = {401, engine::DumpJson(engine::Json{
                         {"code", 401},
                         {"message", request.method == "POST" ? "the app's token (X-APP-TOKEN) is missing or wrong"
                                                              : "the reader's credential is missing or wrong"}})};
    } else if (CollectionStore::Owns(request.path)) {
      std::map<std::string, std::string> params;
      // emplace keeps the first value of a repeated parameter: a=1&a=2 arrives as a=1.
      for (const auto& [name, value] : request.params) params.emplace(name, value);
      const CollectionAnswer collected = collection->Handle(request.method, request.path, params, request.body);
      answer = {collected.status, collected.body};
    } else {
      engine::WebHeaders headers;
      for (const auto& [name, value] : request.headers) headers.emplace(name, value);
      answer = backend->Handle(request.method, request.path, headers, request.body);
    }
    response.status = answer.status;
    response.set_content(answer.body, "application/json");
    // The path comes without its query, so the robot's key does not get into the log.
    Log(request.method + " " + request.path + " " + std::to_string(answer.status));
  }
};

// When this throws, the destructor does not run, so Stop is not called while there is no listener;
// the parts already made are freed with _impl.
BackendServer::BackendServer(BackendServerOptions options) : _impl(std::make_unique<Impl>()) {
  Impl& impl = *_impl;
  impl.options = std::move(options);
  if (impl.options.dataFolder.empty()) throw std::runtime_error("no data folder given");
  if (impl.options.certFolder.empty()) throw std::runtime_error("no certificate folder given");
  std::error_code ec;
  fs::create_directories(impl.options.dataFolder, ec);
  if (ec) throw std::runtime_error("cannot create " + impl.options.dataFolder.string());
  platform::backend::SaasBackendOptions backendOptions;
  backendOptions.databaseFile = impl.options.dataFolder / "backend.sqlite";
  // The default is written back into the options because GamesKeyFile returns the path from there.
  if (impl.options.gamesKeyFile.empty()) impl.options.gamesKeyFile = impl.options.dataFolder / "games-service.key";
  impl.gamesCodes = std::make_unique<platform::gamesservice::ServerAuthCodeVerifier>(
      KeyOf(impl.options.gamesKeyFile, "the games service key"));
  impl.collectAppToken = KeyOf(impl.options.dataFolder / kAppTokenName, "the collection's app token");
  impl.collectReaderToken = KeyOf(impl.options.dataFolder / kReaderTokenName, "the collection's reader token");
  // A code that redeems is not enough: it must also belong to the player who is signing in with
  // it.
  backendOptions.gamesServiceVouches = [&impl](const std::string& code, const std::string& playerId) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto player = impl.gamesCodes->Redeem(code, std::chrono::duration_cast<std::chrono::seconds>(now).count());
    return player && *player == playerId;
  };
  if (impl.options.delay.count() > 0) {
    backendOptions.beforeCommit = [&impl] {
      impl.Log("write held " + std::to_string(impl.options.delay.count()) + " ms");
      return impl.Hold();
    };
  }
  impl.backend = std::make_unique<platform::backend::SaasBackend>(std::move(backendOptions));
  impl.collection = std::make_unique<CollectionStore>(impl.options.dataFolder / "collection.sqlite");

  impl.certificates = contentserver::PrepareDevCertificates(impl.options.certFolder);
  impl.server = std::make_unique<httplib::SSLServer>(impl.certificates.certFile.c_str(), impl.certificates.keyFile.c_str());
  // httplib does not throw on an unusable certificate or key, so the result has to be asked for.
  if (!impl.server->is_valid()) throw std::runtime_error("the TLS server could not be set up");
  // Room for the robot's largest upload (20 MiB and its form).
  impl.server->set_payload_max_length((20u << 20) + 64 * 1024);
  impl.server->set_read_timeout(std::chrono::seconds(5));
  // Answers go out whole at once: small answers held back for the client's delayed ACK cost 40 ms each.
  impl.server->set_tcp_nodelay(true);
  impl.server->set_keep_alive_max_count(1000);
  // The uploader's connection idles between batches; Stop ends an idle one at once.
  impl.server->set_keep_alive_timeout(1);
  devserver::PreferFastKeyExchange(*impl.server);
  const std::size_t workers = impl.options.workers;
  impl.server->new_task_queue = [workers] { return devserver::NewGrowingPool(workers); };
  impl.deadlines.Install(*impl.server);
  auto serve = [&impl](const httplib::Request& request, httplib::Response& response) { impl.Serve(request, response); };
  impl.server->Post(R"(/.*)", serve);
  impl.server->Get(R"(/.*)", serve);
  // Comes after all handlers and limits are set, since requests can arrive once it listens. The
  // port to watch is read from the listener, not from the options.
  impl.listener = std::make_unique<engine::LoopbackListener>(*impl.server, impl.options.port);
  impl.deadlines.Watch(impl.listener->Port());
}

BackendServer::~BackendServer() { Stop(); }

std::string BackendServer::IssueRobotKey() {
  std::lock_guard lock(_impl->robotMutex);
  std::string key = _impl->RandomHex(8) + "-" + _impl->RandomHex(4) + "-" + _impl->RandomHex(4) + "-" + _impl->RandomHex(12);
  _impl->robotKeys.insert(key);
  return key;
}

std::string BackendServer::RobotWebhookUrl(const std::string& key) const {
  return Url(Impl::kSendPath) + "?key=" + key;
}

fs::path BackendServer::RobotMediaFile(const std::string& mediaId) const {
  std::lock_guard lock(_impl->robotMutex);
  // An id that was not uploaded to this instance gives an empty path.
  return _impl->robotMedia.count(mediaId) ? _impl->MediaFolder() / mediaId : fs::path();
}

std::vector<RobotMessage> BackendServer::RobotMessages() const {
  std::lock_guard lock(_impl->robotMutex);
  // Returns a copy, so the caller can read it while handlers add messages.
  return _impl->robotMessages;
}

int BackendServer::Port() const { return _impl->listener->Port(); }

std::string BackendServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(Port()) + std::string(path);
}

const fs::path& BackendServer::CaFile() const { return _impl->certificates.caFile; }

const fs::path& BackendServer::GamesKeyFile() const { return _impl->options.gamesKeyFile; }

fs::path BackendServer::CollectionAppTokenFile() const { return _impl->options.dataFolder / kAppTokenName; }

fs::path BackendServer::CollectionReaderTokenFile() const { return _impl->options.dataFolder / kReaderTokenName; }

const std::string& BackendServer::CollectionAppToken() const { return _impl->collectAppToken; }

const std::string& BackendServer::CollectionReaderToken() const { return _impl->collectReaderToken; }

void BackendServer::Stop() {
  {
    std::lock_guard lock(_impl->stopMutex);
    // Makes a repeated Stop harmless, such as an explicit one followed by the destructor's.
    if (_impl->stopping) return;
    _impl->stopping = true;
  }
  // Held writes are woken before the listener is stopped, so that stopping need not sit out their
  // delay. stopMutex is free again by now, because a waking Hold must take it to see the flag.
  _impl->stopped.notify_all();
  _impl->listener->Stop();
}

}  // namespace backendserver
