/*
 * Answers review requests from one JSON document of records, kept in memory and rewritten to disk
 * when a verdict changes it. The constructor loads or seeds that document, sets up TLS and the
 * routes, and hands the server to its listener last, when all of that is ready. A request waits
 * out the configured delay, then holds the main mutex, which guards the records and the switches,
 * until its answer is built. Stopping has a second mutex, so waiting requests can be woken while
 * the switches stay usable.
 */
#include "tools/review-server/ReviewServer.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/testing/LoopbackListener.h"
#include "tools/content-server/DevCertificates.h"
#include "tools/content-server/ServerGuards.h"

namespace reviewserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAwaiting = "待验收";
constexpr std::size_t kMaxRecordsBytes = std::size_t{64} << 20;

// A missing key and a value that is not a string both give an empty string, so a malformed record
// reads as blank instead of throwing.
std::string Text(const engine::Json& record, const char* key) {
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Seeded states differ from picture to picture, so both lists have something to show.
engine::Json RecordsFromLibrary(const fs::path& library) {
  auto text = engine::FileSystem::ReadText(library, kMaxRecordsBytes);
  if (!text.Ok()) throw std::runtime_error("cannot read the picture library: " + text.error);
  engine::Json parsed = engine::Json::parse(*text.value, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("datas") || !parsed["datas"].is_array()) {
    throw std::runtime_error("the picture library " + library.string() + " has no \"datas\" list");
  }
  engine::Json datas = engine::Json::array();
  int index = 0;
  for (const auto& pic : parsed["datas"]) {
    if (!pic.is_object() || Text(pic, "id").empty()) continue;
    // The counter moves for kept entries only, so skipped ones do not shift the pattern. Of six
    // kept pictures, indexes 2 and 5 start as passed on Android, and the other four await there.
    const bool passed = index++ % 3 == 2;
    datas.push_back({{"id", Text(pic, "id")},
                     {"android_state", passed ? "通过" : kAwaiting},
                     {"ios_state", kAwaiting},
                     {"diff", pic.value("diff", 0)},
                     {"a_g", Text(pic, "a_g")},
                     {"i_g", Text(pic, "i_g")},
                     {"thum_a_g", ""},
                     {"thum_i_g", ""}});
  }
  return {{"datas", std::move(datas)}};
}

// One undecided platform is enough: a picture passed on Android with iOS still open stays in the
// awaiting list.
bool Awaiting(const engine::Json& record) {
  return Text(record, "android_state") == kAwaiting || Text(record, "ios_state") == kAwaiting;
}

}  // namespace

// Members are destroyed last to first: the records and the locks go before the listener, so
// serving has to be stopped earlier, which ~ReviewServer does through Stop. The listener goes
// before the server it was given.
struct ReviewServer::Impl {
  ReviewServerOptions options;
  fs::path recordsFile;
  contentserver::DevCertificates certificates;
  std::unique_ptr<httplib::SSLServer> server;
  std::unique_ptr<engine::LoopbackListener> listener;
  std::atomic<std::size_t> requests{0};

  mutable std::mutex mutex;  // records and switches
  engine::Json records;

  std::mutex stopMutex;
  std::condition_variable stopped;
  bool stopping = false;

  void Log(const std::string& line) {
    if (options.log) options.log(line);
  }

  void Save() {
    std::string error;
    if (!engine::FileSystem::WriteFileAtomic(recordsFile, records.dump(2), &error)) {
      throw std::runtime_error("cannot store the verdict: " + error);
    }
  }

  // The caller holds the mutex. On a const object [] does not add a missing key, so this relies on
  // the constructor having checked that "datas" exists.
  engine::Json List(bool awaitingOnly) const {
    engine::Json datas = engine::Json::array();
    for (const auto& record : records["datas"]) {
      if (!awaitingOnly || Awaiting(record)) datas.push_back(record);
    }
    return {{"datas", std::move(datas)}};
  }

  // err_code and message; "data" is filled for the lists.
  std::pair<int, std::string> SetState(const httplib::Request& request) {
    const std::string platform = request.get_param_value("platform");
    const std::string id = request.get_param_value("filename");
    const std::string code = request.get_param_value("state");
    const char* key = platform == "Android" ? "android_state" : platform == "iOS" ? "ios_state" : nullptr;
    if (!key) return {1, "platform must be Android or iOS"};
    int state = 0;
    try {
      std::size_t used = 0;
      state = std::stoi(code, &used);
      // std::stoi stops at the first character that does not fit: "2x" gives 2 with one character
      // used out of two, and is refused. Empty text and numbers beyond int throw and land in the
      // catch. "-1" passes and is stored as awaiting.
      if (used != code.size()) return {1, "state must be a whole number"};
    } catch (const std::exception&) {
      return {1, "state must be a whole number"};
    }
    for (auto& record : records["datas"]) {
      if (Text(record, "id") != id) continue;
      // The lists must keep matching the stored file, so a verdict that cannot be stored is undone.
      engine::Json before = record;
      record[key] = StateText(state);
      try {
        Save();
      } catch (const std::runtime_error& error) {
        record = std::move(before);
        return {1, error.what()};
      }
      return {0, "ok"};
    }
    return {1, "no picture '" + id + "'"};
  }

  void Serve(const httplib::Request& request, httplib::Response& response) {
    ++requests;
    std::chrono::milliseconds delay;
    {
      std::lock_guard lock(mutex);
      delay = options.delay;
    }
    if (delay.count() > 0) {
      std::unique_lock lock(stopMutex);
      // The predicate is checked before waiting too, so a request that comes after Stop has set
      // the flag does not sleep. A woken request still goes on to build its answer.
      stopped.wait_for(lock, delay, [this] { return stopping; });
    }
    // Held to the end of the function, log call included, so the log callback must not call a
    // setter or RecordsJson: the mutex is not recursive. The other switches are read after the
    // delay, so one changed during the wait affects this answer.
    std::lock_guard lock(mutex);
    const std::string action = request.get_param_value("action");
    int errCode = 0;
    std::string message = "ok";
    std::string data;
    if (request.method == "GET" && (action == "get_acceptance_list" || action == "get_list")) {
      data = List(action == "get_acceptance_list").dump();
    } else if (request.method == "POST" && action == "set_state") {
      // A configured error code keeps the verdict from being applied. The status and bad JSON
      // switches act on the answer alone, so under them a verdict is still stored.
      if (options.errCode == 0) std::tie(errCode, message) = SetState(request);
    } else {
      errCode = 1;
      message = "unknown action '" + action + "' for " + request.method;
    }
    if (options.errCode != 0) {
      errCode = options.errCode;
      message = "refused";
      data.clear();
    }
    response.status = options.status;
    response.set_header("Cache-Control", "no-store");
    if (options.badJson) {
      response.set_content("<html>not an answer</html>", "text/html");
    } else {
      // The lists go in as text, not as nested objects, so a client parses twice: the envelope,
      // then "data".
      const engine::Json envelope{{"err_code", errCode}, {"msg", message}, {"data", data}};
      response.set_content(envelope.dump(), "application/json");
    }
    Log(request.method + " " + action + " " + std::to_string(response.status) + " err_code " + std::to_string(errCode));
  }
};

std::string ReviewServer::StateText(int code) {
  switch (code) {
    case 0: return "通过";
    case 2: return "不通过";
    default: return kAwaiting;
  }
}

ReviewServer::ReviewServer(ReviewServerOptions options) : _impl(std::make_unique<Impl>()) {
  auto& impl = *_impl;
  impl.options = std::move(options);
  if (impl.options.dataFolder.empty()) throw std::runtime_error("no data folder given");
  if (impl.options.certFolder.empty()) throw std::runtime_error("no certificate folder given");
  if (impl.options.status < 100 || impl.options.status > 599) throw std::runtime_error("--status must be 100-599");
  std::string error;
  if (!engine::FileSystem::CreateDirectories(impl.options.dataFolder, &error)) throw std::runtime_error(error);
  impl.recordsFile = impl.options.dataFolder / kRecordsFile;
  // An existing file wins over the library, which is then not read. A file that cannot be used
  // stops the start instead of being seeded again, so stored verdicts are not overwritten.
  if (engine::FileSystem::IsFile(impl.recordsFile)) {
    auto text = engine::FileSystem::ReadText(impl.recordsFile, kMaxRecordsBytes);
    if (!text.Ok()) throw std::runtime_error("cannot read " + impl.recordsFile.string() + ": " + text.error);
    impl.records = engine::Json::parse(*text.value, nullptr, false);
    if (!impl.records.is_object() || !impl.records.contains("datas") || !impl.records["datas"].is_array()) {
      throw std::runtime_error(impl.recordsFile.string() + " holds no \"datas\" list");
    }
  } else {
    // Without a library the list starts empty, and that too is saved: a later start with a library
    // finds this file and does not seed.
    impl.records = impl.options.libraryFile.empty() ? engine::Json{{"datas", engine::Json::array()}}
                                                    : RecordsFromLibrary(impl.options.libraryFile);
    impl.Save();
  }

  impl.certificates = contentserver::PrepareDevCertificates(impl.options.certFolder);
  impl.server = std::make_unique<httplib::SSLServer>(impl.certificates.certFile.c_str(),
                                                     impl.certificates.keyFile.c_str());
  if (!impl.server->is_valid()) throw std::runtime_error("the TLS server could not be set up");
  impl.server->set_keep_alive_max_count(1000);
  impl.server->set_keep_alive_timeout(1);
  impl.server->set_tcp_nodelay(true);
  devserver::PreferFastKeyExchange(*impl.server);
  impl.server->set_read_timeout(std::chrono::seconds(5));
  impl.server->new_task_queue = [] { return devserver::NewGrowingPool(); };
  devserver::RefuseAmbiguousLengths(*impl.server);
  // A verdict's body is an empty form.
  impl.server->set_payload_max_length(64 * 1024);
  auto serve = [&impl](const httplib::Request& request, httplib::Response& response) { impl.Serve(request, response); };
  impl.server->Get("/mavo/fs", serve);
  impl.server->Post("/mavo/fs", serve);
  impl.listener = std::make_unique<engine::LoopbackListener>(*impl.server, impl.options.port);
}

ReviewServer::~ReviewServer() { Stop(); }

int ReviewServer::Port() const { return _impl->listener->Port(); }

std::string ReviewServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(Port()) + std::string(path);
}

const fs::path& ReviewServer::CaFile() const { return _impl->certificates.caFile; }

void ReviewServer::SetErrCode(int errCode) {
  std::lock_guard lock(_impl->mutex);
  _impl->options.errCode = errCode;
}

void ReviewServer::SetStatus(int status) {
  std::lock_guard lock(_impl->mutex);
  _impl->options.status = status;
}

void ReviewServer::SetBadJson(bool badJson) {
  std::lock_guard lock(_impl->mutex);
  _impl->options.badJson = badJson;
}

void ReviewServer::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(_impl->mutex);
  _impl->options.delay = delay;
}

std::size_t ReviewServer::RequestCount() const { return _impl->requests; }

std::string ReviewServer::RecordsJson() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->records.dump();
}

void ReviewServer::Stop() {
  {
    // The flag is set under the mutex so that a request between its check and its sleep cannot
    // miss the wake-up. The lock is released before the listener is stopped, because waiting
    // requests need it to go on.
    std::lock_guard lock(_impl->stopMutex);
    if (_impl->stopping) return;
    _impl->stopping = true;
  }
  _impl->stopped.notify_all();
  _impl->listener->Stop();
}

}  // namespace reviewserver
